#pragma once
// A GLES2 context with no window and no display, for headless runs and tests: EGL's surfaceless
// platform on Mesa's software rasteriser (llvmpipe), drawing into a framebuffer object of the
// window's size. The FBO path gives the same bytes run to run and across thread counts.
//
// Use: auto ctx = OffscreenContext::create(768, 1024); (the context is now current and its FBO
// bound) then GlesRenderer draws into it and readPixels() returns the frame.

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/services/Image.h"

namespace engine {

class OffscreenContext {
  public:
    struct Options {
        // Sets LIBGL_ALWAYS_SOFTWARE=1 (unless already set) before the display opens, so a
        // machine with a GPU still renders the same bytes as CI. The process opens its EGL
        // display once, so this counts for the first context only.
        bool forceSoftware = true;
    };

    // Null, with a log line (and *error if given), when no context can be made.
    static std::unique_ptr<OffscreenContext> create(int width, int height, Options options,
                                                    std::string* error = nullptr);
    static std::unique_ptr<OffscreenContext> create(int width, int height,
                                                    std::string* error = nullptr) {
        return create(width, height, Options{}, error);
    }
    // Another context that is current on this thread stays current.
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context current on this thread with its framebuffer bound.
    bool makeCurrent();
    // A new framebuffer size (contents are lost). False, with a log line, if refused.
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    // Waits for drawing to finish: the end of a frame, where a window would swap (and for timing).
    void finish();
    // The whole framebuffer, rows top to bottom.
    Image readPixels() const;
    // "GL_RENDERER / GL_VERSION" of the context, for logs and benchmark labels.
    std::string describe() const;

  private:
    OffscreenContext() = default;
    bool init(int width, int height, std::string* error);
    bool makeFramebuffer(int width, int height, std::string* error);
    void destroyFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;  // a 1x1 pbuffer only where surfaceless contexts are missing
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
