/*
 * Runs GET requests through the page's fetch and holds each response until the engine asks for it.
 * A request stays in requests_ under its id while it is transferred and, if its body is a picture,
 * while the browser checks that body; pictureReady() then moves it to ready_, and deliverPending()
 * calls the handlers. The script's answers reach the client through liveClient, so one that comes
 * after the client is gone is dropped.
 */
#include "engine/backends/web/FetchHttpClient.h"

#include <emscripten.h>

#include "engine/backends/web/BrowserPictures.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/WebAddress.h"

extern "C" {
void kd_fetch_start(int id, const char* url, double maxBytes, int timeoutMs);
void kd_fetch_abort(int id);
EMSCRIPTEN_KEEPALIVE void kd_fetch_done(int id, int status, const uint8_t* body, int size,
                                        int failure, const char* error) {
    // A size of zero or less becomes 0 before the cast, as a negative int would turn into a huge
    // size_t.
    engine::FetchHttpClient::finished(id, status, body, size > 0 ? static_cast<size_t>(size) : 0,
                                      failure, error);
}
}

namespace engine {

namespace {

FetchHttpClient* liveClient = nullptr;  // the page has one

// Whole megabytes are shortened: 8388608 gives "8 MB", while 1000 gives "1000 bytes".
std::string sizeText(size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

FetchHttpClient::FetchHttpClient(BrowserPictures* pictures, FetchOptions options)
    : pictures_(pictures), options_(options) {
    liveClient = this;
}

FetchHttpClient::~FetchHttpClient() {
    // requests_ also holds requests whose transfer is over and whose picture is still being
    // decoded, so abort is called for those ids too.
    for (const auto& [id, request] : requests_)
        kd_fetch_abort(id);
    if (liveClient == this) liveClient = nullptr;
}

void FetchHttpClient::get(const std::string& url, const std::string& tag, Handler handler) {
    Trace::event("http", Json{{"op", "request"}, {"url", url}, {"tag", tag}});
    Request request{url, std::move(handler), HttpResponse{}};
    request.response.tag = tag;
    if (!isHttpAddress(url)) {
        // Answered at the next delivery like any other failure, never from inside get().
        request.response.error = "only http and https URLs are fetched";
        log("http: refused %s: only http and https URLs are fetched", url.c_str());
        ready_.push_back(std::move(request));
        return;
    }
    const int id = nextId_++;
    requests_.emplace(id, std::move(request));
    // The request is stored before the fetch starts, so an answer can find it by id however soon
    // it comes.
    kd_fetch_start(id, url.c_str(), static_cast<double>(options_.maxBodyBytes),
                   options_.totalTimeoutMs);
}

void FetchHttpClient::finished(int id, int status, const uint8_t* body, size_t size, int failure,
                               const char* error) {
    FetchHttpClient* self = liveClient;
    // An id that is no longer in the map has been answered already, and the answer is ignored.
    if (!self || !self->requests_.count(id)) return;
    Request& request = self->requests_.at(id);
    HttpResponse& response = request.response;
    response.statusCode = status;
    if (failure == 0) {
        response.succeeded = status >= 200 && status < 300;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(status);
        // The body is copied, not taken over. It is kept for an error status too, so a 404 reaches
        // the handler with its page.
        if (body) response.body.assign(body, body + size);
    } else if (failure == 2) {
        response.error = "response body exceeds " + sizeText(self->options_.maxBodyBytes);
    } else if (failure == 3) {
        response.error =
            "the transfer timed out after " + std::to_string(self->options_.totalTimeoutMs) + " ms";
    } else {
        response.error = error && *error ? error : "the transfer failed";
    }
    if (response.succeeded && self->pictures_ && BrowserPictures::isPicture(response.body)) {
        // The request's id serves as the ticket, which brings the verdict's callback back to this
        // request. The body is passed as a copy because the response still needs its own, and the
        // handler can have the codec check those same bytes.
        self->pictures_->prepare(response.body, id, &FetchHttpClient::pictureReady);
        return;
    }
    pictureReady(id);
}

// Reached directly for a body that needs no decoding, or from BrowserPictures once the verdict is
// in, whether or not the picture decoded.
void FetchHttpClient::pictureReady(int id) {
    FetchHttpClient* self = liveClient;
    if (!self) return;
    auto found = self->requests_.find(id);
    if (found == self->requests_.end()) return;
    self->ready_.push_back(std::move(found->second));
    self->requests_.erase(found);
}

void FetchHttpClient::deliverPending() {
    // Handlers may call get() again: a refused URL then lands in the emptied ready_ and is
    // answered at the next delivery, not in this loop.
    std::deque<Request> ready;
    ready.swap(ready_);
    for (Request& r : ready) {
        const HttpResponse& response = r.response;
        Trace::event("http", Json{{"op", "response"},
                                  {"url", r.url},
                                  {"tag", response.tag},
                                  {"ok", response.succeeded},
                                  {"code", response.statusCode},
                                  {"bytes", response.body.size()}});
        if (r.handler) r.handler(response);
    }
}

}  // namespace engine
