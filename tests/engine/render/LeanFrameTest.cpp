// What the renderer leaves out of a frame (quads wholly off screen, blending of opaque quads)
// changes no byte of it: every frame is drawn with each option on and off and the read-back
// framebuffers are compared with the full path's (everything submitted, everything blended).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/MemoryPictures.h"
#include "tests/engine/render/RenderSupport.h"
#include "tests/support/TestHost.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

const RenderOptions kFull{false, false, false};
const RenderOptions kLean{};

// Colours that change from pixel to pixel, so a sampling or blending difference shows.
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

class LeanFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char templ[] = "/tmp/kd-lean-frame-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        assets_ = templ;
        auto pictures = std::make_unique<MemoryPictures>();
        pictures_ = pictures.get();
        add("back.png", gradient(32, 40, 1, false));
        add("opaque.png", gradient(24, 16, 2, false));
        add("glass.png", gradient(24, 24, 3, true));
        // Opaque but for one pixel: the picture as a whole must be blended.
        Image holed = gradient(20, 20, 4, false);
        holed.pixel(9, 9)[3] = 0;
        add("holed.png", holed);
        add("spark.png", gradient(8, 8, 5, false));
        // An opaque middle inside a rim that fades out, as the bed and the blanket have.
        Image framed = gradient(30, 26, 6, false);
        for (int y = 0; y < framed.height; ++y) {
            for (int x = 0; x < framed.width; ++x) {
                const int rim = std::min({x, y, framed.width - 1 - x, framed.height - 1 - y});
                if (rim < 4) framed.pixel(x, y)[3] = static_cast<uint8_t>(rim * 60);
            }
        }
        add("framed.png", framed);
        // Ink in the middle of clear margins, as the patient has.
        Image inked = gradient(40, 30, 7, true);
        for (int y = 0; y < inked.height; ++y) {
            for (int x = 0; x < inked.width; ++x) {
                if (x < 9 || x > 31 || y < 6 || y > 21) inked.pixel(x, y)[3] = 0;
            }
        }
        add("inked.png", inked);
        std::ofstream(assets_ / "sparks.plist") << R"(<plist version="1.0"><dict>
<key>duration</key><real>-1</real><key>maxParticles</key><integer>30</integer>
<key>particleLifespan</key><real>1</real><key>angleVariance</key><real>180</real>
<key>speed</key><real>60</real><key>startParticleSize</key><real>12</real>
<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>1</real>
<key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>spark.png</string></dict></plist>)";

        std::string error;
        context_ = OffscreenContext::create(kWidth, kHeight, &error);
        ASSERT_NE(context_, nullptr) << error;
        renderer_ = std::make_unique<GlesRenderer>();
        testhost::Options options;
        options.window = {kWidth, kHeight};
        options.assetsDir = assets_.string();
        options.codec = std::move(pictures);
        options.quiet = true;
        host_ = std::make_unique<testhost::TestHost>(std::move(options));
    }
    void TearDown() override {
        host_.reset();
        renderer_.reset();
        context_.reset();
        fs::remove_all(assets_);
    }
    void add(const std::string& name, const Image& image) {
        ASSERT_TRUE(pictures_->add((assets_ / name).string(), image));
    }
    Sprite* sprite(Node* parent, const char* file, Vec2 at, float rotation = 0, float sx = 1,
                   float sy = 1) {
        Sprite* s = Sprite::create(host_->engine(), file);
        EXPECT_NE(s, nullptr) << file;
        if (!s) return nullptr;
        s->setPosition(at.x, at.y);
        s->setRotation(rotation);
        s->setScale(sx, sy);
        parent->addChild(s);
        return s;
    }
    Image draw(const DrawList& list, RenderOptions options) {
        renderer_->setOptions(options);
        renderer_->render(list, host_->window(), {0, 0, 0, 255});
        return renderer_->readPixels();
    }
    // Draws the list every way; each must give the full path's bytes. Returns the lean stats.
    RenderStats expectSameBytes(const DrawList& list) {
        const Image full = draw(list, kFull);
        EXPECT_EQ(renderer_->stats().culledQuads, 0u);
        EXPECT_EQ(renderer_->stats().opaqueQuads, 0u);
        const RenderOptions ways[] = {
            {true, false, false}, {false, true, false}, {false, false, true}, kLean};
        RenderStats lean;
        for (const RenderOptions& way : ways) {
            const Image image = draw(list, way);
            EXPECT_TRUE(image.rgba == full.rgba)
                << "cull " << way.cullOffscreen << ", opaque " << way.opaqueWithoutBlending
                << ", hidden " << way.skipHidden;
            lean = renderer_->stats();
        }
        return lean;
    }

    fs::path assets_;
    MemoryPictures* pictures_ = nullptr;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<GlesRenderer> renderer_;
    std::unique_ptr<testhost::TestHost> host_;
};

