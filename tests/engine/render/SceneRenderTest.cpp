// Real scenes drawn through Engine::buildDrawList and the GLES2 renderer on the offscreen
// context: colours at pixels computed from the nodes' geometry.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderSupport.h"
#include "tests/support/Fonts.h"
#include "tests/support/Png.h"
#include "tests/support/TestHost.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// The tests expect this colour wherever no quad was drawn, so they rely on the engine's clear
// colour being opaque black.
constexpr Rgba kBlackPixel{0, 0, 0, 255};

// A failed write marks the test as failed, but the fatal assertion returns only from this helper:
// SetUp goes on to its next step.
void writePicture(const fs::path& path, const Image& image) {
    ASSERT_TRUE(testhost::writePng(path.string(), image.width, image.height, image.rgba));
}

// Every test gets its own folder of pictures, GL context, renderer and host. A test fills the
// layer from runScene(), steps the host so that the engine runs, then calls frame() to draw the
// tree and read the pixels back; renderer_->stats() afterwards describes that last drawing.
class SceneRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array; after the call it
        // holds the path of the new folder.
        char templ[] = "/tmp/kd-render-scene-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        assets_ = templ;
        writePicture(assets_ / "red.png", solid(20, 20, {255, 0, 0, 255}));
        // White, so that a sprite's tint comes out as the tint itself: {0, 0, 255} reads back as
        // pure blue.
        writePicture(assets_ / "white.png", solid(20, 20, {255, 255, 255, 255}));
        writePicture(assets_ / "bar.png", solid(40, 10, {0, 0, 255, 255}));
        writePicture(assets_ / "dot.png", solid(4, 4, {255, 255, 255, 255}));
        // 10 x 10: left half red, right half green.
        writePicture(assets_ / "halves.png", quadrants(5, {255, 0, 0, 255}, {0, 255, 0, 255},
                                                       {255, 0, 0, 255}, {0, 255, 0, 255}));

        std::string error;
        context_ = OffscreenContext::create(128, 128, &error);
        ASSERT_NE(context_, nullptr) << error;
        renderer_ = std::make_unique<GlesRenderer>();

        testhost::Options options;
        // The same size as the offscreen context, so one window unit is one pixel and at() can be
        // given node coordinates directly.
        options.window = {128, 128};
        options.assetsDir = assets_.string();
        options.codec = std::make_unique<PngCodec>();
        options.text = std::make_unique<SdlTextRasterizer>(testhost::fontsIn(KD_TEST_ASSETS_DIR));
        options.quiet = true;
        host_ = std::make_unique<testhost::TestHost>(std::move(options));
    }
    void TearDown() override {
        // The reverse of creation: the host and the renderer go while the context still exists,
        // since GL objects can only be released in a live context. This also runs when an
        // assertion stopped SetUp early; resetting a pointer that is still null does nothing.
        host_.reset();
        renderer_.reset();
        context_.reset();
        fs::remove_all(assets_);
    }

    // A scene with one layer, run at once.
    Layer* runScene() {
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        host_->run(scene);
        return layer;
    }

    // Draws the tree as it stands without stepping the host, so time does not pass here and two
    // calls in a row show the same moment. A fresh list each time keeps quads of an earlier
    // drawing out.
    Image frame() {
        DrawList list;
        host_->engine().buildDrawList(list);
        renderer_->render(list, host_->window(), host_->engine().clearColor());
        return renderer_->readPixels();
    }

    fs::path assets_;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<GlesRenderer> renderer_;
    std::unique_ptr<testhost::TestHost> host_;
};

