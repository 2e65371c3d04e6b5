#include "StudioServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>


namespace calmora {

StudioServer::StudioServer(const std::string& folder) : server_(std::make_unique<httplib::Server>()) {
    if (!server_->set_mount_point("/", folder)) throw std::runtime_error(folder + " is no folder");
    // A rebuilt module must reach the page on its next load; the page's files are small. The
    // page is isolated from other origins, which also gives it the browser's finer timer.
    server_->set_default_headers({{"Cache-Control", "no-cache"},
                                  {"X-Content-Type-Options", "nosniff"},
                                  {"Cross-Origin-Opener-Policy", "same-origin"},
                                  {"Cross-Origin-Embedder-Policy", "require-corp"}});
    // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, with which a second server on
    // the same port would quietly share the connections instead of being refused.
    server_->set_socket_options([](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server_->set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    server_->set_file_extension_and_mimetype_mapping("js", "text/javascript");
}

StudioServer::~StudioServer() = default;

bool StudioServer::Mount(const std::string& prefix, const std::string& folder) { return server_->set_mount_point(prefix, folder); }

int StudioServer::Bind(int port) {
    if (port == 0) return server_->bind_to_any_port("127.0.0.1");
    return server_->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool StudioServer::Run() {
    const bool served = server_->listen_after_bind();
    ended_ = true;
    return served;
}

void StudioServer::Stop() { server_->stop(); }

void StudioServer::WaitUntilServing() {
    while (!server_->is_running() && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace calmora
