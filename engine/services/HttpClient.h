#pragma once
// HTTP GET with responses handed to the main thread at the start of a frame.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    bool succeeded = false;  // transfer done and status 2xx
    int statusCode = 0;      // 0 when no HTTP status was received
    std::vector<uint8_t> body;
    std::string tag;
    std::string error;  // the transfer's error text, empty on success
};

class HttpClient {
  public:
    using Handler = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;
    // Starts a GET; never blocks. The handler runs on the main thread from deliverPending().
    // URLs other than http:// and https:// fail at once with an error response.
    virtual void get(const std::string& url, const std::string& tag, Handler handler) = 0;
    // Runs the handlers of finished transfers; called by the engine at the start of a frame.
    virtual void deliverPending() = 0;
    // Number of requests not yet delivered.
    virtual size_t pendingCount() const = 0;
};

}  // namespace engine
