#include "Win32App.h"

#include <cstdlib>

#include "backends/win32/Win32Audio.h"
#include "backends/win32/Win32ConfigDialog.h"
#include "backends/win32/Win32Folders.h"
#include "backends/win32/Win32Password.h"
#include "backends/win32/Win32Preview.h"
#include "backends/win32/Win32ShowWindow.h"
#include "config/Settings.h"
#include "host/FConfig.h"
#include "host/FStndAlneScr.h"
#include "host/TempNames.h"
#include "platform/FileSystem.h"
#include "platform/TickSource.h"

namespace calmora::win32 {
namespace {

HWND HandleFrom(int64_t value) { return reinterpret_cast<HWND>(static_cast<intptr_t>(value)); }

// The program's name without its extension: the title of messages when no application title
// has been set.
std::string ProgramTitle() {
    std::string name = NameOf(ExecutablePath());
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Beside the program (an administrator's defaults, and the user's choices where its folder can be
// written) and the user's own file in %APPDATA%\Calmora\.
SettingsFiles ProgramSettingsFiles() { return SettingsFilesFor(ExecutablePath(), UserAppDataFolder()); }

}  // namespace

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> args;
    args.push_back(ExecutablePath());
    for (int i = 1; i < __argc; ++i) args.emplace_back(__argv[i]);
    return args;
}

void Win32App::ChangePassword(int64_t parent) { ChangeScreenSaverPassword(HandleFrom(parent)); }

void Win32App::RunPreview(int64_t host) {
    Win32PreviewTarget target(HandleFrom(host));
    TempNames temp{TempFolder(), {}};
    if (temp.Dir.empty()) return;
    DrawPreview(target, ExecutablePath(), temp.ProjectFile());
}

void Win32App::RunShow(bool windowed) {
    // Declared in the order of need; the form goes first at the end, then what it used.
    Win32ShowWindow window(instance_, kApplicationTitle);
    DirectSoundAudio audio(window.HandlePointer());
    WinmmFallbackSound fallback;
    Win32PasswordSystem password(window.HandlePointer());
    const ShowServices services{window, password, audio, fallback, SystemTicks()};
    ShowEnvironment environment;
    environment.ProgramPath = ExecutablePath();
    environment.Windowed = windowed;
    environment.Temp = TempNames{TempFolder(), {}};
    environment.SettingsPath = SettingsFileToRead(ProgramSettingsFiles());

    TfmStndAlneScr form(services, environment);
    window.Attach(&form);
    form.FormCreate();
    form.FormShow();
    window.Show();
    window.RunMessageLoop();
    window.Attach(nullptr);
}

void Win32App::RunConfigure() {
    Win32ConfigDialog dialog(instance_, ProgramTitle());
    ConfigEnvironment environment;
    environment.ProgramPath = ExecutablePath();
    environment.Temp = TempNames{TempFolder(), {}};
    const SettingsFiles settings = ProgramSettingsFiles();
    environment.SettingsPath = settings.Beside;
    environment.UserSettingsPath = settings.User;
    TfmCOnfig form(dialog, SystemTicks(), environment);
    dialog.Run(form);
}

void Win32App::ReportBadHandle(const std::string& text) {
    const std::string message = "'" + text + "' is not a valid window handle.";
    MessageBoxA(nullptr, message.c_str(), ProgramTitle().c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace calmora::win32