TEST_F(LeanFrameTest, ASceneTreeGivesTheFullPathsBytes) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    // A background stretched over the window, non-uniformly, and the pictures above it.
    sprite(layer, "back.png", {kWidth / 2.0f, kHeight / 2.0f}, 0, kWidth / 32.0f, kHeight / 40.0f);
    sprite(layer, "opaque.png", {-60, 60});                 // left of the window
    sprite(layer, "glass.png", {80, 300}, 30);              // above it
    sprite(layer, "opaque.png", {kWidth + 12.0f, 30});      // right, its edge on the border
    sprite(layer, "opaque.png", {kWidth - 3.0f, 90}, 35);   // partly visible, turned
    sprite(layer, "opaque.png", {50, 40}, 45, 1.7f, 0.6f);  // turned, scaled unevenly
    sprite(layer, "opaque.png", {110, 40}, 0, 2.5f, 2.5f);  // scaled up
    sprite(layer, "glass.png", {40, 90}, -20, 1.3f, 1.3f);  // translucent picture
    sprite(layer, "holed.png", {120, 70}, 10);              // one transparent pixel
    sprite(layer, "framed.png", {100, 75}, 0, 1.6f, 1.3f);  // hides what is under its middle
    Sprite* faded = sprite(layer, "opaque.png", {80, 60}, 15, 1.5f, 1.5f);
    faded->setOpacity(128);  // an opaque picture on a translucent node
    Sprite* tinted = sprite(layer, "opaque.png", {30, 20}, 0, 1.2f, 1.2f);
    tinted->setColor({200, 120, 40});  // a tint keeps it opaque
    // A parent off screen whose child is on it: the child's own bounds count.
    Node* away = Node::create();
    away->setPosition(-200, -200);
    layer->addChild(away);
    sprite(away, "opaque.png", {300, 300}, 60);
    sprite(away, "opaque.png", {100, 100});  // and one that stays off screen with it
    ParticleSystem* sparks = ParticleSystem::create(host_->engine(), "sparks.plist");
    ASSERT_NE(sparks, nullptr);
    sparks->setPosition(150, 110);  // additive, by the corner: some particles leave the window
    layer->addChild(sparks);
    host_->run(scene);

    DrawList list;
    for (int frame = 0; frame < 4; ++frame) {
        host_->frames(10);
        host_->engine().buildDrawList(list);
        SCOPED_TRACE(frame);
        const RenderStats lean = expectSameBytes(list);
        // The frame did leave work out: the four pictures off screen (and sparks that left),
        // and the blending of the opaque ones: the background, three opaque pictures, the
        // tinted one and the child of the parent away.
        EXPECT_GE(lean.culledQuads, 4u);
        EXPECT_EQ(lean.opaqueQuads, 6u);
        // And the background is drawn around what the upright opaque pictures hide.
        EXPECT_GE(lean.splitQuads, 1u);
    }
}