TEST_F(SceneRenderTest, RotatedScaledChildOfANonUniformlyScaledParent) {
    Layer* layer = runScene();
    Node* parent = Node::create();
    parent->setPosition(64, 64);
    parent->setScale(2, 1);
    layer->addChild(parent);
    Sprite* child = Sprite::create(host_->engine(), "halves.png");
    ASSERT_NE(child, nullptr);
    child->setRotation(90);
    child->setScaleX(2);
    parent->addChild(child);
    host_->frame();

    // The child is 20 x 10 in its own scaled space; turned a quarter clockwise it stands 10 wide
    // and 20 tall, its left (red) half on top; the parent doubles its width: a 20 x 20 square
    // centred at (64, 64), red above green. (Scaling before turning would give 10 x 40.)
    const Image image = frame();
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
    struct Case {
        int x, y;
        Rgba expected;
    };
    // The square spans 54..74 on both axes, so 55 and 73 lie just inside and 51, 52 and 76 just
    // outside. The 10 x 40 shape of the wrong order (x 59..69, y 44..84) would leave the points at
    // x 55 and 73 black and colour those at y 51 and 76. The points keep clear of y 64, where red
    // meets green.
    for (const Case& c :
         {Case{55, 73, red}, Case{73, 73, red}, Case{64, 70, red}, Case{55, 55, green},
          Case{73, 55, green}, Case{64, 58, green}, Case{52, 64, kBlackPixel},
          Case{76, 64, kBlackPixel}, Case{64, 51, kBlackPixel}, Case{64, 76, kBlackPixel}}) {
        EXPECT_EQ(at(image, c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
    }
}

TEST_F(SceneRenderTest, ZOrderDecidesWhatCoversAndOpacityIsTheNodesOwn) {
    Layer* layer = runScene();
    // Red arrives first but has the higher z: it covers blue where they overlap.
    Sprite* red = Sprite::create(host_->engine(), "red.png");
    // Red covers 20..40 on both axes and blue 30..50, so they overlap in 30..40.
    red->setPosition(30, 30);
    layer->addChild(red, 1);
    Sprite* blue = Sprite::create(host_->engine(), "white.png");
    blue->setColor({0, 0, 255});
    blue->setPosition(40, 40);
    layer->addChild(blue, 0);

    // A half-transparent white parent (x 80..100, y 20..40) over a red child of negative z (drawn
    // before it) and under a green child of positive z; neither child inherits the opacity.
    Sprite* parent = Sprite::create(host_->engine(), "white.png");
    parent->setPosition(90, 30);
    parent->setOpacity(128);
    layer->addChild(parent);
    Sprite* below = Sprite::create(host_->engine(), "red.png");
    // A child's position counts from its parent's bottom-left corner, here (80, 20) in the window,
    // which puts this centre at (80, 30).
    below->setPosition(0, 10);  // x 70..90 in the window
    parent->addChild(below, -1);
    Sprite* above = Sprite::create(host_->engine(), "white.png");
    above->setColor({0, 255, 0});
    above->setPosition(20, 10);  // x 90..110
    parent->addChild(above, 1);
    host_->frame();

    const Image image = frame();
    EXPECT_EQ(at(image, 35, 35), (Rgba{255, 0, 0, 255}));  // overlap: red on top
    EXPECT_EQ(at(image, 45, 45), (Rgba{0, 0, 255, 255}));  // blue alone
    EXPECT_EQ(at(image, 25, 25), (Rgba{255, 0, 0, 255}));  // red alone
    // Left of the parent, the child lies on black alone: with an inherited opacity it would read
    // about (128, 0, 0).
    EXPECT_EQ(at(image, 75, 30), (Rgba{255, 0, 0, 255}));  // the child keeps full opacity
    // White at 128/255 over red leaves red at 255 and lifts green and blue to 128; the tolerance
    // of 1 is for rounding.
    EXPECT_TRUE(near(at(image, 85, 30), {255, 128, 128, 255}, 1)) << at(image, 85, 30);
    // Here the green child lies over the parent, and at 105 over black; any inherited opacity
    // would let white or black show through.
    EXPECT_EQ(at(image, 95, 30), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(image, 105, 30), (Rgba{0, 255, 0, 255}));
}

TEST_F(SceneRenderTest, FadeTransitionGoesThroughItsColour) {
    Layer* first = runScene();
    Sprite* red = Sprite::create(host_->engine(), "red.png");
    red->setPosition(64, 64);
    // Stretches the 20-pixel picture to 128, the whole window.
    red->setScale(128 / 20.0f);
    first->addChild(red);
    host_->frame();
    EXPECT_EQ(at(frame(), 64, 64), (Rgba{255, 0, 0, 255}));

    Scene* next = Scene::create();
    Sprite* blue = Sprite::create(host_->engine(), "white.png");
    blue->setColor({0, 0, 255});
    blue->setPosition(64, 64);
    blue->setScale(128 / 20.0f);
    next->addChild(blue);
    host_->engine().replaceScene(next, Transition{1.0, Color3{255, 255, 255}});

    // A quarter in: the outgoing red under white at half strength; halfway: white alone; three
    // quarters: the incoming blue under half white; after the fade: blue.
    host_->advance(0.25);
    // The cover goes from clear to full in half a second, about 510 levels a second, so a
    // tolerance of 12 allows the fade to be some 0.024 s off. The frame() in the message runs only
    // on failure.
    EXPECT_TRUE(near(at(frame(), 64, 64), {255, 128, 128, 255}, 12)) << at(frame(), 64, 64);
    // The outgoing sprite and the cover; the incoming scene is not drawn yet.
    EXPECT_EQ(renderer_->stats().quads, 2u);
    host_->advance(0.25);
    EXPECT_TRUE(near(at(frame(), 10, 120), {255, 255, 255, 255}, 1)) << at(frame(), 10, 120);
    host_->advance(0.25);
    EXPECT_TRUE(near(at(frame(), 64, 64), {128, 128, 255, 255}, 12)) << at(frame(), 64, 64);
    // Brings the total to 1.05 s, past the transition's 1.0, so the cover is gone and one quad is
    // left.
    host_->advance(0.3);
    EXPECT_EQ(at(frame(), 64, 64), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(renderer_->stats().quads, 1u);
}

TEST_F(SceneRenderTest, LabelInkStaysInsideItsBoxInItsColour) {
    Layer* layer = runScene();
    Label* label = Label::create(host_->engine(), "Hi", "bold", 40);
    ASSERT_NE(label, nullptr);
    label->setColor({255, 200, 0});
    label->setPosition(64, 64);
    layer->addChild(label);
    host_->frame();

    const Image image = frame();
    const Rect box = label->boundingBox();
    ASSERT_GT(box.size.width, 20);
    int inside = 0, outside = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Rgba c = at(image, x, y);
            // Whatever is not black counts as ink, including the soft edges of the letters.
            if (c == kBlackPixel) continue;
            // Tests the pixel's centre, as at() defines it. The box is in the layer's space, which
            // matches the window because the layer is not moved.
            if (box.contains({x + 0.5f, y + 0.5f})) {
                ++inside;
                // Blending over black only darkens the tint: at half coverage {255, 200, 0}
                // becomes about (128, 100, 0), so red stays at or above green and blue stays 0.
                EXPECT_GE(c.r, c.g) << x << "," << y;  // tinted, never another hue
                EXPECT_EQ(c.b, 0) << x << "," << y;
            } else {
                ++outside;
            }
        }
    }
    // Without this a label that drew nothing would pass the loop unchecked.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(SceneRenderTest, ProgressBarShowsItsPercentageFromTheLeft) {
    Layer* layer = runScene();
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(host_->engine(), "bar.png"));
    ASSERT_NE(bar, nullptr);
    // A midpoint at x 0 fixes the left end, and the change rate lets only the width follow the
    // percentage: 25% of 40 is 10, so the bar fills x 44..54 at its full height. Hence 53 is blue
    // and 55 black.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    bar->setPosition(64, 100);  // x 44..84, y 95..105
    layer->addChild(bar);
    host_->frame();

    const Rgba blue{0, 0, 255, 255};
    Image image = frame();
    EXPECT_EQ(at(image, 45, 100), blue);
    EXPECT_EQ(at(image, 53, 96), blue);
    EXPECT_EQ(at(image, 55, 100), kBlackPixel);
    EXPECT_EQ(at(image, 80, 100), kBlackPixel);
    // No host step is needed: the next drawing already shows the new percentage.
    bar->setPercentage(100);
    image = frame();
    EXPECT_EQ(at(image, 83, 104), blue);
    EXPECT_EQ(at(image, 85, 100), kBlackPixel);
}

