/*
 * Runs HTTP GET requests through libcurl's multi interface on one worker thread and hands the
 * results back on the caller's thread. A request is queued in incoming_ by get(), moved by work()
 * into its own active list, and pushed to finished_ when its transfer ends. Its handler runs only
 * when deliverPending() is called, so the owner has to call that regularly. The mutex guards both
 * queues and the stop flag, while pending_ is touched by the owner's thread alone.
 */
#include "engine/backends/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/WebAddress.h"

namespace engine {

namespace {

// libcurl's global state is set up with the first client and torn down with the last.
std::mutex globalMutex;
int globalUsers = 0;

// Uses MB only for exact multiples of 1048576: 8388608 gives "8 MB", while 1500000 gives "1500000
// bytes".
std::string sizeText(size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

// One request, held by a unique_ptr that moves from queue to queue. The object itself stays at one
// heap address, which matters because libcurl keeps raw pointers to it and to its error buffer
// while the transfer runs.
struct CurlHttpClient::Request {
    std::string url;
    HttpClient::Handler handler;
    HttpResponse response;
    CURL* easy = nullptr;
    size_t maxBody = 0;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Normally the worker has already freed the handle and nulled it. This covers a request whose
    // handle was created but could not be added to the multi handle.
    ~Request() {
        if (easy) curl_easy_cleanup(easy);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<Request*>(user);
        size_t bytes = size * count;
        // The body never grows past maxBody, so the subtraction cannot wrap, whereas adding the
        // sizes could. With a cap of 1000 and 900 bytes held, a chunk of 100 is accepted and one
        // of 101 aborts.
        if (bytes > r->maxBody - r->response.body.size()) {
            r->overCap = true;
            return 0;  // anything but `bytes` aborts the transfer
        }
        r->response.body.insert(r->response.body.end(), data, data + bytes);
        return bytes;
    }

    bool start(const CurlHttpOptions& o) {
        easy = curl_easy_init();
        if (!easy) return false;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        // Keeps libcurl from using signals for its timeouts, which is not safe in a program with
        // several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // get() checks only the first address, so redirect targets need their own limit.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(o.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.totalTimeout.count()));
        // Refuses early when the server announces a larger body; the write callback catches the
        // rest (no length given, or a compressed body that inflates past the cap).
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "kids-doctor");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        maxBody = o.maxBodyBytes;
        return true;
    }

    // Must run while the easy handle is alive, because the status code is read from it. A
    // completed transfer with a status such as 404 counts as failed but keeps its body.
    void finish(CURLcode result) {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        response.statusCode = static_cast<int>(code);
        if (result == CURLE_OK) {
            response.succeeded = code >= 200 && code < 300;
            if (!response.succeeded) response.error = "HTTP status " + std::to_string(code);
            return;
        }
        response.succeeded = false;
        response.body.clear();  // never hand on part of a body
        // An abort from onBody reaches here as a general write error, so the flag is what lets the
        // message name the cap.
        if (overCap || result == CURLE_FILESIZE_EXCEEDED)
            response.error = "response body exceeds " + sizeText(maxBody);
        else
            response.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
    }
};

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : options_(options) {
    {
        std::lock_guard lock(globalMutex);
        if (globalUsers++ == 0) curl_global_init(CURL_GLOBAL_DEFAULT);
    }
    multi_ = curl_multi_init();
    // Started last, since the worker uses multi_ at once.
    worker_ = std::thread([this] { work(); });
}

CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Cuts short a poll that could otherwise hold up the join for as long as a second.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    // No lock is needed once the worker has joined. Handlers still queued are destroyed without
    // being called.
    incoming_.clear();  // with the transfers the worker had under way
    finished_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    std::lock_guard lock(globalMutex);
    if (--globalUsers == 0) curl_global_cleanup();
}

void CurlHttpClient::get(const std::string& url, const std::string& tag, Handler handler) {
    Trace::event("http", Json{{"op", "request"}, {"url", url}, {"tag", tag}});
    auto request = std::make_unique<Request>();
    request->url = url;
    request->handler = std::move(handler);
    request->response.tag = tag;
    ++pending_;
    std::unique_lock lock(mutex_);
    if (!isHttpAddress(url)) {
        // Answered at the next delivery like any other failure, never from inside get().
        request->response.error = "only http and https URLs are fetched";
        log("http: refused %s: only http and https URLs are fetched", url.c_str());
        finished_.push_back(std::move(request));
        finishedSignal_.notify_all();
        return;
    }
    incoming_.push_back(std::move(request));
    lock.unlock();
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a
    // request queued just before that poll is not left waiting.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::deliverPending() {
    std::deque<std::unique_ptr<Request>> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapping the queue out lets handlers run without the mutex, so a handler may call get()
        // again. A response that finishes meanwhile waits for the next delivery.
        ready.swap(finished_);
    }
    for (auto& r : ready) {
        --pending_;
        const HttpResponse& response = r->response;
        Trace::event("http", Json{{"op", "response"},
                                  {"url", r->url},
                                  {"tag", response.tag},
                                  {"ok", response.succeeded},
                                  {"code", response.statusCode},
                                  {"bytes", response.body.size()}});
        if (r->handler) r->handler(response);
    }
}

