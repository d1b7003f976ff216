/*
 * Serves HTTP/1.1 over real loopback sockets with replies chosen by a callback. An accept thread
 * gives each connection a thread of its own, which reads one request, records it, runs the
 * handler, waits out any delay, replies and closes the socket. The open sockets, recorded
 * requests, connection threads and stop flag are shared under one mutex, and shutdown depends on
 * that to reach a thread wherever it is blocked. Two helpers at the end supply the failing cases:
 * a port with no listener and a listener whose queue is full.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace kdtest {

namespace {

// Requests are a line and a few headers; anything bigger is a broken client.
constexpr size_t kMaxHead = 64 * 1024;
// A longer announced body is not waited for; the request still reaches the handler.
constexpr size_t kMaxBody = 16 * 1024 * 1024;

sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
}

// Builds its message from errno, so a caller that cleans up first has to restore errno before
// calling.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("local HTTP server: ") + what + ": " +
                             std::strerror(errno));
}

// A TCP socket bound to 127.0.0.1 at a port the kernel picks.
int loopbackSocket(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("socket");
    sockaddr_in addr = loopback(0);
    socklen_t len = sizeof addr;
    // Binding to port 0 lets the kernel choose; getsockname() then overwrites addr with the port
    // really given.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // close() may change errno, which fail() still has to report.
        int saved = errno;
        close(fd);
        errno = saved;
        fail("bind to 127.0.0.1");
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// send() may take only part of the data, so the loop continues from the first unsent byte. False
// means the connection is of no more use.
bool sendAll(int fd, const char* data, size_t size) {
    for (size_t sent = 0; sent < size;) {
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and end the whole test process.
        ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool sendAll(int fd, const std::string& data) {
    return sendAll(fd, data.data(), data.size());
}

std::string lower(std::string s) {
    // tolower() is undefined for negative values, hence the cast to unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t from = s.find_first_not_of(" \t");
    // Needed for blank input: substr() throws when its start is npos.
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(" \t") - from + 1);
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Reads one request head (and a body of announced length). False when the peer went away or
// sent something too big to be a request before the head was complete.
bool readRequest(int fd, HttpRequest* request) {
    std::string data;
    char buffer[4096];
    size_t headEnd;
    // Searches all the data after each read, so a blank line split between two reads is still
    // found. The last read may also bring in the start of the body.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHead) return false;
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    const std::string head = data.substr(0, headEnd);
    // For "GET /a?b=1 HTTP/1.1" space is 3 and next is 10, so the target is the 6 characters
    // "/a?b=1"; the mark at 2 then splits it into "/a" and "b=1".
    size_t lineEnd = head.find("\r\n");
    request->line = head.substr(0, lineEnd);
    size_t space = request->line.find(' ');
    request->method = request->line.substr(0, space);
    if (space != std::string::npos) {
        size_t next = request->line.find(' ', space + 1);
        request->target = request->line.substr(
            space + 1, next == std::string::npos ? std::string::npos : next - space - 1);
    }
    size_t mark = request->target.find('?');
    request->path = request->target.substr(0, mark);
    if (mark != std::string::npos) request->query = request->target.substr(mark + 1);
    // lineEnd is the line break before the next field. It moves on before the colon check, so
    // skipping a malformed line cannot stall the loop.
    while (lineEnd != std::string::npos) {
        size_t from = lineEnd + 2;
        lineEnd = head.find("\r\n", from);
        std::string field =
            head.substr(from, lineEnd == std::string::npos ? std::string::npos : lineEnd - from);
        size_t colon = field.find(':');
        if (colon == std::string::npos) continue;
        request->headers.emplace_back(trim(field.substr(0, colon)), trim(field.substr(colon + 1)));
    }

    request->body = data.substr(headEnd + 4);
    const std::string length = request->header("Content-Length");
    size_t want = 0;
    if (!length.empty() && std::sscanf(length.c_str(), "%zu", &want) == 1 && want <= kMaxBody) {
        while (request->body.size() < want) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            // A client that stops early leaves a short body, and the request still counts as read.
            if (n <= 0) break;
            request->body.append(buffer, static_cast<size_t>(n));
        }
        // Drops bytes past the announced length; the min keeps a short body from being padded with
        // zeros.
        request->body.resize(std::min(request->body.size(), want));
    }
    return true;
}

void reply(int fd, const HttpResponse& r) {
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n";
    for (const auto& [name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    if (r.send == HttpResponse::Send::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, head)) return;

    if (r.send != HttpResponse::Send::Chunked) {
        sendAll(fd, r.body);
        return;
    }
    // A chunkSize of 0 would never advance the loop below.
    const size_t piece = std::max<size_t>(r.chunkSize, 1);
    // Ten bytes with chunkSize 4 go out as chunks of 4, 4 and 2. Sizes are written in hex, so a
    // 65536-byte chunk is announced as "10000".
    for (size_t at = 0; at < r.body.size(); at += piece) {
        const size_t n = std::min(piece, r.body.size() - at);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        if (!sendAll(fd, size) || !sendAll(fd, r.body.data() + at, n) || !sendAll(fd, "\r\n"))
            return;
    }
    // The zero-length chunk marks the end; an empty body consists of this alone.
    sendAll(fd, "0\r\n\r\n");
}

}  // namespace

std::string HttpRequest::header(const std::string& name) const {
    const std::string want = lower(name);
    for (const auto& [key, value] : headers)
        if (lower(key) == want) return value;
    return "";
}

HttpResponse HttpResponse::text(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

HttpResponse HttpResponse::redirect(int status, std::string location) {
    HttpResponse r;
    r.status = status;
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

// No field but send matters unless a caller changes it: serve() waits for the stop and then skips
// reply().
HttpResponse HttpResponse::never() {
    HttpResponse r;
    r.send = Send::Never;
    return r;
}

HttpResponse HttpResponse::closeOnly() {
    HttpResponse r;
    r.send = Send::CloseOnly;
    return r;
}

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = loopbackSocket(&port_);
    if (listen(listenFd_, 64) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        int saved = errno;
        close(listenFd_);
        errno = saved;
        fail("listen");
    }
    // Started last, because the new thread uses the listening socket at once.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Under the lock, a connection is either already in open_ and shut down here, or
        // acceptLoop() sees stopping_ afterwards and closes it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (int fd : open_)
            shutdown(fd, SHUT_RDWR);  // wakes a connection blocked reading or sending
    }
    stopSignal_.notify_all();        // and one waiting out a delay or staying silent
    shutdown(listenFd_, SHUT_RDWR);  // wakes accept()
    // Only the accept thread adds to connections_, so the list is final once it has been joined.
    // The joins run without the mutex, which serve() needs in order to finish.
    acceptor_.join();
    for (auto& t : connections_)
        t.join();
    close(listenFd_);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpRequest> LocalHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LocalHttpServer::acceptLoop() {
    for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken after accept4() returns, so waiting for a client does not hold up the other
        // threads.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (fd >= 0) close(fd);
            return;
        }
        if (fd < 0) {
            // ECONNABORTED means one client gave up before being accepted; the listener still
            // works.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // Registered before its thread starts, so the destructor can wake it from the first read
        // on.
        open_.push_back(fd);
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

void LocalHttpServer::serve(int fd) {
    HttpRequest request;
    request.origin = url();
    if (readRequest(fd, &request)) {
        {
            // Released before the handler runs, so handlers can overlap and may call requests().
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        HttpResponse response;
        // An exception leaving a thread would terminate the process; the client gets a 500 with
        // the message instead.
        try {
            response = handler_(request);
        } catch (const std::exception& e) {
            response = HttpResponse::text(500, std::string("handler threw: ") + e.what());
        } catch (...) {
            response = HttpResponse::text(500, "handler threw");
        }

        bool stopped;
        {
            // The predicate covers a stop that came before the wait as well as spurious wakeups. A
            // CloseOnly response waits out its delay here too.
            std::unique_lock lock(mutex_);
            auto stop = [this] { return stopping_; };
            if (response.send == HttpResponse::Send::Never)
                stopSignal_.wait(lock, stop);
            else if (response.delay.count() > 0)
                stopSignal_.wait_for(lock, response.delay, stop);
            stopped = stopping_;
        }
        if (!stopped && response.send != HttpResponse::Send::CloseOnly) reply(fd, response);
    }

    // Removal and close share one lock, so the destructor cannot call shutdown() on a descriptor
    // number that has since been reused.
    std::lock_guard lock(mutex_);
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
    if (listen(listenFd_, 0) != 0) {
        int saved = errno;
        close(listenFd_);
        errno = saved;
        fail("listen");
    }
    // A connection fills the queue of a backlog-0 listener; later SYNs are dropped. Started
    // without waiting, in case the kernel lets one more in.
    sockaddr_in addr = loopback(port_);
    // Non-blocking, so connect() returns at once even when the handshake cannot complete; its
    // result is not needed.
    fillerFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(fillerFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    spareFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(spareFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

// The two client sockets stay open until here to keep the queue occupied.
FullListener::~FullListener() {
    close(fillerFd_);
    close(spareFd_);
    close(listenFd_);
}

}  // namespace kdtest
