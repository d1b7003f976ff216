// A frame redrawn only where it changed gives the bytes of the whole frame drawn anew, frame
// after frame, on every kind of surface: one that keeps its pixels, swap chains of two and three
// buffers (each buffer repaired by the damage since the frame it holds), and one with more
// pixels than the window has points.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/scene/DamageTracker.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/MemoryPictures.h"
#include "tests/engine/render/RenderSupport.h"
#include "tests/support/TestHost.h"

namespace engine::test::partial {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

Image gradient(int w, int h, int seed, bool translucent) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / w + seed * 37);
            p[1] = static_cast<uint8_t>(y * 255 / h + seed * 11);
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) ^ (seed * 29));
            p[3] = translucent ? static_cast<uint8_t>((x + y) * 255 / (w + h)) : 255;
        }
    }
    return image;
}

// A colour buffer of its own in the test's context: one buffer of a surface.
class Buffer {
  public:
    Buffer(int w, int h) : width_(w), height_(h) {
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Whatever the buffer held before: nothing of it may show.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Buffer() {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteTextures(1, &colour_);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    bool complete() const { return complete_; }
    void bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
    Image read() const {
        bind();
        return readFramebuffer(width_, height_);
    }

  private:
    unsigned framebuffer_ = 0, colour_ = 0;
    int width_, height_;
    bool complete_ = false;
};

// A surface of `count` buffers presented in turn: each frame draws into the next one, whose age
// is the number of buffers once each has been drawn (0, unknown, before).
struct Surface {
    const char* what;
    int count;
    int scale;  // pixels per point
    std::vector<std::unique_ptr<Buffer>> buffers;
    DamageTracker damage;
    GlesRenderer renderer;
    int64_t redrawn = 0;  // pixels redrawn over the run
    int frames = 0;

    Surface(const char* w, int n, int s) : what(w), count(n), scale(s) {
        for (int i = 0; i < n; ++i)
            buffers.push_back(std::make_unique<Buffer>(kWidth * s, kHeight * s));
    }
    // Draws the list; returns the frame as the buffer now holds it.
    Image draw(const DrawList& list, Size viewport, Color4 clear) {
        const Buffer& buffer = *buffers[static_cast<size_t>(frames % count)];
        const int age = frames < count ? 0 : count;
        buffer.bind();
        damage.compare(list, viewport, kWidth * scale, kHeight * scale, clear);
        renderer.render(list, viewport, clear, kWidth * scale, kHeight * scale,
                        damage.repairFor(age));
        damage.commit();
        redrawn += renderer.stats().redrawnPixels;
        ++frames;
        return buffer.read();
    }
};

class DamageRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char templ[] = "/tmp/kd-damage-render-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        assets_ = templ;
        auto pictures = std::make_unique<MemoryPictures>();
        pictures_ = pictures.get();
        add("back.png", gradient(32, 40, 1, false));
        add("opaque.png", gradient(24, 16, 2, false));
        add("glass.png", gradient(24, 24, 3, true));
        add("spark.png", gradient(8, 8, 5, false));
        // An opaque middle inside a rim that fades out: it hides what is under its middle.
        Image framed = gradient(30, 26, 6, false);
        for (int y = 0; y < framed.height; ++y) {
            for (int x = 0; x < framed.width; ++x) {
                const int rim = std::min({x, y, framed.width - 1 - x, framed.height - 1 - y});
                if (rim < 4) framed.pixel(x, y)[3] = static_cast<uint8_t>(rim * 60);
            }
        }
        add("framed.png", framed);
        std::ofstream(assets_ / "sparks.plist") << R"(<plist version="1.0"><dict>
<key>duration</key><real>-1</real><key>maxParticles</key><integer>30</integer>
<key>particleLifespan</key><real>1</real><key>angleVariance</key><real>180</real>
<key>speed</key><real>60</real><key>startParticleSize</key><real>12</real>
<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>0.2</real>
<key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>spark.png</string></dict></plist>)";

        std::string error;
        context_ = OffscreenContext::create(kWidth * 2, kHeight * 2, &error);
        ASSERT_NE(context_, nullptr) << error;
        testhost::Options options;
        options.window = {kWidth, kHeight};
        options.assetsDir = assets_.string();
        options.codec = std::move(pictures);
        options.quiet = true;
        host_ = std::make_unique<testhost::TestHost>(std::move(options));
    }
    void TearDown() override {
        host_.reset();
        context_.reset();
        fs::remove_all(assets_);
    }
    void add(const std::string& name, const Image& image) {
        ASSERT_TRUE(pictures_->add((assets_ / name).string(), image));
    }
    Sprite* sprite(Node* parent, const char* file, Vec2 at, int z = 0) {
        Sprite* s = Sprite::create(host_->engine(), file);
        EXPECT_NE(s, nullptr) << file;
        if (!s) return nullptr;
        s->setPosition(at.x, at.y);
        parent->addChild(s, z);
        return s;
    }

    fs::path assets_;
    MemoryPictures* pictures_ = nullptr;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<testhost::TestHost> host_;
};

