// The Windows application: runs the modes that StandAloneScr picks with the Win32 backend.
#pragma once
#include <windows.h>

#include <string>

#include "backends/win32/Win32SingleInstance.h"
#include "host/StandAloneScr.h"

namespace calmora::win32 {

class Win32App final : public ScreenSaverApp {
public:
    explicit Win32App(HINSTANCE instance) : instance_(instance) {}

    SingleInstance& Guard() override { return guard_; }
    void ChangePassword(int64_t parent) override;
    void RunPreview(int64_t host) override;
    void RunShow(bool windowed) override;
    void RunConfigure() override;
    void ReportBadHandle(const std::string& text) override;

private:
    HINSTANCE instance_;
    Win32SingleInstance guard_;
};

// The command line as StandAloneScr takes it: the program's own full path, then the arguments.
std::vector<std::string> CommandLineArguments();

}  // namespace calmora::win32
