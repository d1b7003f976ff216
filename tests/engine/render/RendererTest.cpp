// The GLES2 renderer on the offscreen context: colours at pixels computed from the geometry,
// blending, texture orientation and caching, batching into draw calls.

#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "tests/engine/render/RenderSupport.h"

namespace engine::test {
namespace {

// Draws hand-built quad lists through the GLES2 renderer and compares the pixels read back, and
// the renderer's counters, with values worked out from the geometry. One 64 x 64 offscreen context
// serves the whole suite, while each test gets a new renderer, so cached textures and counters do
// not carry over from test to test. A test fills a DrawList with addRect, passes it to draw(),
// then looks at the returned image and at stats(), which describe the latest render. Textures are
// held in the list by pointer and have to outlive the draw.
constexpr Color4 kBlack{0, 0, 0, 255};
constexpr Color4 kWhite{255, 255, 255, 255};

// A texture whose pixels cannot be had (an undecodable file).
class BrokenTexture : public Texture {
  public:
    // Name and size are given as for a usable picture, so the quad is built as usual; the null
    // from pixels() is what tells the renderer that there is nothing to upload.
    BrokenTexture() : Texture("broken.png", 8, 8) {}
    const Image* pixels() override { return nullptr; }
};

class RendererTest : public ::testing::Test {
  protected:
    // Creates the context once for the suite. release() hands ownership to the raw static pointer,
    // which TearDownTestSuite deletes; SetUp checks the pointer again before using it.
    static void SetUpTestSuite() {
        std::string error;
        context_ = OffscreenContext::create(64, 64, &error).release();
        ASSERT_NE(context_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(context_, nullptr);
        // GL calls act on the current context, so this has to come before the renderer is built.
        // The resize gives each test the same 64 x 64 target.
        ASSERT_TRUE(context_->makeCurrent());
        ASSERT_TRUE(context_->resize(64, 64));
        renderer_ = std::make_unique<GlesRenderer>();
        ASSERT_TRUE(renderer_->ok());
    }
    // Drops the renderer while the context it was built on still exists; the context goes later,
    // in TearDownTestSuite.
    void TearDown() override { renderer_.reset(); }

    // Renders one frame and reads it back by value, so the image stays valid after further draws.
    // With the default viewport one point is one pixel; a test that needs another framebuffer size
    // calls render() itself.
    Image draw(const DrawList& list, Color4 clear = kBlack, Size viewport = {64, 64}) {
        renderer_->render(list, viewport, clear);
        return renderer_->readPixels();
    }

    // Static because the suite shares it; the renderer below is per test and depends on it.
    static OffscreenContext* context_;
    std::unique_ptr<GlesRenderer> renderer_;
};

OffscreenContext* RendererTest::context_ = nullptr;

TEST_F(RendererTest, SolidQuadCoversExactlyItsPixelsOverTheClearColour) {
    DrawList list;
    addRect(list, nullptr, Rect(8, 16, 24, 32), Color4{200, 40, 10, 255});
    const Image frame = draw(list, Color4{10, 20, 30, 255});
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 64);
    const Rgba quad{200, 40, 10, 255}, clear{10, 20, 30, 255};
    struct Case {
        int x, y;
        Rgba expected;
    };
    // Pixel centres half a pixel inside or outside each edge (x 8..32, y 16..48, y up).
    for (const Case& c : {Case{8, 16, quad}, Case{31, 47, quad}, Case{20, 30, quad},
                          Case{7, 30, clear}, Case{32, 30, clear}, Case{20, 15, clear},
                          Case{20, 48, clear}, Case{0, 63, clear}, Case{63, 0, clear}}) {
        // at() samples pixel centres: (31, 47) means (31.5, 47.5), the last pixel inside the top
        // right corner, while (32, 30) means 32.5, just past the right edge at 32. Exact equality
        // works because the quad is opaque.
        EXPECT_EQ(at(frame, c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
    }
    EXPECT_EQ(renderer_->stats().drawCalls, 1u);
    EXPECT_EQ(renderer_->stats().quads, 1u);
}

TEST_F(RendererTest, PictureRowsGoTopToBottomOnScreenAndInTheReadBack) {
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    ImageTexture texture("blocks", quadrants(4, {255, 0, 0, 255}, {0, 255, 0, 255},
                                             {0, 0, 255, 255}, {255, 255, 255, 255}));
    DrawList list;
    // The 8 x 8 picture is stretched eightfold, so each block covers 32 x 32 window pixels. The
    // probes lie well inside the blocks, where texture filtering cannot mix in a neighbouring
    // colour.
    addRect(list, &texture, Rect(0, 0, 64, 64), kWhite);
    const Image frame = draw(list);
    // at() flips y: window y 56 is image row 64 - 1 - 56 = 7, near the top, where the picture's
    // first rows must land.
    EXPECT_EQ(at(frame, 8, 56), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 56, 56), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(frame, 8, 8), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(frame, 56, 8), (Rgba{255, 255, 255, 255}));
    // The read-back image's first row is the top of the window.
    EXPECT_EQ(frame.pixel(8, 0)[0], 255);
    EXPECT_EQ(frame.pixel(8, 0)[2], 0);
}

TEST_F(RendererTest, VertexColourTintsAndOpacityBlendsWithAnOpaqueResult) {
    ImageTexture texture("white", solid(4, 4, {255, 255, 255, 255}));
    DrawList list;
    addRect(list, &texture, Rect(0, 0, 32, 64), Color4{255, 128, 0, 255});    // tint
    addRect(list, nullptr, Rect(32, 0, 32, 64), Color4{255, 255, 255, 128});  // half opacity
    // Covers x 32..48 on top of the half-opaque white. Its blue would show there if the colour
    // were added without being weighted by its zero alpha, so the probes at x 40 and x 56 must
    // agree.
    addRect(list, nullptr, Rect(32, 0, 16, 64), Color4{0, 0, 255, 0});        // invisible
    const Image frame = draw(list, Color4{0, 0, 0, 255});
    EXPECT_TRUE(near(at(frame, 10, 10), {255, 128, 0, 255}, 1)) << at(frame, 10, 10);
    // 128/255 of white over black; the frame stays opaque (a plain glBlendFunc would leave
    // alpha at 128/255 and make screenshots translucent).
    EXPECT_TRUE(near(at(frame, 40, 10), {128, 128, 128, 255}, 1)) << at(frame, 40, 10);
    EXPECT_TRUE(near(at(frame, 56, 10), {128, 128, 128, 255}, 1)) << at(frame, 56, 10);
}

TEST_F(RendererTest, TranslucentPicturePixelsBlendWithWhatIsBelow) {
    ImageTexture veil("veil", solid(2, 2, {0, 0, 0, 64}));
    DrawList list;
    addRect(list, nullptr, Rect(0, 0, 64, 64), Color4{200, 100, 40, 255});
    // The veil is black, so it adds no light of its own and just dims what is below: 200 * (1 -
    // 64/255) is about 149.8, hence 150 within the tolerance of 1.
    addRect(list, &veil, Rect(0, 0, 64, 64), kWhite);
    const Image frame = draw(list);
    // dst * (1 - 64/255)
    EXPECT_TRUE(near(at(frame, 30, 30), {150, 75, 30, 255}, 1)) << at(frame, 30, 30);
}

TEST_F(RendererTest, AdditiveBlendAddsColours) {
    DrawList list;
    addRect(list, nullptr, Rect(0, 0, 64, 64), Color4{0, 200, 0, 255});
    addRect(list, nullptr, Rect(0, 0, 32, 64), Color4{255, 0, 0, 255}, Blend::Additive);
    // Source alpha still weighs an additive quad: 100 * 128/255 is about 50, so green goes from
    // 200 to 250 rather than saturating at 255.
    addRect(list, nullptr, Rect(32, 0, 32, 64), Color4{0, 100, 0, 128}, Blend::Additive);
    const Image frame = draw(list);
    EXPECT_EQ(at(frame, 10, 10), (Rgba{255, 200, 0, 255}));
    EXPECT_TRUE(near(at(frame, 50, 10), {0, 250, 0, 255}, 1)) << at(frame, 50, 10);
    EXPECT_EQ(renderer_->stats().drawCalls, 2u);  // alpha, then both additive quads
}

TEST_F(RendererTest, LaterQuadsCoverEarlierOnes) {
    DrawList list;
    addRect(list, nullptr, Rect(0, 0, 40, 40), Color4{255, 0, 0, 255});
    // Overlaps the first quad on 20..40 in both axes. Both have the same texture and blend, so
    // list order has to hold inside a batch as well as between batches.
    addRect(list, nullptr, Rect(20, 20, 40, 40), Color4{0, 0, 255, 255});
    const Image frame = draw(list);
    EXPECT_EQ(at(frame, 10, 10), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 30, 30), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(frame, 50, 50), (Rgba{0, 0, 255, 255}));
}

TEST_F(RendererTest, RotatedScaledQuadLandsWhereItsTransformPutsIt) {
    // A 10 x 10 square scaled to 40 x 10, turned 90 degrees clockwise about its centre, and
    // centred at (32, 32): it becomes a 10 wide, 40 tall bar; its left end (red, x < 5 of the
    // square) ends up at the top.
    ImageTexture texture("halves", quadrants(2, {255, 0, 0, 255}, {0, 255, 0, 255},
                                             {255, 0, 0, 255}, {0, 255, 0, 255}));
    DrawList list;
    // The product applies from right to left: centre the square on the origin, stretch, turn, then
    // move. The middle of the left edge, (0, 5), goes to (-5, 0), (-20, 0), (0, 20) and finally
    // (32, 52), the top of the bar. Another order would shear or misplace it.
    const Affine t = translate(32, 32) * rotate(90) * scale(4, 1) * translate(-5, -5);
    addRect(list, &texture, t, 10, 10, kWhite);
    const Image frame = draw(list);
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(at(frame, 32, 45), red);
    EXPECT_EQ(at(frame, 32, 18), green);
    EXPECT_EQ(at(frame, 28, 32 + 15), red);
    EXPECT_EQ(at(frame, 26, 32), black);  // 10 wide: x 27..37
    EXPECT_EQ(at(frame, 37, 32), black);
    EXPECT_EQ(at(frame, 32, 11), black);  // 40 tall: y 12..52
    EXPECT_EQ(at(frame, 32, 52), black);
    EXPECT_EQ(at(frame, 45, 32), black);  // nothing left where the unrotated bar would be
}

TEST_F(RendererTest, ViewportInPointsMapsToLargerFramebuffers) {
    DrawList list;
    addRect(list, nullptr, Rect(0, 0, 16, 16), Color4{255, 0, 0, 255});
    // 32 points across 64 pixels gives a factor of two, so the 16-point square covers pixels
    // 0..32: pixel 31 is inside and pixel 33 outside.
    renderer_->render(list, Size(32, 32), kBlack, 64, 64);
    const Image frame = renderer_->readPixels();
    ASSERT_EQ(frame.width, 64);
    EXPECT_EQ(at(frame, 31, 31), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 33, 33), (Rgba{0, 0, 0, 255}));
}

TEST_F(RendererTest, QuadsSharingTextureAndBlendTakeOneDrawCall) {
    ImageTexture a("a", solid(2, 2, {255, 0, 0, 255}));
    ImageTexture b("b", solid(2, 2, {0, 255, 0, 255}));
    struct Case {
        const char* name;
        int pattern;  // 0 all a; 1 a/b alternating; 2 a with alternating blend; 3 a/solid
        uint32_t drawCalls;
    };
    // A draw call ends where texture or blend changes. In the alternating patterns each quad
    // differs from the one before, so 60 quads need 60 calls; with one texture and one blend a
    // single call is enough.
    for (const Case& c : {Case{"one texture", 0, 1}, Case{"alternating textures", 1, 60},
                          Case{"alternating blend", 2, 60}, Case{"picture and solid", 3, 60}}) {
        DrawList list;
        for (int i = 0; i < 60; ++i) {
            Texture* texture = (c.pattern == 1 && i % 2) ? &b : &a;
            if (c.pattern == 3 && i % 2) texture = nullptr;
            const Blend blend = (c.pattern == 2 && i % 2) ? Blend::Additive : Blend::Alpha;
            const float x = static_cast<float>(i % 8) * 8, y = static_cast<float>(i / 8) * 8;
            // Quads sit in a grid of 8 x 8 pixel cells, each turned 6 degrees more than the last:
            // differing transforms must not break a batch. Quad 59 is in column 3, row 7, centred
            // at (28, 60).
            addRect(list, texture, translate(x + 4, y + 4) * rotate(i * 6.0f) * translate(-3, -3),
                    6, 6, kWhite, blend);
        }
        draw(list);
        EXPECT_EQ(renderer_->stats().drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(renderer_->stats().quads, 60u) << c.name;
    }
}

TEST_F(RendererTest, BatchLargerThanSixteenBitIndicesIsSplitAndDrawnWhole) {
    // 20000 one-pixel quads on one texture: more vertices than 16-bit indices reach.
    ImageTexture texture("white", solid(1, 1, {255, 255, 255, 255}));
    DrawList list;
    for (int i = 0; i < 20000; ++i) {
        // 4096 quads fill the window once, then the positions start over, so 20000 quads make four
        // full passes and part of a fifth.
        const int x = i % 64, y = (i / 64) % 64;
        const Color4 colour = i == 19999 ? Color4{255, 0, 0, 255} : Color4{0, 0, 255, 255};
        addRect(list, &texture, Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), colour);
    }
    const Image frame = draw(list);
    // 20000 quads have 80000 vertices. 16-bit indices tell apart 65536 vertices, or 16384 quads,
    // so one call is too few and two are enough. The red final quad shows that the tail of the
    // second call is drawn from the right vertices.
    EXPECT_EQ(renderer_->stats().drawCalls, 2u);
    EXPECT_EQ(renderer_->stats().quads, 20000u);
    // Quad 19999 is the last one at (31, 56), drawn over earlier ones at the same pixel.
    EXPECT_EQ(at(frame, 19999 % 64, (19999 / 64) % 64), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 0, 0), (Rgba{0, 0, 255, 255}));
}

