#pragma once
// Draws a DrawList with OpenGL ES 2.0 into whatever framebuffer is bound in the current context:
// the window's default framebuffer on desktop and Android, an FBO in headless runs.
//
// Use: make a GLES2 context current, construct the renderer (it compiles its shader), call
// render() once a frame, and destroy it while the same context is still current. Only GLES2
// calls are made, so the same code serves Android, WebGL1, desktop GL with ES2-compatible
// shaders and Mesa's llvmpipe.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/gles/Occlusion.h"
#include "engine/base/Damage.h"
#include "engine/base/DrawList.h"
#include "engine/base/Geometry.h"
#include "engine/services/Image.h"

namespace engine {

struct RenderStats {
    uint32_t drawCalls = 0;         // glDrawElements calls of the last frame
    uint32_t quads = 0;             // quads drawn in the last frame (once a rectangle redrawn)
    uint32_t batches = 0;           // batches of the last draw list
    uint32_t culledQuads = 0;       // quads wholly outside the viewport, not submitted
    uint32_t opaqueQuads = 0;       // quads drawn with blending off
    uint32_t hiddenQuads = 0;       // quads wholly under later opaque ones, not submitted
    uint32_t splitQuads = 0;        // quads drawn in pieces around later opaque ones
    uint32_t redrawnRects = 0;      // rectangles redrawn (1: the whole frame)
    int64_t redrawnPixels = 0;      // pixels they hold
    uint32_t textureUploads = 0;    // textures uploaded (or re-uploaded) in the last frame
    uint32_t texturesResident = 0;  // GPU textures held after the last frame
    size_t textureBytes = 0;        // their pixels' bytes
};

// What a frame may leave out, each giving the same pixels as drawing everything blended (the
// render tests and the render benchmark compare the framebuffers). All off: every quad of the
// list is drawn as listed, blended, over the whole frame.
struct RenderOptions {
    // A quad whose bounds lie wholly outside the viewport is not submitted.
    bool cullOffscreen = true;
    // A quad of an opaque picture (every alpha 255) with all four corners at alpha 255, alpha
    // blended, is drawn with blending off: src * 1 + dst * 0 is src.
    bool opaqueWithoutBlending = true;
    // Pixels under the opaque part of a later quad (an upright picture's largest opaque
    // rectangle) are not drawn by earlier quads, nor pixels outside an upright picture's ink:
    // large quads are drawn in scissored pieces around them (see Occlusion.h).
    bool skipHidden = true;
    // Given the damage of a frame, only its rectangles are cleared and drawn (scissored, with
    // the quads that reach them), on a surface that keeps the frame they repair. Off: every
    // frame is drawn whole (--full-redraw).
    bool redrawDamageOnly = true;
};

// Reads width x height pixels from the bound framebuffer's bottom-left corner, rows top to bottom
// (glReadPixels hands the bottom row first).
Image readFramebuffer(int width, int height);

class GlesRenderer {
  public:
    // Needs a current GLES2 context. If the shader does not build, ok() is false (with a log
    // line) and render() only clears.
    GlesRenderer();
    ~GlesRenderer();
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    bool ok() const { return program_ != 0; }

    // Clears and draws the list. The viewport is in points and maps to the framebuffer's pixels
    // (the same size unless the framebuffer is larger, as on high-density screens).
    void render(const DrawList& list, Size viewport, Color4 clear);
    void render(const DrawList& list, Size viewport, Color4 clear, int pixelWidth, int pixelHeight);
    // Redraws only the damage: each rectangle is cleared and the quads that reach it drawn
    // there, every other pixel is left as the framebuffer holds it. The same bytes as drawing
    // the whole frame, where the framebuffer held the frame the damage repairs. An empty damage
    // draws nothing. With redrawDamageOnly off, the whole frame.
    void render(const DrawList& list, Size viewport, Color4 clear, int pixelWidth, int pixelHeight,
                const DamageRegion& damage);

    // The pixels of the last frame from the bound framebuffer, rows top to bottom.
    Image readPixels() const;

    const RenderStats& stats() const { return stats_; }
    void setOptions(RenderOptions options) { options_ = options; }
    const RenderOptions& options() const { return options_; }

