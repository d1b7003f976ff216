#pragma once
// Pictures decoded by the browser's own image decoder (createImageBitmap), which is made for
// hostile input and works apart from the page's main thread, rather than by code in the page's
// memory on it. Two uses:
// - A download that is a PNG within the limits is decoded as it arrives, before the HTTP client
//   hands the response over (BrowserPictures.js), only to learn whether it decodes: no pixels
//   are kept, so a large picture costs the page's memory nothing. The codec's check() then takes
//   that verdict for exactly those bytes.
// - A picture file the game shows small is decoded straight to the size it is shown at (the
//   browser resizes while it decodes), and its pixels handed over from a later frame.
//
// The browser reads the file's samples as they are (no colour space conversion, alpha not
// premultiplied on the way in); its 2D canvas keeps colours premultiplied, so a pixel that is
// not opaque may come back a step off libspng's, and a wholly transparent one black.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/services/Image.h"

namespace engine {

class BrowserPictures {
  public:
    // Pixels of a fitted decode, or nullopt with the browser's reason.
    using Fitted = std::function<void(std::optional<Image> image, const std::string& why)>;

    BrowserPictures();
    ~BrowserPictures();
    BrowserPictures(const BrowserPictures&) = delete;
    BrowserPictures& operator=(const BrowserPictures&) = delete;

    // True for bytes worth decoding ahead: a PNG signature and header within kMaxImageSide and
    // kMaxImageBytes (no log line: other bodies are simply not pictures).
    static bool isPicture(std::span<const uint8_t> bytes);
    // Starts checking that the bytes decode; done(ticket) runs on the main thread once the
    // verdict can be taken.
    void prepare(std::vector<uint8_t> bytes, int ticket, void (*done)(int ticket));
    // Whether exactly `bytes` decoded, taken once; false with *why (the browser's reason, or
    // that they were never decoded) otherwise.
    bool take(std::span<const uint8_t> bytes, std::string* why);

    // Starts decoding `bytes` (checked already) to width x height pixels; `done` runs from
    // deliverPending() once the browser has answered.
    void decodeFitted(std::vector<uint8_t> bytes, int width, int height, Fitted done);
    // Runs the `done` of every fitted decode that has finished.
    void deliverPending();

    // The browser's answer for decoding `id` (BrowserPictures.js): pixels (fitted decodes
    // only) or null, and an error when it could not decode.
    static void finished(int id, int width, int height, uint8_t* rgba, const char* error);

  private:
    struct Entry {
        std::vector<uint8_t> bytes;  // checks only: what the verdict is for
        bool decoded = false;
        std::optional<Image> image;
        std::string error;
        int ticket = 0;
        void (*done)(int) = nullptr;
        Fitted fitted;
    };
    // Verdicts wait to be taken; the oldest go once more are waiting than any frame needs.
    static constexpr size_t kKept = 4;

    int nextId_ = 1;
    std::map<int, Entry> decoding_;
    std::deque<Entry> checked_;
    std::deque<Entry> fittedDone_;
};

}  // namespace engine
