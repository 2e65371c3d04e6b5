// The desktop entry of an installed XScreenSaver hack (share/applications/screensavers/NAME.desktop),
// as Debian's XScreenSaver packaging installs one beside each hack.
#pragma once
#include <string>

namespace calmora {

// `hackPath` is where the hack is installed (TryExec, Exec with --root); `name` and `comment` are
// UTF-8 text, made one line each (an empty name gives the hack's file name).
std::string XScreenSaverDesktopEntry(const std::string& hackPath, const std::string& name, const std::string& comment);

// An XDG autostart entry ($XDG_CONFIG_HOME/autostart/*.desktop) that starts `programPath` with
// `arguments` (plain words, "--idle 300") when the user logs in. Not on GNOME, which offers no
// Wayland layers, so the program could only say that it cannot run there.
std::string AutostartDesktopEntry(const std::string& programPath, const std::string& arguments, const std::string& name,
                                  const std::string& comment);

}  // namespace calmora
