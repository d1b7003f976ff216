/*
 * Turns a DrawList into OpenGL ES 2.0 draw calls, either for the whole surface or for a frame's
 * damage rectangles. For each rectangle the draw path clears it, stages the quads that reach it,
 * plans runs and scissored pieces, then submits them; each step reads the vectors the one before
 * it filled, so the order is fixed. Textures upload lazily during staging and are stamped with the
 * frame number, which the eviction at the end of the frame compares. Scissor and blend state are
 * shadowed in members to skip redundant GL calls, so changes made past them must keep those
 * members in step.
 */
#include "engine/backends/gles/GlesRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/backends/gles/PixelClamp.h"
#include "engine/base/Log.h"
#include "engine/services/TextureCache.h"

namespace engine {

namespace {

// Two position floats, two texture coordinate floats and four colour bytes make 8 + 8 + 4 = 20.
// Padding would not break the attribute offsets, which use offsetof, but would enlarge each
// upload.
static_assert(sizeof(Vertex) == 20, "the vertex layout below assumes packed 20-byte vertices");

// GLES2 guarantees only 16-bit indices: one draw covers at most 65536 vertices.
constexpr uint32_t kMaxQuadsPerDraw = 65536 / 4;

// These slots are tied to the shader's attribute names in buildProgram before linking, and the
// same numbers are enabled, pointed at and disabled while drawing.
constexpr GLuint kPosition = 0;
constexpr GLuint kTexcoord = 1;
constexpr GLuint kColour = 2;

// #version 100: Mesa hands out a newer ES context when ES 2 is asked for, but Android and
// WebGL1 have no more than this.
const char* const kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_colour;
uniform vec2 u_scale;
varying vec2 v_texcoord;
varying vec4 v_colour;
void main() {
    v_texcoord = a_texcoord;
    v_colour = a_colour;
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
}
)";

// ES 2 fragment shaders have no default float precision, so the precision line is required. Colour
// multiplies the sample, so a solid quad needs no shader of its own: the white texture samples as
// 1 and leaves just the vertex colour.
const char* const kFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texcoord;
varying vec4 v_colour;
void main() {
    gl_FragColor = texture2D(u_texture, v_texcoord) * v_colour;
}
)";

// Returns 0 on failure, which is never a valid shader name, so the caller can test the result
// directly. On success the caller owns the shader and must delete it.
GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log("renderer: %s shader does not compile: %s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Non-power-of-two pictures are legal in GLES2 only with clamp-to-edge and no mipmaps.
void setSampling() {
    // Acts on the texture bound at the time, so bind first. The default minifying filter expects
    // mipmaps; without this line a texture with a single level would be incomplete and would not
    // sample its picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Whether a quad's bounds lie wholly outside [0, w] x [0, h]: it covers no pixel centre there.
bool outside(const Vertex* v, float w, float h) {
    // Works on the bounding box, so a rotated quad whose box overlaps the viewport counts as
    // inside even if the quad itself misses it. Touching an edge counts as outside: a quad from x
    // = -50 to x = 0 is dropped.
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    return maxX <= 0 || maxY <= 0 || minX >= w || minY >= h;
}

bool cornersOpaque(const Vertex* v) {
    // Alpha is interpolated between the corners, so four corners at 255 give 255 everywhere inside
    // the quad.
    return v[0].a == 255 && v[1].a == 255 && v[2].a == 255 && v[3].a == 255;
}

// ES 2 draw calls take no base vertex, so the attribute pointers move instead and the indices can
// start from 0 for each draw. Quad 100 starts at vertex 400, byte 8000. The vertex buffer must be
// bound to GL_ARRAY_BUFFER here, because each pointer records the buffer bound when it is set.
void pointAttributes(size_t firstVertex) {
    const auto base = static_cast<uintptr_t>(firstVertex * sizeof(Vertex));
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
    glVertexAttribPointer(kTexcoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
}

}  // namespace

GlesRenderer::GlesRenderer() {
    // Without a program no buffers or white texture are made; their names stay 0 and the drawing
    // steps that would use them are skipped.
    if (!buildProgram()) return;
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);

    // One opaque white pixel stands in for the picture of quads without a texture, so they go
    // through the same shader and batching as textured ones.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    setSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlesRenderer::~GlesRenderer() {
    purgeTextures();
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (program_) glDeleteProgram(program_);
}

void GlesRenderer::abandonContext() {
    // Deleting by name here could hit unrelated objects, since a new context may hand out the same
    // numbers. Zeroed names also turn the destructor's deletes into no-ops.
    textures_.clear();
    white_ = vertexBuffer_ = indexBuffer_ = program_ = 0;
    indexQuads_ = 0;
}

bool GlesRenderer::lostContext() const {
    // A fresh context holds no program of that name until one is made in it.
    return program_ != 0 && glIsProgram(program_) != GL_TRUE;
}

bool GlesRenderer::buildProgram() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    // One of the two may have compiled, so whichever exists is deleted before giving up.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kTexcoord, "a_texcoord");
    glBindAttribLocation(program, kColour, "a_colour");
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so the
    // program stays usable and nothing is left to delete later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        log("renderer: shader program does not link: %s", text);
        glDeleteProgram(program);
        return false;
    }
    // Set only after a successful link, since a non-zero program_ is what ok() reports.
    program_ = program;
    uScale_ = glGetUniformLocation(program, "u_scale");
    uTexture_ = glGetUniformLocation(program, "u_texture");
    return true;
}

