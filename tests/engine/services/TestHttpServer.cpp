/*
 * Gives HTTP client tests local peers that answer, stall, refuse or hang. The server's constructor
 * starts an accepting thread, which hands each connection to a thread of its own; that thread
 * reads one request, records its path, answers by path and closes. The mutex guards the stop flag,
 * the open descriptors and the recorded paths, so shutdown can wake blocked threads before joining
 * them. The two other helpers cover failing connections: a port without a listener and a listener
 * with a full queue.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace kdtest {

namespace {

// Port 0 lets the kernel pick a free port, and getsockname reads back which one. The socket is
// bound but not yet listening, and the caller must close it.
int loopbackSocket(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, so the loop continues from what was accepted.
        // MSG_NOSIGNAL turns a client that hung up into an error return; otherwise SIGPIPE could
        // end the test process.
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// extra must hold whole header lines, each ending in \r\n, because the blank line that ends the
// headers follows it directly.
std::string response(const std::string& status, const std::string& body,
                     const std::string& extra = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extra + "\r\n" + body;
}

}  // namespace

TestHttpServer::TestHttpServer() {
    listenFd_ = loopbackSocket(&port_);
    listen(listenFd_, 64);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int fd : open_)
            shutdown(fd, SHUT_RDWR);  // wakes readers and writers
    }
    stopSignal_.notify_all();
    shutdown(listenFd_, SHUT_RDWR);  // wakes accept()
    // The acceptor is joined before its descriptor is closed, so accept never runs on a reused
    // number, and before connections_ is walked, since only that thread adds to it. The mutex is
    // free by now: each connection thread needs it to finish.
    acceptor_.join();
    close(listenFd_);
    for (auto& t : connections_)
        t.join();
}

std::vector<std::string> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TestHttpServer::acceptLoop() {
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard lock(mutex_);
        // stopping_ is read under the lock the destructor sets it under. A connection is thus
        // either in open_ in time to be shut down, or closed here without a thread.
        if (fd < 0 || stopping_) {
            if (fd >= 0) close(fd);
            return;
        }
        open_.push_back(fd);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void TestHttpServer::serve(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    std::string path;
    // For "GET /ok HTTP/1.1" the second space is at 7, so 3 characters are taken from 4. Anything
    // but a GET leaves the path empty, which is still recorded and gets the 400.
    if (request.rfind("GET ", 0) == 0) path = request.substr(4, request.find(' ', 4) - 4);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(path);
    }

    if (path == "/ok") {
        sendAll(fd, response("200 OK", "hello"));
    } else if (path == "/missing") {
        sendAll(fd, response("404 Not Found", "nope"));
    } else if (path == "/silent") {
        std::unique_lock lock(mutex_);
        stopSignal_.wait(lock, [this] { return stopping_; });
    } else if (path == "/exact" || path == "/big") {
        size_t size = kEightMb + (path == "/big" ? 1 : 0);
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
                           "\r\nConnection: close\r\n\r\n";
        if (sendAll(fd, head)) {
            std::string chunk(64 * 1024, 'x');
            // For /big this sends 128 full chunks and then a single byte.
            for (size_t left = size; left > 0;) {
                size_t n = std::min(left, chunk.size());
                if (!sendAll(fd, chunk.substr(0, n))) break;
                left -= n;
            }
        }
    } else if (path == "/big-chunked") {
        if (sendAll(fd,
                    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")) {
            std::string piece(64 * 1024, 'y');
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            bool ok = true;
            // The 128 pieces sent at offsets below 8 MB make exactly 8 MB; <= adds one more,
            // taking the body 64 KB past it. Each piece is preceded by its length in hex, 10000.
            for (size_t sent = 0; ok && sent <= kEightMb; sent += piece.size())
                ok = sendAll(fd, size + piece + "\r\n");
            if (ok) sendAll(fd, "0\r\n\r\n");
        }
    } else if (path == "/redirect") {
        sendAll(fd, response("302 Found", "", "Location: /ok\r\n"));
    } else if (path == "/to-file") {
        sendAll(fd, response("302 Found", "", "Location: file:///etc/hostname\r\n"));
    } else {
        sendAll(fd, response("400 Bad Request", ""));
    }

    std::lock_guard lock(mutex_);
    // Forgetting and closing the descriptor under one lock keeps the destructor from shutting down
    // a number that has since been reused.
    open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    close(fd);
}

int closedPort() {
    int port = 0;
    close(loopbackSocket(&port));
    return port;
}

FullListener::FullListener() {
    listenFd_ = loopbackSocket(&port_);
    listen(listenFd_, 0);
    // A connection fills the queue of a backlog-0 listener; later SYNs are dropped. Started
    // without waiting, in case the kernel lets one more in.
    fillerFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    // Being non-blocking, connect returns at once even if the handshake never finishes; a blocking
    // one could hang the constructor.
    connect(fillerFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    spareFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(spareFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

FullListener::~FullListener() {
    close(fillerFd_);
    close(spareFd_);
    close(listenFd_);
}

}  // namespace kdtest