TEST_F(RendererTest, ChangedPixelsAreUploadedAgainAndUnchangedOnesAreNot) {
    ImageTexture texture("label", solid(4, 4, {255, 0, 0, 255}));
    DrawList list;
    addRect(list, &texture, Rect(0, 0, 64, 64), kWhite);
    EXPECT_EQ(at(draw(list), 30, 30), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(renderer_->stats().textureUploads, 1u);
    // The upload counter covers one frame: a second draw of unchanged pixels brings it to 0, not
    // to a running total of 1.
    draw(list);
    EXPECT_EQ(renderer_->stats().textureUploads, 0u);
    // Both pictures have 16 pixels but differ in shape, so equal byte counts must not pass for
    // equal content. The list is not rebuilt; the renderer has to notice the change through the
    // texture itself.
    engine::Image wider = solid(8, 2, {0, 0, 255, 255});
    ASSERT_TRUE(texture.replacePixels(wider));
    EXPECT_EQ(at(draw(list), 30, 30), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(renderer_->stats().textureUploads, 1u);
}

TEST_F(RendererTest, TexturesNotDrawnForAWhileAreEvictedAndComeBackOnUse) {
    // With a limit of 2, two frames without the texture keep it resident and the third evicts it.
    // Drawing it again then costs one new upload.
    renderer_->setEvictAfterFrames(2);
    ImageTexture texture("tree", solid(2, 2, {0, 255, 0, 255}));
    DrawList with, without;
    addRect(with, &texture, Rect(0, 0, 64, 64), kWhite);
    draw(with);
    EXPECT_EQ(renderer_->stats().texturesResident, 1u);
    draw(without);
    draw(without);
    EXPECT_EQ(renderer_->stats().texturesResident, 1u);
    draw(without);
    EXPECT_EQ(renderer_->stats().texturesResident, 0u);
    EXPECT_EQ(at(draw(with), 5, 5), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(renderer_->stats().textureUploads, 1u);

    // Purging ignores how recently a texture was used: this one was drawn a moment ago, yet the
    // next draw has to upload it again.
    renderer_->purgeTextures();
    EXPECT_EQ(at(draw(with), 5, 5), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(renderer_->stats().textureUploads, 1u);
}

TEST_F(RendererTest, TextureWithoutPixelsIsSkippedAndTheRestIsDrawn) {
    BrokenTexture broken;
    DrawList list;
    addRect(list, nullptr, Rect(0, 0, 32, 64), Color4{255, 0, 0, 255});
    addRect(list, &broken, Rect(0, 0, 64, 64), kWhite);
    addRect(list, nullptr, Rect(32, 0, 32, 64), Color4{0, 255, 0, 255});
    // The second pass checks that a texture that failed once is skipped in the same way on later
    // frames.
    for (int frame = 0; frame < 2; ++frame) {
        const Image image = draw(list);
        EXPECT_EQ(at(image, 10, 10), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(at(image, 50, 10), (Rgba{0, 255, 0, 255}));
        // The broken quad is left out, and the solid quads on either side join one draw.
        EXPECT_EQ(renderer_->stats().quads, 2u);
        EXPECT_EQ(renderer_->stats().drawCalls, 1u);
    }
}

TEST_F(RendererTest, SameListGivesTheSameBytesEveryTime) {
    ImageTexture texture("blocks", quadrants(3, {255, 0, 0, 255}, {0, 255, 0, 200},
                                             {0, 0, 255, 100}, {255, 255, 255, 255}));
    DrawList list;
    for (int i = 0; i < 12; ++i) {
        addRect(list, &texture,
                translate(32, 32) * rotate(i * 17.0f) * scale(1.5f, 0.7f) * translate(-15, -15), 30,
                30, Color4{255, 255, 255, static_cast<uint8_t>(80 + i * 10)},
                i % 3 ? Blend::Alpha : Blend::Additive);
    }
    const Image first = draw(list, Color4{30, 60, 90, 255});
    // Destroys the old renderer first; assignment alone would build the new one while the old one
    // still existed. The first image is a separate copy and survives this.
    renderer_.reset();
    renderer_ = std::make_unique<GlesRenderer>();
    const Image second = draw(list, Color4{30, 60, 90, 255});
    EXPECT_EQ(first.rgba, second.rgba);
}

TEST_F(RendererTest, EmptyListOnlyClears) {
    DrawList list;
    // A faint colour rather than black, so that a target left untouched at zero would not pass.
    const Image frame = draw(list, Color4{1, 2, 3, 255});
    EXPECT_EQ(at(frame, 40, 40), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(renderer_->stats().drawCalls, 0u);
}

}  // namespace
}  // namespace engine::test
