#include "hosts/player/Screenshots.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/scene/Engine.h"
#include "hosts/shared/HostLoop.h"

namespace player {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckedAtExit = true;
#else
constexpr bool kLeakCheckedAtExit = false;
#endif
}  // namespace

Screenshots::Screenshots(bool everyFrame, bool fullRedraw)
    : everyFrame_(everyFrame), fullRedraw_(fullRedraw) {}

Screenshots::~Screenshots() {
    // The renderer deletes its GL objects, so its context must still be current.
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_.reset();
}

bool Screenshots::ready(hosts::HostLoop& loop, std::string* error) {
    engine::Size size = loop.engine().windowSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (!context_) {
        // llvmpipe starts two pools of worker threads per core with the display, which lives
        // for the process. A few shots gain little from them, and at exit the sanitizer
        // build's leak check must stop and scan every one (thirty-odd on this machine): now
        // and then its tracer crashed on them. With no workers it rasterises on this thread,
        // with the same bytes, and the leak check finds the main thread alone. The sanitizer
        // build does so even when drawing every frame. An explicit LP_NUM_THREADS wins.
        if (!everyFrame_ || kLeakCheckedAtExit) setenv("LP_NUM_THREADS", "0", 0);
        context_ = engine::OffscreenContext::create(w, h, error);
        if (!context_) return false;
        renderer_ = std::make_unique<engine::GlesRenderer>();
        if (!renderer_->ok()) {
            *error = "the renderer's shader did not build (see the log)";
            return false;
        }
        engine::RenderOptions options = renderer_->options();
        options.redrawDamageOnly = !fullRedraw_;
        renderer_->setOptions(options);
    }
    return context_->makeCurrent();
}

bool Screenshots::draw(hosts::HostLoop& loop, std::string* error) {
    if (!ready(loop, error)) return false;
    // The framebuffer keeps its pixels from one frame drawn to the next, and nothing is shown
    // but what a shot reads back, so a frame that changed nothing needs no drawing.
    hosts::HostLoop::Surface surface;
    surface.bufferAge = 1;
    surface.maySkip = true;
    // Where a window would swap: the frame ends here. Without it llvmpipe keeps queueing every
    // frame's commands and buffers (about 240 KB a frame at 768 x 1024), and drawing looks
    // faster than it is.
    if (loop.draw(*renderer_, surface)) context_->finish();
    return true;
}

bool Screenshots::save(hosts::HostLoop& loop, const std::string& path, std::string* error) {
    if (!draw(loop, error)) return false;
    const std::vector<uint8_t> png = engine::encodePng(context_->readPixels(), true);
    if (png.empty()) {
        *error = "cannot write " + path + ": the frame could not be encoded";
        return false;
    }
    // Into a file beside it, renamed over it once whole: a reader never sees half a picture,
    // and a full disk says so.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool ok = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
    int why = errno;
    if (file && std::fclose(file) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        why = errno;
    }
    if (!ok) {
        std::remove(temporary.c_str());
        *error = "cannot write " + path + ": " + std::strerror(why);
    }
    return ok;
}

}  // namespace player
