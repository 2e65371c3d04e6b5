/*
 * Asks the shell for the roaming folder first, and takes the environment variable when that call
 * fails or yields an empty path.
 */
#include "backends/win32/Win32Folders.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

namespace calmora::win32 {

std::string UserAppDataFolder() {
    char path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0] != '\0') {
        return path;
    }
    const char* variable = std::getenv("APPDATA");
    return variable != nullptr ? std::string(variable) : std::string();
}

}  // namespace calmora::win32
