#pragma once
// Downloaded pictures decoded by the browser's own image decoder (createImageBitmap), which is
// made for hostile input, rather than by code in the page's memory. The browser decodes
// asynchronously and the game's codec is synchronous, so the HTTP client has every body that
// is a PNG within the limits decoded before it hands the response over (BrowserPictures.js);
// the codec then takes the pixels made from exactly those bytes.
//
// The browser reads the file's samples as they are (no colour space conversion, alpha not
// premultiplied on the way in); its 2D canvas keeps colours premultiplied, so a pixel that is
// not opaque may come back a step off libspng's, and a wholly transparent one black.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/services/Image.h"

namespace engine {

class BrowserPictures {
  public:
    BrowserPictures();
    ~BrowserPictures();
    BrowserPictures(const BrowserPictures&) = delete;
    BrowserPictures& operator=(const BrowserPictures&) = delete;

    // True for bytes worth decoding ahead: a PNG signature and header within kMaxImageSide and
    // kMaxImageBytes (no log line: other bodies are simply not pictures).
    static bool isPicture(std::span<const uint8_t> bytes);
    // Starts decoding; done(ticket) runs on the main thread once the result (pixels or a
    // failure) can be taken.
    void prepare(std::vector<uint8_t> bytes, int ticket, void (*done)(int ticket));
    // The pixels decoded from exactly `bytes`, taken once; nullopt with *why (the browser's
    // reason, or that they were never decoded) otherwise.
    std::optional<Image> take(std::span<const uint8_t> bytes, std::string* why);

    // The browser's answer for decoding `id` (BrowserPictures.js).
    static void finished(int id, int width, int height, uint8_t* rgba, const char* error);

  private:
    struct Entry {
        std::vector<uint8_t> bytes;
        std::optional<Image> image;
        std::string error;
        int ticket = 0;
        void (*done)(int) = nullptr;
    };
    // Results wait to be taken; the oldest go once more are waiting than any frame needs.
    static constexpr size_t kKept = 4;

    int nextId_ = 1;
    std::map<int, Entry> decoding_;
    std::deque<Entry> decoded_;
};

}  // namespace engine
