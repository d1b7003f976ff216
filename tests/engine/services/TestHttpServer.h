#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port) for the HTTP client tests. One thread
// per connection; every response closes its connection.
//   /ok            200 "hello"
//   /missing       404 "nope"
//   /silent        reads the request and never answers
//   /exact         200 with a body of exactly 8 MB (Content-Length)
//   /big           200 with 8 MB + 1 byte (Content-Length)
//   /big-chunked   200 with 8 MB + 1 byte, chunked (no length announced)
//   /redirect      302 to /ok
//   /to-file       302 to file:///etc/hostname

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kdtest {

inline constexpr size_t kEightMb = 8u * 1024u * 1024u;

class TestHttpServer {
  public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Paths of the requests received so far.
    std::vector<std::string> requests() const;

  private:
    void acceptLoop();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::vector<int> open_;
    std::vector<std::string> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

// A 127.0.0.1 port with nothing listening: bound, then closed.
int closedPort();

// A 127.0.0.1 listener whose accept queue is full, so a new connection never completes.
class FullListener {
  public:
    FullListener();
    ~FullListener();
    int port() const { return port_; }

  private:
    int listenFd_ = -1;
    int fillerFd_ = -1;
    int spareFd_ = -1;
    int port_ = 0;
};

}  // namespace kdtest