    // GPU textures not drawn for this many frames are deleted after a frame (0, the default:
    // none is deleted for its age, only for the budget below). A picture deleted from the GPU
    // is decoded again when it is drawn again, so the pictures of the screens that come and go
    // stay on the GPU while the budget has room for them.
    void setEvictAfterFrames(uint32_t frames) { evictAfter_ = frames; }
    // GPU textures not drawn in the last frame are also deleted, least recently drawn first,
    // while all of them hold more than this many bytes (default 64 MiB), so however few frames
    // are drawn (a headless run draws only its shots) and however many screens come and go,
    // what the GPU holds stays bounded by it or by one frame's pictures.
    void setTextureBudget(size_t bytes) { budget_ = bytes; }
    // Deletes every cached GPU texture (they upload again on next use).
    void purgeTextures();
    // The context was lost (Android pauses, for example): forget every GL object without
    // deleting it. The renderer is unusable afterwards; make a new one on the new context.
    void abandonContext();
    // Whether the current context lacks this renderer's shader program: a new context (the
    // old one and every object in it are gone), or none current. A host that cannot ask the
    // windowing system which context is current (a library without EGL) tells so this way.
    bool lostContext() const;

  private:
    struct GpuTexture {
        unsigned name = 0;
        size_t bytes = 0;
        uint32_t generation = 0;
        uint64_t lastFrame = 0;
        bool failed = false;  // pixels could not be had; logged once
    };
    // How a run of quads is blended.
    enum class Mode : uint8_t { Opaque, Alpha, Additive };
    // Consecutive submitted quads that share a GL texture and a mode: one draw (one a piece,
    // for a quad drawn around later opaque ones).
    struct Run {
        unsigned texture = 0;
        Mode mode = Mode::Alpha;
        uint32_t firstQuad = 0;
        uint32_t quadCount = 0;
        uint32_t firstPiece = 0;
        uint32_t pieceCount = 0;  // 0: unscissored
    };
    struct StagedQuad {
        unsigned texture = 0;
        Mode mode = Mode::Alpha;
        const Texture* picture = nullptr;
    };
    bool buildProgram();
    // Draws the rectangles of `damage` (null: the whole frame).
    void draw(const DrawList& list, Size viewport, Color4 clear, int pixelWidth, int pixelHeight,
              const DamageRegion* damage);
    // Fills staged_ and quads_ from the list: what this frame submits inside `clip`, in the
    // list's order (a quad wholly outside the clip is left out: the scissor would drop all of
    // it).
    void stage(const DrawList& list, Size viewport, const PixelRect& clip, bool clipped);
    // Groups the staged quads into runs_, leaving out what later opaque quads hide.
    void plan(Size viewport, int pixelWidth, int pixelHeight, const PixelRect& clip);
    // Submits the runs; a clipped frame scissors every run to its rectangle.
    void submit(const PixelRect& clip, bool clipped);
    void scissor(const PixelRect* rect);
    // The on-screen pictures of a frame drawn in part stay resident as if all were drawn.
    void keepResident(const DrawList& list, Size viewport);
    void setMode(Mode mode);
    unsigned textureFor(Texture* texture);
    void evictStale();
    void ensureIndices(uint32_t quads);

    unsigned program_ = 0;
    int uScale_ = -1;
    int uTexture_ = -1;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    uint32_t indexQuads_ = 0;  // quads the index buffer covers
    unsigned white_ = 0;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    uint64_t frame_ = 0;
    uint32_t evictAfter_ = 0;
    size_t budget_ = size_t{64} << 20;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    RenderStats stats_;
    RenderOptions options_;
    std::vector<Vertex> staged_;
    std::vector<Run> runs_;
    std::vector<StagedQuad> quads_;
    std::vector<PixelRect> pieces_;
    std::vector<std::pair<uint32_t, PixelRect>> occluders_;
    std::vector<PixelRect> scratch_;
    std::vector<PixelRect> clips_;  // the rectangles a frame draws
    int boundMode_ = -1;
    bool scissorOn_ = false;
    PixelRect scissorRect_;
};

}  // namespace engine
