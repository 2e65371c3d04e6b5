#include "backends/sdl/LibraryLog.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <glib.h>

#include <cstdarg>
#include <cstdio>

namespace calmora::sdl {
namespace {

bool verbose = false;

// ALSA reports a missing device or configuration through this handler, however the library was
// loaded: SDL opens libasound.so.2 itself at run time and gets the same instance we link to.
void OnAlsaMessage(const char* file, int line, const char* function, int error, const char* format, ...) {
    if (!verbose) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::string message = std::string(file != nullptr ? file : "?") + ":" + std::to_string(line) + ":(" +
                          (function != nullptr ? function : "?") + ") " + text;
    if (error != 0) message += std::string(": ") + snd_strerror(error);
    LogLibraryMessage("alsa", message);
}

void OnSdlMessage(void*, int, SDL_LogPriority, const char* message) {
    LogLibraryMessage("sdl", message != nullptr ? message : "");
}

// GLib's older entry point (g_log without structured fields) and its structured writer: GTK and
// the libraries under it use either, depending on how they were built.
// Debug and info messages are left out as GLib leaves them out (unless G_MESSAGES_DEBUG asks).
void OnGlibMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
    if (g_log_writer_default_would_drop(level, domain)) return;
    LogLibraryMessage(domain != nullptr ? domain : "glib", message != nullptr ? message : "");
}

GLogWriterOutput OnGlibStructured(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    const char* domain = "glib";
    const char* message = "";
    for (gsize i = 0; i < count; ++i) {
        if (fields[i].length >= 0) continue;  // only text fields are of use here
        const std::string key = fields[i].key;
        if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
        if (key == "MESSAGE") message = static_cast<const char*>(fields[i].value);
    }
    if (!g_log_writer_default_would_drop(level, domain)) LogLibraryMessage(domain, message);
    return G_LOG_WRITER_HANDLED;
}

}  // namespace

void RouteLibraryMessages(bool beVerbose) {
    verbose = beVerbose;
    snd_lib_error_set_handler(OnAlsaMessage);
    SDL_LogSetOutputFunction(OnSdlMessage, nullptr);
    // With --verbose SDL tells what it tried (its audio drivers, for one); without, nothing.
    SDL_LogSetAllPriority(beVerbose ? SDL_LOG_PRIORITY_INFO : SDL_LOG_PRIORITY_CRITICAL);
    g_log_set_default_handler(OnGlibMessage, nullptr);
    g_log_set_writer_func(OnGlibStructured, nullptr, nullptr);
}

void LogLibraryMessage(const char* source, const std::string& text) {
    if (!verbose) return;
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::fprintf(stderr, "calmora-player: [%s] %s\n", source, line.c_str());
}

}  // namespace calmora::sdl