// Needs indexBuffer_ to exist, and leaves it bound only when it has to grow. Requests are capped
// at what 16-bit indices can address; submit splits longer runs to match.
void GlesRenderer::ensureIndices(uint32_t quads) {
    quads = std::min(quads, kMaxQuadsPerDraw);
    if (quads <= indexQuads_) return;
    // Grow in steps so a slowly growing particle count does not rebuild every frame.
    uint32_t count = std::max<uint32_t>(256, indexQuads_);
    // Doubling from 256, a request for 300 quads builds 512. The cap of 16384 is itself a
    // power-of-two multiple of 256, so doubling reaches it exactly.
    while (count < quads)
        count *= 2;
    count = std::min(count, kMaxQuadsPerDraw);
    std::vector<uint16_t> indices(static_cast<size_t>(count) * 6);
    for (uint32_t q = 0; q < count; ++q) {
        // At the cap the last quad is 16383, with first corner 65532 and last corner 65535, the
        // largest value uint16_t holds.
        const auto v = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices[static_cast<size_t>(q) * 6];
        // Corners come bottom-left, bottom-right, top-right, top-left.
        i[0] = v;
        i[1] = static_cast<uint16_t>(v + 1);
        i[2] = static_cast<uint16_t>(v + 2);
        i[3] = static_cast<uint16_t>(v + 2);
        i[4] = static_cast<uint16_t>(v + 3);
        i[5] = v;
    }
    // The pattern is the same for every quad, so the buffer is replaced whole and never depends on
    // the vertices of a frame.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2),
                 indices.data(), GL_STATIC_DRAW);
    indexQuads_ = count;
}

