// The user's folders that Windows names.
#pragma once
#include <string>

namespace calmora::win32 {

// The user's roaming application data folder (%APPDATA%, "C:\Users\NAME\AppData\Roaming"):
// the shell's answer, else the APPDATA variable; empty when neither gives one.
std::string UserAppDataFolder();

}  // namespace calmora::win32