TEST_F(LeanFrameTest, PicturesOfTwiceTheTexelsKeepTheirPointsAndHideOnlyWhatTheyHide) {
    // Variants at twice the density: the opaque middle and the ink of each are counted in their
    // own texels, so what is left out under them is what the base pictures would leave out.
    Image framed2x = gradient(60, 52, 8, false);
    for (int y = 0; y < framed2x.height; ++y) {
        for (int x = 0; x < framed2x.width; ++x) {
            const int rim = std::min({x, y, framed2x.width - 1 - x, framed2x.height - 1 - y});
            if (rim < 8) framed2x.pixel(x, y)[3] = static_cast<uint8_t>(rim * 30);
        }
    }
    fs::create_directories(assets_ / "2x");
    add("2x/framed.png", framed2x);
    Image inked2x = gradient(80, 60, 9, true);
    for (int y = 0; y < inked2x.height; ++y) {
        for (int x = 0; x < inked2x.width; ++x) {
            if (x < 18 || x > 63 || y < 12 || y > 43) inked2x.pixel(x, y)[3] = 0;
        }
    }
    add("2x/inked.png", inked2x);
    // Texels a pixel each: the quad shows every texel of the picture as it is.
    Image exact = gradient(16, 12, 10, false);
    add("exact.png", gradient(8, 6, 11, false));
    add("2x/exact.png", exact);
    std::ofstream(assets_ / "variants.json")
        << R"({"densities": [{"folder": "2x", "scale": 2, "minWidth": 100}]})";
    host_->engine().textures()->setWindow({kWidth, kHeight}, 1);

    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    sprite(layer, "back.png", {kWidth / 2.0f, kHeight / 2.0f}, 0, kWidth / 32.0f, kHeight / 40.0f);
    Sprite* framed = sprite(layer, "framed.png", {60, 60}, 0, 1.6f, 1.3f);
    Sprite* inked = sprite(layer, "inked.png", {110, 45});
    sprite(layer, "framed.png", {120, 90}, 25);  // turned: hides nothing
    Sprite* exactSprite = sprite(layer, "exact.png", {24, 100}, 0, 2, 2);
    ASSERT_TRUE(framed && inked && exactSprite);
    EXPECT_EQ(framed->contentSize(), Size(30, 26));
    EXPECT_EQ(inked->contentSize(), Size(40, 30));
    EXPECT_EQ(exactSprite->texture()->file(), "2x/exact.png");
    host_->run(scene);

    DrawList list;
    host_->frames(1);
    host_->engine().buildDrawList(list);
    const RenderStats lean = expectSameBytes(list);
    EXPECT_GE(lean.splitQuads, 1u);  // the background is drawn around the framed middle
    const Image image = draw(list, kLean);
    // The sprite covers pixels x 16..31 and y 94..105 (y up); the picture's top row is y 105.
    for (int y = 0; y < exact.height; ++y) {
        for (int x = 0; x < exact.width; ++x) {
            const uint8_t* p = exact.pixel(x, y);
            ASSERT_EQ(at(image, 16 + x, 105 - y), (Rgba{p[0], p[1], p[2], 255})) << x << "," << y;
        }
    }
}