// Returns the GL name to draw with, uploading when the picture is new or its generation has
// changed, and 0 when its quads must be skipped. May bind GL_TEXTURE_2D, so it has to run before
// submit starts tracking the bound texture.
unsigned GlesRenderer::textureFor(Texture* texture) {
    if (!texture) return white_;
    GpuTexture& entry = textures_[texture->id()];
    // Stamped before anything else so that eviction at the end of this frame leaves the entry
    // alone.
    entry.lastFrame = frame_;
    const bool fresh = entry.name == 0 && !entry.failed;
    // A failure is remembered per generation: the same generation returns 0 at once without asking
    // for pixels again, while a new generation gets another try.
    if (!fresh && entry.generation == texture->generation()) {
        return entry.failed ? 0 : entry.name;
    }
    entry.generation = texture->generation();
    const Image* image = texture->pixels();
    // The size check keeps glTexImage2D from reading past a buffer shorter than width * height * 4
    // bytes. The product is computed in size_t so large pictures do not overflow int.
    if (!image || image->empty() ||
        image->rgba.size() < static_cast<size_t>(image->width) * image->height * 4) {
        if (!entry.failed) {
            log("renderer: texture '%s' has no pixels; its quads are not drawn",
                texture->name().c_str());
        }
        entry.failed = true;
        return 0;
    }
    entry.failed = false;
    if (!entry.name) glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    setSampling();
    // Unpack alignment is context state that other code may have changed. At 8, a row 3 pixels
    // wide, 12 bytes, would be read as 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go in top to bottom, so texture coordinate v = 0 is the picture's top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image->rgba.data());
    entry.bytes = static_cast<size_t>(image->width) * image->height * 4;
    ++stats_.textureUploads;
    // The GPU has its copy; a picture file decodes again if this one is ever evicted or the
    // context lost.
    texture->releasePixels();
    return entry.name;
}

void GlesRenderer::render(const DrawList& list, Size viewport, Color4 clear) {
    // With no pixel size given, one point is taken as one pixel, and the result is held between 0
    // and kPixelLimit.
    render(list, viewport, clear, clampToInt(viewport.width + 0.5f, 0, kPixelLimit),
           clampToInt(viewport.height + 0.5f, 0, kPixelLimit));
}

void GlesRenderer::render(const DrawList& list, Size viewport, Color4 clear, int pixelWidth,
                          int pixelHeight) {
    draw(list, viewport, clear, pixelWidth, pixelHeight, nullptr);
}

void GlesRenderer::render(const DrawList& list, Size viewport, Color4 clear, int pixelWidth,
                          int pixelHeight, const DamageRegion& damage) {
    draw(list, viewport, clear, pixelWidth, pixelHeight,
         options_.redrawDamageOnly ? &damage : nullptr);
}

void GlesRenderer::draw(const DrawList& list, Size viewport, Color4 clear, int pixelWidth,
                        int pixelHeight, const DamageRegion* damage) {
    // The shared path behind the render overloads. A null damage, or one that covers the surface,
    // takes the whole-frame route with a single clip and no scissor; otherwise each damage
    // rectangle becomes a pass of its own.
    stats_ = RenderStats{};
    const int width = std::max(pixelWidth, 0), height = std::max(pixelHeight, 0);
    const PixelRect surface{0, 0, width, height};
    // Only what is on the surface; a damage that covers it all is a whole frame.
    std::vector<PixelRect>& clips = clips_;
    clips.clear();
    const bool whole = !damage || damage->covers(surface);
    if (whole) {
        clips.push_back(surface);
    } else {
        for (const PixelRect& r : damage->rects()) {
            const PixelRect inside = intersect(r, surface);
            if (!inside.empty()) clips.push_back(inside);
        }
        // Nothing changed: the framebuffer already holds this frame.
        if (clips.empty()) return;
    }
    // Advanced only once something will be drawn, so a call with nothing to repair does not age
    // the cached textures or alter the size that readPixels uses.
    ++frame_;
    lastWidth_ = width;
    lastHeight_ = height;
    stats_.redrawnRects = static_cast<uint32_t>(clips.size());
    for (const PixelRect& r : clips)
        stats_.redrawnPixels += r.area();

    glViewport(0, 0, lastWidth_, lastHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The host may have left its own state behind. Scissor and colour mask matter even to glClear,
    // and scissorOn_ is reset together with the real state so that scissor() starts from the
    // truth.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    scissorOn_ = false;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);

    stats_.batches = static_cast<uint32_t>(list.batches().size());
    // Written so that a viewport of no number (NaN) draws nothing too.
    const bool drawable =
        ok() && !list.vertices().empty() && viewport.width > 0 && viewport.height > 0;
    if (drawable) {
        glUseProgram(program_);
        // The shader computes position * scale - 1, so points 0 to width map to -1 to 1: in a
        // viewport 800 wide, x = 400 gives 400 * 2 / 800 - 1 = 0, the centre.
        glUniform2f(uScale_, 2.0f / viewport.width, 2.0f / viewport.height);
        glUniform1i(uTexture_, 0);
        glActiveTexture(GL_TEXTURE0);
        if (!whole) keepResident(list, viewport);
    }
    // A quad that reaches two rectangles is staged and drawn once in each. Each pass clears its
    // own rectangle first, so blended quads there start from the clear colour and not from the old
    // frame.
    for (const PixelRect& clip : clips) {
        scissor(whole ? nullptr : &clip);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!drawable) continue;
        stage(list, viewport, clip, !whole);
        plan(viewport, lastWidth_, lastHeight_, clip);
        submit(clip, !whole);
    }

    // Leaves scissoring off for whoever uses the context next, whatever the last run needed.
    scissor(nullptr);
    if (drawable) {
        glDisableVertexAttribArray(kPosition);
        glDisableVertexAttribArray(kTexcoord);
        glDisableVertexAttribArray(kColour);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        glEnable(GL_BLEND);  // blending stays on after a frame, as it always did
    }
    // Must follow all the passes, since textures used by a later pass are stamped only when that
    // pass is staged.
    evictStale();
    stats_.texturesResident = static_cast<uint32_t>(textures_.size());
}

