// The server of `calmora studio`: the files of its folder and nothing else, whatever the request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>
#include <thread>

#include "calmora/StudioServer.h"
#include "platform/FileSystem.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

// Sends one request line as it stands (no client library tidies it) and returns the response.
std::string Request(int port, const std::string& method, const std::string& target) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    // If connecting or sending fails, the response stays empty, which StatusOf turns into 0.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // "Connection: close" makes the server end the connection after its answer. That is what
        // ends the recv loop below; on a connection kept open it would go on waiting.
        const std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            ssize_t n = 0;
            while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) response.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return response;
}

// "HTTP/1.1 " is nine characters long, so the three digits of the code start at offset 9. A
// response too short to hold them counts as 0, which matches no expected status.
int StatusOf(const std::string& response) {
    return response.size() > 12 ? std::stoi(response.substr(9, 3)) : 0;
}

// Gives a test its own folder and a running server. The secret lies beside the served "site"
// folder, one ".." away, so a path that climbs out would find it.
class StudioServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(MakeFolders(dir_ / "site/empty"));
        test::WriteText(dir_ / "secret.txt", "SECRET-OUTSIDE");
        test::WriteText(dir_ / "site/index.html", "<html>studio page</html>");
        test::WriteText(dir_ / "site/calmora-studio.wasm", "wasm");
        // Gives the folder an entry, so that a listing would show a name to look for.
        test::WriteText(dir_ / "site/empty/.keep", "");
        server_ = std::make_unique<StudioServer>(dir_ / "site");
        // Port 0 lets the system pick a free port, and Bind returns the one it got.
        port_ = server_->Bind(0);
        ASSERT_GT(port_, 0);
        // Run blocks until Stop is called, so it needs a thread of its own.
        thread_ = std::thread([this] { server_->Run(); });
        server_->WaitUntilServing();
    }
    // Also runs after a failed ASSERT in SetUp, when there may be no server or no thread yet. Stop
    // must come before join, or join would wait for a Run that does not return.
    void TearDown() override {
        if (server_) server_->Stop();
        if (thread_.joinable()) thread_.join();
    }

    test::TempDir dir_;
    std::unique_ptr<StudioServer> server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(StudioServerTest, ServesThePageWithTypesABrowserAccepts) {
    const std::string page = Request(port_, "GET", "/");
    EXPECT_EQ(StatusOf(page), 200);
    EXPECT_NE(page.find("studio page"), std::string::npos);
    const std::string wasm = Request(port_, "GET", "/calmora-studio.wasm");
    EXPECT_EQ(StatusOf(wasm), 200);
    // Browsers compile WebAssembly while it streams in only if it comes with this type.
    EXPECT_NE(wasm.find("Content-Type: application/wasm"), std::string::npos) << wasm;
    EXPECT_EQ(StatusOf(Request(port_, "HEAD", "/index.html")), 200);
}

TEST_F(StudioServerTest, NothingOutsideTheFolderNoListingNoWriting) {
    // The targets spell the climb in different ways: %2e is a period, %2f a slash and %5c a
    // backslash. %252e becomes "%2e" when decoded once, and a period only if it were decoded
    // twice. The last three name a folder, with and without its slash, and a file that does not
    // exist.
    const char* const hostile[] = {
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/..%2fsecret.txt",
        "/empty/../../secret.txt",
        "/empty/%2e%2e/%2e%2e/secret.txt",
        "/..\\secret.txt",
        "/..%5csecret.txt",
        "//../secret.txt",
        "/./../secret.txt",
        "/%252e%252e/secret.txt",
        "/index.html%00/../../secret.txt",
        "../secret.txt",
        "http://127.0.0.1/../secret.txt",
        "/empty/",
        "/empty",
        "/nothing.html",
    };
    // Each is answered, as a file the folder does not have (an empty reply or a dropped
    // connection would be no answer).
    for (const char* target : hostile) {
        const std::string response = Request(port_, "GET", target);
        EXPECT_EQ(response.find("SECRET-OUTSIDE"), std::string::npos) << target;
        EXPECT_EQ(response.find(".keep"), std::string::npos) << target << ": a folder is listed";
        EXPECT_EQ(StatusOf(response), 404) << target;
    }
    // Nothing is served to be written: a write finds no file.
    for (const char* method : {"PUT", "POST", "DELETE", "PATCH"}) {
        EXPECT_EQ(StatusOf(Request(port_, method, "/index.html")), 404) << method;
    }
    // The writes above must have left the file as SetUp made it.
    EXPECT_EQ(test::ReadText(dir_ / "site/index.html"), "<html>studio page</html>");
}

// The local addresses of the listening IPv4 sockets on `port`, as /proc/net/tcp gives them
// ("0100007F" is 127.0.0.1).
std::vector<std::string> ListeningAddresses(int port) {
    std::vector<std::string> found;
    std::istringstream table(test::ReadText("/proc/net/tcp"));
    std::string line;
    while (std::getline(table, line)) {
        char address[9] = {};
        unsigned localPort = 0;
        unsigned state = 0;
        // Fields marked with * are skipped and not counted, so 3 means that local address, port
        // and state were read. The table's heading line fails to match and drops out. State 0A is
        // a listening socket.
        if (std::sscanf(line.c_str(), " %*d: %8[0-9A-F]:%X %*[0-9A-F]:%*X %X", address, &localPort, &state) == 3 &&
            localPort == static_cast<unsigned>(port) && state == 0x0A) {
            found.emplace_back(address);
        }
    }
    return found;
}

TEST_F(StudioServerTest, AMountedFolderServesItsFilesOnly) {
    ASSERT_TRUE(MakeFolders(dir_ / "players"));
    test::WriteText(dir_ / "players/calmora-player", "PLAYER");
    // Mounted while the server is already running, and the requests below must see it.
    ASSERT_TRUE(server_->Mount("/players/", dir_ / "players"));
    const std::string player = Request(port_, "GET", "/players/calmora-player");
    EXPECT_EQ(StatusOf(player), 200);
    EXPECT_NE(player.find("PLAYER"), std::string::npos);
    // The parent of "players" also holds secret.txt, so climbing out of the mount would reach the
    // same secret.
    for (const char* target : {"/players/../secret.txt", "/players/%2e%2e/secret.txt", "/players/"}) {
        const std::string response = Request(port_, "GET", target);
        EXPECT_EQ(StatusOf(response), 404) << target;
        EXPECT_EQ(response.find("SECRET-OUTSIDE"), std::string::npos) << target;
    }
    EXPECT_FALSE(server_->Mount("/more/", dir_ / "missing"));
}

TEST_F(StudioServerTest, ListensOnTheLoopbackOnly) {
    // Compares the whole list, so a second listener on the port, or one on 00000000 (every
    // interface), fails too.
    EXPECT_EQ(ListeningAddresses(port_), std::vector<std::string>{"0100007F"});
}

TEST(StudioServer, RefusesAFolderThatIsNoneAndAPortInUse) {
    test::TempDir dir;
    EXPECT_THROW(StudioServer(dir / "missing"), std::runtime_error);
    StudioServer first(dir.Path());
    const int port = first.Bind(0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { first.Run(); });
    first.WaitUntilServing();
    StudioServer second(dir.Path());
    // A taken port gives -1, neither an exception nor another port.
    EXPECT_EQ(second.Bind(port), -1);
    first.Stop();
    serving.join();
}

}  // namespace
}  // namespace calmora
