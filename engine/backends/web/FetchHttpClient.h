#pragma once
// HTTP GET through the browser's fetch (FetchHttpClient.js): http and https only, a total
// time-out and a body size cap as the native client has, no cookies sent. Responses wait until
// the engine collects them at the start of a frame. A body that is a PNG within the picture
// limits is decoded by the browser first (BrowserPictures), so the codec can tell whether it is
// a picture when the game checks it. Cross-origin servers must allow the page's origin (CORS); a
// refusal is a failed transfer like any other.

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/services/HttpClient.h"

namespace engine {

class BrowserPictures;

struct FetchOptions {
    int totalTimeoutMs = 30'000;
    size_t maxBodyBytes = 8u * 1024u * 1024u;
};

class FetchHttpClient final : public HttpClient {
  public:
    // `pictures` may be null (no picture is decoded ahead); else it must outlive the client.
    explicit FetchHttpClient(BrowserPictures* pictures = nullptr, FetchOptions options = {});
    // Aborts the transfers under way; their handlers are not called.
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    void get(const std::string& url, const std::string& tag, Handler handler) override;
    void deliverPending() override;
    size_t pendingCount() const override { return requests_.size() + ready_.size(); }

    // The browser's answer for request `id` (FetchHttpClient.js). `failure`: 0 none (a status
    // was received), 1 the transfer failed (`error` says why), 2 the body was over the cap, 3
    // the time ran out.
    static void finished(int id, int status, const uint8_t* body, size_t size, int failure,
                         const char* error);

  private:
    struct Request {
        std::string url;
        Handler handler;
        HttpResponse response;
    };
    static void pictureReady(int id);

    BrowserPictures* pictures_;
    FetchOptions options_;
    int nextId_ = 1;
    std::map<int, Request> requests_;  // under way, or being decoded
    std::deque<Request> ready_;
};

}  // namespace engine