// Null means no scissor. Rectangles are half open, so the size is x1 - x0 by y1 - y0, with y
// counted from the bottom as GL does.
void GlesRenderer::scissor(const PixelRect* rect) {
    if (!rect) {
        if (scissorOn_) glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        return;
    }
    if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
    // The remembered rectangle is trusted only while scissoring is on; turning it on sends the
    // rectangle again.
    if (!scissorOn_ || !(scissorRect_ == *rect))
        glScissor(rect->x0, rect->y0, rect->x1 - rect->x0, rect->y1 - rect->y0);
    scissorOn_ = true;
    scissorRect_ = *rect;
}

// Draws what plan left in runs_, from vertices uploaded once for the pass. Texture, mode and
// scissor change only where neighbouring runs differ.
void GlesRenderer::submit(const PixelRect& clip, bool clipped) {
    if (staged_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staged_.size() * sizeof(Vertex)),
                 staged_.data(), GL_STREAM_DRAW);
    // The index buffer must cover the longest run before any draw reads it; ensureIndices caps the
    // figure at one draw's worth.
    uint32_t largest = 0;
    for (const Run& r : runs_)
        largest = std::max(largest, r.quadCount);
    ensureIndices(largest);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexcoord);
    glEnableVertexAttribArray(kColour);

    unsigned boundTexture = ~0u;
    // Matches no mode, so the first run always sets the blend state. This matters because draw()
    // turns blending on at the end of a frame without going through setMode.
    boundMode_ = -1;
    for (const Run& run : runs_) {
        if (run.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            boundTexture = run.texture;
        }
        setMode(run.mode);
        if (run.pieceCount) {
            // The pieces lie inside the clip.
            pointAttributes(static_cast<size_t>(run.firstQuad) * 4);
            // Every piece draws the same whole quad, the first six indices, under a different
            // scissor. The geometry is unchanged, so texture coordinates and edges match those of
            // an undivided quad. It counts as one quad however many draws it takes.
            for (uint32_t k = 0; k < run.pieceCount; ++k) {
                scissor(&pieces_[run.firstPiece + k]);
                glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
                ++stats_.drawCalls;
            }
            stats_.quads += 1;
            if (run.mode == Mode::Opaque) stats_.opaqueQuads += 1;
            continue;
        }
        scissor(clipped ? &clip : nullptr);
        // A run of 20000 quads goes out as 16384 and then 3616, the second draw with its attribute
        // pointers moved on by 16384 * 4 vertices.
        for (uint32_t done = 0; done < run.quadCount; done += kMaxQuadsPerDraw) {
            const uint32_t n = std::min(run.quadCount - done, kMaxQuadsPerDraw);
            pointAttributes(static_cast<size_t>(run.firstQuad + done) * 4);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
            ++stats_.drawCalls;
            stats_.quads += n;
            if (run.mode == Mode::Opaque) stats_.opaqueQuads += n;
        }
    }
}

