// The command lines of the players: the screensaver switch table (switch, handle, extension) and
// the Linux player's switches, XScreenSaver forms, option flags and XSCREENSAVER_WINDOW. The
// input is split at NUL bytes into arguments; an input that starts with a NUL byte puts its first
// argument into XSCREENSAVER_WINDOW instead.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "backends/sdl/PlayerSwitches.h"
#include "config/Settings.h"
#include "host/StandAloneScr.h"

using namespace calmora;
using namespace calmora::fuzz;
using namespace calmora::sdl;

namespace {

// A plain model of the strict decimal handle: optional sign, one or more digits, within 64 bits.
bool ModelHandle(const std::string& text, int64_t& out) {
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    std::string xscreensaverWindow;
    bool haveVariable = false;
    if (size > 0 && data[0] == 0 && parts.size() > 1) {
        parts.erase(parts.begin());  // the empty piece before the NUL
        xscreensaverWindow = parts.front();
        parts.erase(parts.begin());
        haveVariable = true;
    }
    std::vector<std::string> args = parts;
    if (args.empty()) args.emplace_back("lake.scr");

    // The screensaver table is total: every switch and extension gives one mode.
    const std::string runSwitch = ReadRunSwitch(args);
    FUZZ_CHECK(runSwitch.size() <= 2, "the run switch is cut to two characters");
    const RunMode mode = ModeFor(runSwitch, UpperExtension(args[0]));
    FUZZ_CHECK(mode >= RunMode::None && mode <= RunMode::Configure, "a mode outside the table");
    for (const std::string& a : args) {
        int64_t handle = 0;
        int64_t model = 0;
        const bool ok = ParseDecimalHandle(a, handle);
        FUZZ_CHECK(ok == ModelHandle(a, model) && (!ok || handle == model), "handle '" + a + "'");
        uint64_t id = 0;
        if (ParseWindowId(a, id)) {
            FUZZ_CHECK(id != 0, "window id 0");
            char text[32];
            std::snprintf(text, sizeof text, "0x%" PRIx64, id);
            uint64_t again = 0;
            FUZZ_CHECK(ParseWindowId(text, again) && again == id, "a window id does not read back");
        }
    }

    const PlayerCommand command = ParsePlayerCommand(args, haveVariable ? xscreensaverWindow.c_str() : nullptr);
    if (!command.Error.empty()) return 0;
    if (command.Install != PlayerInstall::None) {
        // Installing runs nothing else: no show, no dialog, no XScreenSaver form.
        FUZZ_CHECK(command.Target == PlayerTarget::Table && command.TableArgs.empty(), "--install with a run form");
    } else if (command.Wallpaper || command.IdleSeconds != 0) {
        // The wallpaper and the idle watcher run no form of the table.
        FUZZ_CHECK(command.Target == PlayerTarget::Table && command.TableArgs.empty(), "--wallpaper or --idle with a run form");
    } else if (command.Target == PlayerTarget::Table) {
        FUZZ_CHECK(!command.TableArgs.empty(), "the table gets no program name");
        const std::string ext = UpperExtension(command.TableArgs[0]);
        FUZZ_CHECK(ext == ".SCR" || ext == ".EXE", "the table's program name has no form: " + command.TableArgs[0]);
    } else if (command.Target == PlayerTarget::WindowId) {
        FUZZ_CHECK(command.WindowId != 0, "window id 0");
    }
    // The option flags take digits only: no flag can give a negative speed.
    for (size_t k = 0; k < SettingsTable.size(); ++k) {
        if (SettingsTable[k].IntField == &UserSettings::Speed && command.Overrides.Given[k]) {
            FUZZ_CHECK(command.Overrides.Values.Speed >= 0, "a negative speed flag");
        }
    }
    return 0;
}
