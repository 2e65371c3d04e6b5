// The desktop entry of an installed XScreenSaver hack (share/applications/screensavers/NAME.desktop),
// as Debian's XScreenSaver packaging installs one beside each hack.
#pragma once
#include <string>

namespace calmora {

// `hackPath` is where the hack is installed (TryExec, Exec with --root); `name` and `comment` are
// UTF-8 text, made one line each (an empty name gives the hack's file name).
std::string XScreenSaverDesktopEntry(const std::string& hackPath, const std::string& name, const std::string& comment);

}  // namespace calmora