bool CurlHttpClient::waitForResponse(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return finishedSignal_.wait_for(lock, timeout, [this] { return !finished_.empty(); });
}

// Waits until every undelivered request has finished, without running handlers. With three pending
// and two finished it keeps waiting; with none pending it returns true at once.
bool CurlHttpClient::waitForAll(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // pending_ is this thread's own count, so it cannot change while this thread waits.
    return finishedSignal_.wait_for(lock, timeout, [this] { return finished_.size() >= pending_; });
}

void CurlHttpClient::work() {
    CURLM* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Request>> active;
    // Detaches the handle from the multi handle before freeing it, then nulls it so the destructor
    // does not free it twice. The result is filled in before the request enters finished_, where
    // the other thread can take it.
    auto done = [&](Request* r, CURLcode result) {
        r->finish(result);
        curl_multi_remove_handle(multi, r->easy);
        curl_easy_cleanup(r->easy);
        r->easy = nullptr;
        for (auto it = active.begin(); it != active.end(); ++it) {
            if (it->get() != r) continue;
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(*it));
            active.erase(it);
            finishedSignal_.notify_all();
            break;
        }
    };
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            while (!incoming_.empty()) {
                active.push_back(std::move(incoming_.front()));
                incoming_.pop_front();
            }
        }
        for (auto& r : active) {
            // A handle that is already set marks a transfer started in an earlier round.
            if (r->easy) continue;
            if (!r->start(options_) || curl_multi_add_handle(multi, r->easy) != CURLM_OK) {
                r->response.error = "cannot start the transfer";
                log("http: cannot start the transfer of %s", r->url.c_str());
                std::lock_guard lock(mutex_);
                finished_.push_back(std::move(r));
                finishedSignal_.notify_all();
            }
        }
        // Failed starts left null pointers behind when they were moved out, and the later loops
        // dereference each entry.
        std::erase(active, nullptr);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Request* r = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &r);
            // The result is passed by value because the message is no longer valid once done()
            // removes the handle.
            done(r, message->data.result);
        }
        // Sleeps until there is socket activity, a wakeup or a timeout of at most one second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // The transfers under way end here, but their handlers go back to the owner's thread, which
    // destroys them (and whatever they hold) in the destructor: only that thread may release it.
    std::lock_guard lock(mutex_);
    for (auto& r : active) {
        if (!r->easy) continue;
        curl_multi_remove_handle(multi, r->easy);
        curl_easy_cleanup(r->easy);
        r->easy = nullptr;
    }
    for (auto& r : active)
        incoming_.push_back(std::move(r));
}

}  // namespace engine