TEST_F(SceneRenderTest, ParticlesAreDrawnAtTheEmitterInOneDrawCall) {
    {
        // The inner block closes the stream, so the whole file is on disk before the particle
        // system reads it.
        std::ofstream plist(assets_ / "spark.plist");
        plist << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>duration</key><real>-1</real>
<key>maxParticles</key><integer>40</integer>
<key>particleLifespan</key><real>1</real>
<key>speed</key><real>0</real>
<key>startParticleSize</key><real>8</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0</real>
<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>
<key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>1</real>
<key>blendFuncDestination</key><integer>1</integer>
<key>textureFileName</key><string>dot.png</string>
</dict></plist>)";
    }
    Layer* layer = runScene();
    ParticleSystem* sparks = ParticleSystem::create(host_->engine(), "spark.plist");
    ASSERT_NE(sparks, nullptr);
    sparks->setPosition(40, 80);
    layer->addChild(sparks);
    host_->advance(0.5);
    ASSERT_GT(sparks->particleCount(), 10u);

    const Image image = frame();
    // With speed 0 the particles pile up on one spot. Adding red to red saturates at 255 and adds
    // nothing to green or blue, so the match is exact however many overlap.
    EXPECT_EQ(at(image, 40, 80), (Rgba{255, 0, 0, 255}));  // additive red over black
    EXPECT_EQ(at(image, 45, 80), kBlackPixel);             // 8 wide: x 36..44
    EXPECT_EQ(at(image, 100, 20), kBlackPixel);
    // The particles share one picture and one blend mode, so a single batch holds them, with one
    // quad for each living particle.
    EXPECT_EQ(renderer_->stats().drawCalls, 1u);
    EXPECT_EQ(renderer_->stats().quads, sparks->particleCount());
}

TEST_F(SceneRenderTest, SpritesOfOnePictureBatchIntoOneDrawCall) {
    Layer* layer = runScene();
    for (int i = 0; i < 60; ++i) {
        Sprite* s =
            Sprite::create(host_->engine(), i >= 30 && i % 2 == 0 ? "white.png" : "red.png");
        // Ten columns and six rows, x 10..109 and y 10..110. At 0.4 a sprite is 8 wide and reaches
        // under 6 from its centre however it is turned, so all 60 stay inside the window.
        s->setPosition(static_cast<float>(10 + (i % 10) * 11),
                       static_cast<float>(10 + i / 10 * 20));
        s->setRotation(i * 7.0f);
        s->setScale(0.4f);
        layer->addChild(s);
    }
    host_->frame();
    // Drawn only for the statistics; the pixels are not looked at. Sprite 30 is white after the
    // red 29, and from there each one differs from the one before, which makes 30 more calls.
    frame();
    // The first 30 share red.png; then the pictures alternate.
    EXPECT_EQ(renderer_->stats().drawCalls, 1u + 30u);
    EXPECT_EQ(renderer_->stats().quads, 60u);
}

}  // namespace
}  // namespace engine::test
