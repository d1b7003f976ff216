// The player and the network: the game reaches a promotion server on 127.0.0.1 named with
// --promo-server, and a response arrives in the frame after its request however long the
// transfer took in real time, so traces repeat.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/player/PlayerRun.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Answers every GET with 404 and a short body, after a delay, and keeps the request lines.
class SlowServer {
  public:
    explicit SlowServer(std::chrono::milliseconds delay) : delay_(delay) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~SlowServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request.substr(0, request.find("\r\n")));
            }
            std::this_thread::sleep_for(delay_);
            const std::string reply =
                "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope";
            ssize_t sent = write(client, reply.data(), reply.size());
            (void)sent;
            close(client);
        }
    }

    std::chrono::milliseconds delay_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

TEST(PlayerNetwork, TheFeedRequestReachesTheLocalServerAndItsAnswerComesNextFrame) {
    SlowServer server(std::chrono::milliseconds(300));
    playertest::RunOptions options;
    options.extraArgs = {"--promo-server", server.url()};
    playertest::Run run = playertest::runScript(
        playertest::gameBinary(),
        "launch\nwait 0.1\nreply HelloWorldSelectors getInformationOfDevice\nwait 0.1\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto calls = run.events("selector");
    auto http = run.events("http");
    ASSERT_EQ(http.size(), 2u) << run.err;
    EXPECT_EQ(http[0]["op"].asString(), "request");
    EXPECT_EQ(http[0]["url"].asString().rfind(server.url() + "/cpp.php?", 0), 0u) << http[0].dump();
    EXPECT_EQ(http[1]["op"].asString(), "response");
    EXPECT_FALSE(http[1]["ok"].asBool());
    EXPECT_EQ(http[1]["code"].asNumber(), 404);
    EXPECT_EQ(http[1]["bytes"].asNumber(), 4);
    // The reply is delivered in the first frame after it and runs as an action on its target
    // in the next; the request goes out there, and its answer, 300 ms of real time later,
    // arrives in the frame after that.
    ASSERT_EQ(calls.size(), 2u);  // register, call
    EXPECT_EQ(calls[1]["op"].asString(), "call");
    const double replied = 7 * kFrame;
    EXPECT_NEAR(calls[1]["t"].asNumber(), replied, 1e-9);
    EXPECT_NEAR(http[0]["t"].asNumber(), replied + kFrame, 1e-9);
    EXPECT_NEAR(http[1]["t"].asNumber(), replied + 2 * kFrame, 1e-9);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /cpp.php?", 0), 0u) << requests[0];
}

}  // namespace