// Restamps textures whose quads are on screen but outside the damage; otherwise evictStale could
// delete them for budget or age although the frame still shows them. It uses find, so it neither
// creates entries nor uploads anything.
void GlesRenderer::keepResident(const DrawList& list, Size viewport) {
    const auto& vertices = list.vertices();
    const size_t totalQuads = vertices.size() / 4;
    for (const DrawBatch& batch : list.batches()) {
        if (!batch.texture || batch.quadCount == 0 || batch.firstQuad >= totalQuads) continue;
        const auto found = textures_.find(batch.texture->id());
        // Skips pictures already stamped this frame, so one shared by many batches is settled by
        // its first visible quad.
        if (found == textures_.end() || found->second.lastFrame == frame_) continue;
        const uint32_t quads =
            static_cast<uint32_t>(std::min<size_t>(batch.quadCount, totalQuads - batch.firstQuad));
        const Vertex* first = &vertices[static_cast<size_t>(batch.firstQuad) * 4];
        for (uint32_t q = 0; q < quads; ++q) {
            if (!outside(first + q * 4, viewport.width, viewport.height)) {
                found->second.lastFrame = frame_;
                break;
            }
        }
    }
}

// Fills staged_ and quads_ in step: quads_[i] describes the four vertices from staged_[4 * i]. The
// later steps index both by the same number, so neither may be filtered alone.
void GlesRenderer::stage(const DrawList& list, Size viewport, const PixelRect& clip, bool clipped) {
    staged_.clear();
    quads_.clear();
    const auto& vertices = list.vertices();
    const size_t totalQuads = vertices.size() / 4;
    const float sx = static_cast<float>(lastWidth_) / viewport.width;
    const float sy = static_cast<float>(lastHeight_) / viewport.height;
    // Whether a quad has pixels to draw in this pass.
    const auto shown = [&](const Vertex* v) {
        // A partial pass tests the quad's pixels against the clip; a whole frame tests its bounds
        // in points against the viewport, and only when culling is on.
        if (clipped) return quadPixels(v, sx, sy, lastWidth_, lastHeight_).intersects(clip);
        return !options_.cullOffscreen || !outside(v, viewport.width, viewport.height);
    };
    for (const DrawBatch& batch : list.batches()) {
        if (batch.quadCount == 0 || batch.firstQuad >= totalQuads) continue;
        // Batch ranges are cut to the vertices that exist: with 12 quads in the list, a batch of 8
        // starting at quad 10 yields 2.
        const uint32_t quads =
            static_cast<uint32_t>(std::min<size_t>(batch.quadCount, totalQuads - batch.firstQuad));
        const Vertex* first = &vertices[static_cast<size_t>(batch.firstQuad) * 4];
        if (options_.cullOffscreen || clipped) {
            // A batch with nothing to show is not even uploaded (nor decoded).
            uint32_t count = 0;
            for (uint32_t q = 0; q < quads; ++q)
                count += shown(first + q * 4);
            // Counted for whole frames only, since in a partial pass a quad left out may still be
            // on screen.
            if (!clipped) stats_.culledQuads += quads - count;
            if (count == 0) continue;
        }
        // The upload happens here, after the visibility count, and a name of 0 drops the whole
        // batch.
        const unsigned name = textureFor(batch.texture);
        if (!name) continue;
        // The white texture of solid quads is opaque.
        const bool pictureOpaque = !batch.texture || batch.texture->opaque();
        for (uint32_t q = 0; q < quads; ++q) {
            const Vertex* v = first + q * 4;
            if ((options_.cullOffscreen || clipped) && !shown(v)) continue;
            Mode mode = Mode::Alpha;
            // Additive is decided first because such a quad adds to what lies beneath it, so it
            // can never replace it, even when its picture is fully opaque.
            if (batch.blend == Blend::Additive) {
                mode = Mode::Additive;
            } else if (options_.opaqueWithoutBlending && pictureOpaque && cornersOpaque(v)) {
                mode = Mode::Opaque;
            }
            quads_.push_back(StagedQuad{name, mode, batch.texture});
            staged_.insert(staged_.end(), v, v + 4);
        }
    }
}