TEST_F(DamageRenderTest, EveryFrameRedrawnInPartGivesTheWholeFramesBytes) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Sprite* back = sprite(layer, "back.png", {kWidth / 2.0f, kHeight / 2.0f});
    back->setScale(kWidth / 32.0f, kHeight / 40.0f);
    sprite(layer, "glass.png", {20, 100});  // never changes
    Sprite* occluder = sprite(layer, "framed.png", {0, 60}, 2);
    occluder->setScale(1.6f, 1.3f);
    Sprite* turning = sprite(layer, "opaque.png", {60, 40}, 1);
    Sprite* pulsing = sprite(layer, "glass.png", {110, 80}, 1);
    Sprite* blinking = sprite(layer, "opaque.png", {130, 30}, 3);
    Sprite* climbing = sprite(layer, "opaque.png", {90, 60}, 1);  // its order changes
    Sprite* arriving = sprite(layer, "glass.png", {-40, 20}, 1);
    ParticleSystem* sparks = ParticleSystem::create(host_->engine(), "sparks.plist");
    ASSERT_NE(sparks, nullptr);
    sparks->setPosition(140, 100);  // by the corner: some leave the window
    layer->addChild(sparks, 4);
    host_->run(scene);

    std::vector<std::unique_ptr<Surface>> surfaces;
    surfaces.push_back(std::make_unique<Surface>("kept", 1, 1));
    surfaces.push_back(std::make_unique<Surface>("two buffers", 2, 1));
    surfaces.push_back(std::make_unique<Surface>("three buffers", 3, 1));
    surfaces.push_back(std::make_unique<Surface>("kept, twice the pixels", 1, 2));
    surfaces.push_back(std::make_unique<Surface>("two buffers, twice the pixels", 2, 2));
    for (const auto& s : surfaces) {
        for (const auto& b : s->buffers)
            ASSERT_TRUE(b->complete()) << s->what;
    }
    GlesRenderer whole;
    const Buffer reference1(kWidth, kHeight), reference2(kWidth * 2, kHeight * 2);

    DrawList list;
    const int kFrames = 90;
    int t = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        SCOPED_TRACE(frame);
        // Five frames in thirty change nothing at all: no engine frame, nothing moved.
        if (frame % 30 < 25) {
            host_->frame();
            ++t;
        }
        const auto f = static_cast<float>(t);
        occluder->setPosition(f * 2, 60);
        turning->setRotation(f * 7);
        pulsing->setScale(1 + static_cast<float>(t % 20) / 20);
        pulsing->setOpacity(static_cast<uint8_t>(255 - t * 2));
        blinking->setVisible(t % 12 < 6);
        climbing->setZOrder(t % 16 < 8 ? 1 : 3);
        arriving->setPosition(-40 + f, 20);
        host_->engine().buildDrawList(list);
        const Size view = host_->window();
        reference1.bind();
        whole.render(list, view, {0, 0, 0, 255}, kWidth, kHeight);
        const Image full1 = reference1.read();
        reference2.bind();
        whole.render(list, view, {0, 0, 0, 255}, kWidth * 2, kHeight * 2);
        const Image full2 = reference2.read();
        for (const auto& s : surfaces) {
            const Image mine = s->draw(list, view, {0, 0, 0, 255});
            EXPECT_TRUE(mine.rgba == (s->scale == 1 ? full1 : full2).rgba) << s->what;
        }
        list.clear();
    }
    // And it did redraw less than the whole frames.
    for (const auto& s : surfaces) {
        const int64_t all = static_cast<int64_t>(kWidth) * kHeight * s->scale * s->scale * kFrames;
        EXPECT_LT(s->redrawn, all * 3 / 4) << s->what;
    }
}

TEST_F(DamageRenderTest, NoDamageDrawsNothingAndWholeFramesIgnoreTheDamage) {
    auto texture = host_->engine().textures()->load("opaque.png");
    ASSERT_NE(texture, nullptr);
    DrawList list;
    addRect(list, texture.get(), Rect(0, 0, kWidth, kHeight), Color4{255, 255, 255, 255});
    const Buffer buffer(kWidth, kHeight);
    buffer.bind();
    GlesRenderer renderer;
    // An empty damage leaves the buffer as it was (its magenta).
    renderer.render(list, host_->window(), {0, 0, 0, 255}, kWidth, kHeight, DamageRegion{});
    EXPECT_EQ(renderer.stats().redrawnRects, 0u);
    EXPECT_EQ(renderer.stats().drawCalls, 0u);
    EXPECT_EQ(at(buffer.read(), 5, 5), (Rgba{255, 0, 255, 255}));
    // One rectangle: only it is drawn.
    DamageRegion corner;
    corner.add({0, 0, 10, 10});
    buffer.bind();
    renderer.render(list, host_->window(), {0, 0, 0, 255}, kWidth, kHeight, corner);
    EXPECT_EQ(renderer.stats().redrawnPixels, 100);
    Image image = buffer.read();
    EXPECT_NE(at(image, 5, 5), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(at(image, 15, 15), (Rgba{255, 0, 255, 255}));
    // Whole frames asked for: the damage is not looked at.
    RenderOptions options;
    options.redrawDamageOnly = false;
    renderer.setOptions(options);
    buffer.bind();
    renderer.render(list, host_->window(), {0, 0, 0, 255}, kWidth, kHeight, corner);
    EXPECT_EQ(renderer.stats().redrawnPixels, static_cast<int64_t>(kWidth) * kHeight);
    EXPECT_NE(at(buffer.read(), 15, 15), (Rgba{255, 0, 255, 255}));
}

}  // namespace
}  // namespace engine::test::partial
