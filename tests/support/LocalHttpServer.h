#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 only, at a port the kernel picks. Every
// connection gets its own thread and one request; the handler's response closes it. The handler
// runs on those threads, possibly several at once, so it must only read shared state.
//
//   kdtest::LocalHttpServer server([](const kdtest::HttpRequest& r) {
//       return r.path == "/ok" ? kdtest::HttpResponse::text(200, "hello")
//                              : kdtest::HttpResponse::text(404, "nope");
//   });
//   client.get(server.url("/ok"), ...);
//
// The destructor wakes every connection (delays, silent ones, blocked sends) and joins them.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kdtest {

struct HttpRequest {
    std::string line;                                          // "GET /cpp.php?a=1 HTTP/1.1"
    std::string method;                                        // "GET"
    std::string target;                                        // "/cpp.php?a=1"
    std::string path;                                          // "/cpp.php"
    std::string query;                                         // "a=1" (no '?')
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, values trimmed
    std::string body;                                          // with a Content-Length only
    std::string origin;  // the server's own "http://127.0.0.1:<port>", for absolute links

    // The first header of that name (any case), or "".
    std::string header(const std::string& name) const;
};

struct HttpResponse {
    enum class Send {
        Whole,      // Content-Length and the body
        Chunked,    // Transfer-Encoding: chunked, the body in chunkSize pieces, no length given
        Never,      // keep the connection open and silent until the server stops
        CloseOnly,  // close the connection without a byte of reply
    };

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides length and Connection
    Send send = Send::Whole;
    size_t chunkSize = 64 * 1024;
    std::chrono::milliseconds delay{0};  // before anything is sent (or the close)

    static HttpResponse text(int status, std::string body);
    static HttpResponse redirect(int status, std::string location);
    static HttpResponse never();
    static HttpResponse closeOnly();
    HttpResponse& after(std::chrono::milliseconds wait) {
        delay = wait;
        return *this;
    }
    HttpResponse& header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

class LocalHttpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Throws std::runtime_error when no 127.0.0.1 socket can be had.
    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string url(const std::string& path = "") const;
    // Every request read so far, in order of arrival; a request is recorded before its handler
    // runs, so a silent one counts as soon as it has been read.
    std::vector<HttpRequest> requests() const;

  private:
    void acceptLoop();
    void serve(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::vector<int> open_;
    std::vector<HttpRequest> requests_;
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
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    int port() const { return port_; }

  private:
    int listenFd_ = -1;
    int fillerFd_ = -1;
    int spareFd_ = -1;
    int port_ = 0;
};

}  // namespace kdtest