// Works in two passes over the staged quads: the first collects the large opaque rectangles, the
// second cuts each large quad around those drawn after it. Quads below the size limit skip the
// cutting.
void GlesRenderer::plan(Size viewport, int pixelWidth, int pixelHeight, const PixelRect& clip) {
    runs_.clear();
    pieces_.clear();
    occluders_.clear();
    const float sx = static_cast<float>(pixelWidth) / viewport.width;
    const float sy = static_cast<float>(pixelHeight) / viewport.height;
    // Only large pictures are worth the pieces: an occluder or a quad drawn around one covers a
    // 256th of the frame at least.
    const int64_t large =
        std::max<int64_t>(1, static_cast<int64_t>(pixelWidth) * pixelHeight / 256);
    constexpr size_t kMaxPieces = 12;
    const uint32_t count = static_cast<uint32_t>(quads_.size());
    if (options_.skipHidden) {
        for (uint32_t i = 0; i < count; ++i) {
            // An additive quad lets what is beneath show through. Alpha quads are still asked,
            // since a picture with soft edges can have an opaque middle.
            if (quads_[i].mode == Mode::Additive) continue;
            const PixelRect r =
                opaqueInPixels(&staged_[static_cast<size_t>(i) * 4], quads_[i].picture, sx, sy);
            if (r.area() >= large) occluders_.emplace_back(i, r);
        }
    }
    // The largest first: they hide the most for the pieces they cost.
    std::stable_sort(occluders_.begin(), occluders_.end(), [](const auto& a, const auto& b) {
        return a.second.area() > b.second.area();
    });
    for (uint32_t i = 0; i < count; ++i) {
        const StagedQuad& q = quads_[i];
        const size_t firstPiece = pieces_.size();
        bool whole = true;
        if (options_.skipHidden) {
            const Vertex* v = &staged_[static_cast<size_t>(i) * 4];
            // Cutting to the clip here is what lets submit scissor to a piece alone, without
            // intersecting it with the clip again.
            const PixelRect bounds =
                intersect(boundsInPixels(v, sx, sy, pixelWidth, pixelHeight), clip);
            if (bounds.area() >= large) {
                // Only the part of a picture with ink can change pixels.
                const PixelRect inked = inkInPixels(v, q.picture, sx, sy, bounds);
                // While whole stays true the quad needs no piece of its own. The inked rectangle
                // is added anyway as the starting piece for the cuts below, and is taken back if
                // none of them applies.
                whole = inked == bounds;
                if (!inked.empty()) pieces_.push_back(inked);
                for (const auto& [index, hole] : occluders_) {
                    // An occluder drawn before this quad hides nothing of it.
                    if (index <= i || pieces_.size() == firstPiece) continue;
                    bool touched = false;
                    for (size_t p = firstPiece; p < pieces_.size() && !touched; ++p)
                        touched = pieces_[p].intersects(hole);
                    if (!touched) continue;
                    // The cut is built in scratch_ so that a result with too many pieces can be
                    // dropped, leaving the current pieces as they were.
                    scratch_.clear();
                    for (size_t p = firstPiece; p < pieces_.size(); ++p)
                        subtractRect(pieces_[p], hole, scratch_);
                    // Too many pieces cost more draws than they save: this hole stays drawn
                    // over, and what is kept still covers every pixel that shows.
                    if (scratch_.size() > kMaxPieces) continue;
                    pieces_.resize(firstPiece);
                    pieces_.insert(pieces_.end(), scratch_.begin(), scratch_.end());
                    whole = false;
                    // An empty result means the quad is completely covered, so further occluders
                    // cannot change it.
                    if (scratch_.empty()) break;
                }
                if (whole) pieces_.resize(firstPiece);
            }
        }
        if (!whole) {
            const uint32_t n = static_cast<uint32_t>(pieces_.size() - firstPiece);
            if (n == 0) {
                ++stats_.hiddenQuads;
            } else {
                ++stats_.splitQuads;
                // A cut quad gets a run to itself, pointing at its n entries in pieces_ from
                // firstPiece.
                runs_.push_back(Run{q.texture, q.mode, i, 1, static_cast<uint32_t>(firstPiece), n});
            }
            continue;
        }
        if (runs_.empty() || runs_.back().pieceCount || runs_.back().texture != q.texture ||
            runs_.back().mode != q.mode)
            runs_.push_back(Run{q.texture, q.mode, i, 0, 0, 0});
        ++runs_.back().quadCount;
    }
}

