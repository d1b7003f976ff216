/*
 * Hands picture bytes to the page's script and matches its answers to requests by id. Both kinds
 * of request wait in decoding_ until finished() moves them on: a check goes to checked_, where
 * take() finds it by comparing bytes, and a fitted decode goes to fittedDone_, which
 * deliverPending() empties. The script answers through a plain C function, so a file-wide pointer
 * leads it back to the instance.
 */
#include "engine/backends/web/BrowserPictures.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/PictureHeader.h"

extern "C" {
// width x height: the size to decode to; 0 x 0 only checks that the picture decodes.
void kd_picture_decode(int id, const uint8_t* bytes, int size, int width, int height);
// The browser's answer: pixels malloc'ed by the page (taken over here) or null with an error.
EMSCRIPTEN_KEEPALIVE void kd_picture_done(int id, int width, int height, uint8_t* rgba,
                                          const char* error) {
    engine::BrowserPictures::finished(id, width, height, rgba, error);
}
}

namespace engine {

namespace {
BrowserPictures* livePictures = nullptr;  // the page has one
}  // namespace

BrowserPictures::BrowserPictures() {
    livePictures = this;
}

BrowserPictures::~BrowserPictures() {
    // A later instance may have taken the pointer over, so it is cleared only while it still names
    // this one.
    if (livePictures == this) livePictures = nullptr;
}

bool BrowserPictures::isPicture(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxImageBytes) return false;
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    return header && header->width > 0 && header->height > 0 && header->width <= kMaxImageSide &&
           header->height <= kMaxImageSide;
}

void BrowserPictures::prepare(std::vector<uint8_t> bytes, int ticket, void (*done)(int)) {
    const int id = nextId_++;
    Entry& entry = decoding_[id];
    entry.bytes = std::move(bytes);
    entry.ticket = ticket;
    entry.done = done;
    kd_picture_decode(id, entry.bytes.data(), static_cast<int>(entry.bytes.size()), 0, 0);
}

void BrowserPictures::decodeFitted(std::vector<uint8_t> bytes, int width, int height, Fitted done) {
    const int id = nextId_++;
    Entry& entry = decoding_[id];
    entry.fitted = std::move(done);
    // The script copies the bytes out at once: nothing of them is kept here.
    kd_picture_decode(id, bytes.data(), static_cast<int>(bytes.size()), std::max(width, 1),
                      std::max(height, 1));
}

void BrowserPictures::finished(int id, int width, int height, uint8_t* rgba, const char* error) {
    BrowserPictures* self = livePictures;
    // The block was malloc'ed by the page, so it must be freed even when nobody waits for the
    // answer any more.
    if (!self || !self->decoding_.count(id)) {
        std::free(rgba);
        return;
    }
    auto found = self->decoding_.find(id);
    // Out of the map before any callback runs: a second answer for the same id then finds nothing.
    Entry entry = std::move(found->second);
    self->decoding_.erase(found);
    // A null and an empty error both count as success, so the string copied below is never null.
    entry.decoded = !(error && *error);
    if (!entry.decoded) entry.error = error;
    if (entry.fitted) {
        if (entry.decoded && rgba && width > 0 && height > 0) {
            Image image;
            image.width = width;
            image.height = height;
            // Four bytes a pixel: 2 x 3 pixels copy 24 bytes. The cast comes first so that the
            // product is not computed in int.
            image.rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
            entry.image = std::move(image);
        } else if (entry.error.empty()) {
            entry.error = "the browser gave no pixels";
        }
        std::free(rgba);
        self->fittedDone_.push_back(std::move(entry));
        return;
    }
    std::free(rgba);
    const int ticket = entry.ticket;
    void (*done)(int) = entry.done;
    entry.done = nullptr;
    self->checked_.push_back(std::move(entry));
    // With kKept at 4, a fifth verdict drops the oldest, and take() then answers for those bytes
    // as if they had never been decoded.
    while (self->checked_.size() > kKept)
        self->checked_.pop_front();
    // Comes last because the verdict must already be in checked_ when the callback's owner goes on
    // to take() it.
    if (done) done(ticket);
}

bool BrowserPictures::take(std::span<const uint8_t> bytes, std::string* why) {
    for (auto it = checked_.begin(); it != checked_.end(); ++it) {
        // The sizes are compared first, since std::equal reads as many bytes from the entry as the
        // caller's span holds.
        if (it->bytes.size() != bytes.size() ||
            !std::equal(bytes.begin(), bytes.end(), it->bytes.begin()))
            continue;
        const bool decoded = it->decoded;
        if (!decoded && why) *why = it->error;
        checked_.erase(it);
        return decoded;
    }
    if (why) *why = "the browser did not decode these bytes (only downloads are decoded)";
    return false;
}

void BrowserPictures::deliverPending() {
    // Swapped out first, so a callback may start another decode without disturbing this loop;
    // whatever finishes meanwhile waits for the next call.
    std::deque<Entry> done;
    done.swap(fittedDone_);
    for (Entry& entry : done)
        entry.fitted(std::move(entry.image), entry.error);
}

}  // namespace engine
