// The static file server of `calmora studio`: the studio's folder on 127.0.0.1 only, GET and
// HEAD of the files in it, nothing outside it (cpp-httplib refuses paths that climb out), and
// no listing of a folder.
#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace calmora {

class StudioServer {
public:
    // Throws std::runtime_error when `folder` is not a folder.
    explicit StudioServer(const std::string& folder);
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    // Also serves the files of `folder` under `prefix` ("/players/"); false when it is no folder.
    bool Mount(const std::string& prefix, const std::string& folder);
    // Takes the port on 127.0.0.1 (0: any free one). The port taken, or -1 when it is in use or
    // cannot be had.
    int Bind(int port);
    // Serves until Stop(); false when it could not.
    bool Run();
    // From any thread.
    void Stop();
    // Blocks until Run() serves (or has ended).
    void WaitUntilServing();

private:
    std::unique_ptr<httplib::Server> server_;
    std::atomic<bool> ended_{false};
};

}  // namespace calmora