void GlesRenderer::setMode(Mode mode) {
    // Relies on boundMode_ matching the real blend state, which holds within one submit because
    // nothing else there touches blending.
    if (static_cast<int>(mode) == boundMode_) return;
    boundMode_ = static_cast<int>(mode);
    if (mode == Mode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // The destination alpha is kept opaque in both modes (ONE, ONE_MINUS_SRC_ALPHA); with plain
    // glBlendFunc a read-back frame comes out translucent.
    if (mode == Mode::Additive) {
        // Additive keeps the full destination colour and adds the source scaled by its alpha; the
        // alpha mode below also scales the destination down by the rest.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Deletes by age first, then by budget, and records the bytes that remain. An entry stamped in the
// current frame survives both, so one frame's pictures may exceed the budget.
void GlesRenderer::evictStale() {
    size_t bytes = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // With a limit of 60, a texture last drawn in frame 100 is still kept after frame 160 and
        // goes after frame 161. A limit of 0 turns this test off.
        if (evictAfter_ && frame_ - it->second.lastFrame > evictAfter_) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            bytes += it->second.bytes;
            ++it;
        }
    }
    if (bytes > budget_) {
        // Over the budget: the least recently drawn go first, never one this frame drew.
        std::vector<std::pair<uint64_t, uint64_t>> idle;  // last frame drawn, id
        for (const auto& [id, entry] : textures_) {
            if (entry.lastFrame != frame_ && entry.bytes) idle.emplace_back(entry.lastFrame, id);
        }
        // Pairs sort by frame first and then by id, so ties are settled the same way each time.
        std::sort(idle.begin(), idle.end());
        for (const auto& [last, id] : idle) {
            // Stops as soon as the total fits: with 70 MiB held, a 64 MiB budget and 4 MiB
            // textures, two go, leaving 66 and then 62.
            if (bytes <= budget_) break;
            GpuTexture& entry = textures_[id];
            if (entry.name) glDeleteTextures(1, &entry.name);
            bytes -= entry.bytes;
            textures_.erase(id);
        }
    }
    stats_.textureBytes = bytes;
}

// Needs the context that owns the names to be current. The white texture is not in this map, so
// solid quads keep working afterwards.
void GlesRenderer::purgeTextures() {
    for (auto& [id, entry] : textures_) {
        if (entry.name) glDeleteTextures(1, &entry.name);
    }
    textures_.clear();
}

Image readFramebuffer(int width, int height) {
    Image image;
    // Covers readPixels before any frame has been drawn, when the stored size is still 0 x 0: the
    // result is an empty image and GL is not called.
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * height);
    // Rows are packed without padding, which the row size used in the copy below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // Flips the rows: with a height of 3, output row 0 comes from row 2 of the read buffer and row
    // 2 from row 0.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&image.rgba[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    }
    return image;
}

Image GlesRenderer::readPixels() const {
    // Reads whichever framebuffer is bound now, so the one last rendered to must still be bound
    // and hold its contents.
    return readFramebuffer(lastWidth_, lastHeight_);
}

}  // namespace engine
