/*
 * Serves the studio's page on the loopback address until the server ends, and opens it in the
 * desktop's browser when there is one. StudioCommand() finds the files, binds the port, prints the
 * address, starts the browser and then blocks in Run(). The browser has to be started before
 * Run(), which returns only when serving is over.
 */
#include <signal.h>
#include <spawn.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Commands.h"
#include "StudioFiles.h"
#include "StudioServer.h"
#include "UsageError.h"

// posix_spawnp takes the environment as an argument; passing this one lets the child see the same
// display variables HasDisplay() checked.
extern char** environ;

namespace calmora {
namespace {

constexpr int kDefaultPort = 8190;

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        // A variable that is set but empty counts as no display.
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Hands the address to the desktop's browser without waiting for it: xdg-open may not return
// before the browser ends. The children are left to the system to reap.
bool OpenBrowser(const std::string& url) {
    ::signal(SIGCHLD, SIG_IGN);
    // argv needs pointers to mutable characters, so the name is held in a string whose buffer can
    // be passed.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Zero says that the child was started, not that a browser opened.
    return ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0;
}

}  // namespace

int StudioCommand(const ParsedLine& line) {
    const int port = line.Number("--port", kDefaultPort);
    if (port > 65535) throw UsageError("--port needs a port number from 0 to 65535");
    const StudioFiles files = FindStudio();
    if (files.Page.empty()) {
        std::fprintf(stderr, "calmora: the studio's page was not found beside this program (studio/) nor in "
                             "../share/calmora/studio: build it with Emscripten installed\n");
        return 1;
    }
    try {
        StudioServer server(files.Page);
        if (!files.Players.empty()) server.Mount("/players/", files.Players);
        // With --port 0 the system picks the port, so the address below is built from `bound` and
        // not from `port`.
        const int bound = server.Bind(port);
        if (bound < 0) {
            std::fprintf(stderr, "calmora: port %d on 127.0.0.1 is in use or not allowed: give another with --port\n", port);
            return 1;
        }
        const std::string url = "http://127.0.0.1:" + std::to_string(bound) + "/";
        std::fprintf(stderr, "calmora: Calmora Studio is at %s (Ctrl+C ends it)\n", url.c_str());
        if (!line.Has("--no-open") && HasDisplay() && !OpenBrowser(url)) {
            std::fprintf(stderr, "calmora: xdg-open did not run: open %s in your browser\n", url.c_str());
        }
        if (!server.Run()) {
            std::fprintf(stderr, "calmora: the studio's server stopped on an error\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace calmora
