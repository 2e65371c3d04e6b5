// The player's own log of what its libraries say (ALSA, SDL, GLib and GTK). A machine without a
// sound device, or a theme GTK finds fault with, is a normal machine for a screensaver: their
// messages are of use only to someone looking into a problem, so they are written to stderr with
// --verbose and dropped otherwise. The player's own errors do not go through here.
#pragma once
#include <string>

namespace calmora::sdl {

// Routes the libraries' messages to LogLibraryMessage. Call once, first thing in main, before any
// library can speak; `verbose` decides whether the log is written at all.
void RouteLibraryMessages(bool verbose);

// One line of the log: "calmora-player: [source] text" on stderr when verbose, else nothing.
void LogLibraryMessage(const char* source, const std::string& text);

}  // namespace calmora::sdl
