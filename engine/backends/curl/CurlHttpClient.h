#pragma once
// HTTP GET on libcurl: transfers run on one worker thread; responses wait in a queue until the
// main thread collects them at the start of a frame.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/services/HttpClient.h"

namespace engine {

struct CurlHttpOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{30'000};
    size_t maxBodyBytes = 8u * 1024u * 1024u;
    int maxRedirects = 5;
};

class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(CurlHttpOptions options = {});
    // Cancels the transfers under way and joins the worker; their handlers are not called, and
    // are destroyed on the calling thread like every other handler.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void get(const std::string& url, const std::string& tag, Handler handler) override;
    void deliverPending() override;
    size_t pendingCount() const override { return pending_; }

    // Blocks until a response is ready to deliver or the time is up (tests and tools that have
    // no frame loop; the game never waits).
    bool waitForResponse(std::chrono::milliseconds timeout);
    // Blocks until every request not yet delivered has its response ready, or the time is up;
    // true when all are ready (at once when none is pending). On the thread that calls get()
    // and deliverPending(). The headless player calls it before each frame, so a response
    // always arrives in the frame after its request, however the network is timed.
    bool waitForAll(std::chrono::milliseconds timeout);

    struct Request;  // one transfer, shared with the worker

  private:
    void work();

    CurlHttpOptions options_;
    size_t pending_ = 0;  // main thread only

    std::mutex mutex_;
    std::condition_variable finishedSignal_;
    bool stopping_ = false;
    std::deque<std::unique_ptr<Request>> incoming_;
    std::deque<std::unique_ptr<Request>> finished_;
    void* multi_ = nullptr;  // CURLM*, used by the worker (and curl_multi_wakeup from any thread)
    std::thread worker_;
};

}  // namespace engine