TEST_F(LeanFrameTest, QuadsAtTheEdgesAreCulledOnlyWhenTheyCoverNoPixel) {
    auto texture = host_->engine().textures()->load("opaque.png");
    ASSERT_NE(texture, nullptr);
    const float w = kWidth, h = kHeight;
    struct Case {
        const char* what;
        Rect rect;
        float rotation;
        bool culled;
    };
    const Case cases[] = {
        {"touching the left edge", Rect(-20, 10, 20, 20), 0, true},
        {"touching the right edge", Rect(w, 10, 20, 20), 0, true},
        {"touching the bottom edge", Rect(10, -20, 20, 20), 0, true},
        {"touching the top edge", Rect(10, h, 20, 20), 0, true},
        {"far beyond a corner", Rect(-500, -500, 40, 40), 0, true},
        {"over the left edge by 0.6", Rect(-19.4f, 10, 20, 20), 0, false},
        {"over the top edge by 0.6", Rect(10, h - 0.6f, 20, 20), 0, false},
        {"larger than the window", Rect(-50, -50, w + 100, h + 100), 0, false},
        // Its bounds reach into the window though the quad does not: drawn, covering nothing.
        {"turned by a corner", Rect(w + 2, h - 14, 20, 20), 45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        addRect(list, nullptr, Rect(0, 0, w, h), Color4{20, 40, 60, 255});
        const Affine at = translate(c.rect.origin.x + c.rect.size.width / 2,
                                    c.rect.origin.y + c.rect.size.height / 2) *
                          rotate(c.rotation) *
                          translate(-c.rect.size.width / 2, -c.rect.size.height / 2);
        addRect(list, texture.get(), at, c.rect.size.width, c.rect.size.height,
                Color4{255, 255, 255, 255});
        addRect(list, texture.get(), at, c.rect.size.width, c.rect.size.height,
                Color4{255, 255, 255, 100});  // and a translucent copy
        const RenderStats lean = expectSameBytes(list);
        EXPECT_EQ(lean.culledQuads, c.culled ? 2u : 0u);
    }
}

TEST_F(LeanFrameTest, SolidQuadsAreOpaqueOnlyAtFullAlpha) {
    // The fade of a scene change is a solid quad over everything.
    auto glass = host_->engine().textures()->load("glass.png");
    ASSERT_NE(glass, nullptr);
    for (int alpha : {0, 1, 128, 254, 255}) {
        SCOPED_TRACE(alpha);
        DrawList list;
        addRect(list, glass.get(), Rect(0, 0, kWidth, kHeight), Color4{255, 255, 255, 255});
        addRect(list, nullptr, Rect(0, 0, kWidth, kHeight),
                Color4{250, 250, 250, static_cast<uint8_t>(alpha)});
        const RenderStats lean = expectSameBytes(list);
        EXPECT_EQ(lean.opaqueQuads, alpha == 255 ? 1u : 0u);
        // Under a fade at full alpha nothing shows: the picture is not drawn at all.
        EXPECT_EQ(lean.hiddenQuads, alpha == 255 ? 1u : 0u);
        // The batch boundary at the blend change keeps the order: the fade is on top.
        const Image image = draw(list, kLean);
        if (alpha == 255) {
            EXPECT_EQ(at(image, 10, 10), (Rgba{250, 250, 250, 255}));
        }
    }
}

TEST_F(LeanFrameTest, PicturesPlacedAnyHowHideOnlyWhatTheyCover) {
    // Upright and flipped pictures with opaque middles or clear margins at uneven scales and
    // fractional places, over a background and each other: the rounding at every edge of what
    // they hide, and of where they have ink, is met.
    auto back = host_->engine().textures()->load("back.png");
    auto framed = host_->engine().textures()->load("framed.png");
    auto holed = host_->engine().textures()->load("holed.png");
    auto inked = host_->engine().textures()->load("inked.png");
    ASSERT_TRUE(back && framed && holed && inked);
    uint32_t state = 12345;
    auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1 << 24);
    };
    uint32_t split = 0, hidden = 0;
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        DrawList list;
        addRect(list, back.get(), Rect(0, 0, kWidth, kHeight), Color4{255, 255, 255, 255});
        for (int i = 0; i < 6; ++i) {
            Texture* const pictures[] = {framed.get(), inked.get(), holed.get()};
            Texture* t = pictures[i % 3];
            const float w = next(20, 140), h = next(16, 110);
            const float x = next(-20, kWidth - 10), y = next(-20, kHeight - 10);
            const bool flip = i % 2 == 1;
            const Affine at = translate(flip ? x + w : x, y) * scale(flip ? -1.0f : 1.0f, 1.0f);
            addRect(list, t, at, w, h, Color4{255, 255, 255, 255});
        }
        const RenderStats lean = expectSameBytes(list);
        split += lean.splitQuads;
        hidden += lean.hiddenQuads;
    }
    EXPECT_GT(split, 60u);  // the path was taken, many times over
    EXPECT_GT(hidden, 0u);
}

}  // namespace
}  // namespace engine::test
