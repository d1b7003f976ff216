// Quads whose corners no framebuffer holds (1e30 points, infinities, NaN: what a hostile
// particle file or an overflowed position gives) are turned into pixel rectangles without an
// out-of-range conversion, and drawn every way with the same bytes as the full path.

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/gles/Occlusion.h"
#include "engine/backends/gles/PixelClamp.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "tests/engine/render/RenderSupport.h"

namespace engine::test {
namespace {

constexpr int kSide = 32;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatMax = std::numeric_limits<float>::max();

struct Quad {
    Vertex v[4];
    const Vertex* data() const { return v; }
};

// An upright quad from (x0, y0) to (x1, y1) over the whole picture.
Quad quad(float x0, float y0, float x1, float y1, uint8_t alpha = 255) {
    return {{{x0, y0, 0, 1, 200, 30, 20, alpha},
             {x1, y0, 1, 1, 200, 30, 20, alpha},
             {x1, y1, 1, 0, 200, 30, 20, alpha},
             {x0, y1, 0, 0, 200, 30, 20, alpha}}};
}

struct Corners {
    const char* name;
    float x0, y0, x1, y1;
};

const Corners kCorners[] = {
    {"1e30 wide", -1e30f, -1e30f, 1e30f, 1e30f},
    {"largest floats", -kFloatMax, -kFloatMax, kFloatMax, kFloatMax},
    {"infinite", -kInf, -kInf, kInf, kInf},
    {"past int's range", 3e9f, 3e9f, 6e9f, 6e9f},
    {"far below", -6e9f, -6e9f, -3e9f, -3e9f},
    {"one NaN corner", kNaN, 4, 20, 20},
    {"all NaN", kNaN, kNaN, kNaN, kNaN},
    {"infinite one way", 4, 4, kInf, 20},
};

bool inside(const PixelRect& r, int lo, int hi) {
    return r.x0 >= lo && r.y0 >= lo && r.x1 <= hi && r.y1 <= hi;
}

TEST(HostileQuadTest, PixelRectanglesOfAnyCornersStayInRange) {
    // Opaque in its middle, inked in a smaller box: both the opaque and the ink paths run.
    Image framed = solid(16, 16, {10, 200, 10, 0});
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            framed.pixel(x, y)[3] = (x > 3 && x < 12 && y > 3 && y < 12) ? 255 : 128;
    ImageTexture picture("framed", framed);
    picture.pixels();
    for (const Corners& c : kCorners) {
        SCOPED_TRACE(c.name);
        const Quad q = quad(c.x0, c.y0, c.x1, c.y1);
        for (float scale : {1.0f, 2.5f}) {
            const PixelRect bounds = boundsInPixels(q.data(), scale, scale, kSide, kSide);
            EXPECT_TRUE(inside(bounds, 0, kSide));
            const PixelRect ink = inkInPixels(q.data(), &picture, scale, scale, bounds);
            EXPECT_TRUE(ink.empty() || inside(ink, 0, kSide));
            for (const Texture* texture :
                 {static_cast<const Texture*>(&picture), static_cast<const Texture*>(nullptr)}) {
                const PixelRect opaque = opaqueInPixels(q.data(), texture, scale, scale);
                EXPECT_TRUE(inside(opaque, -kPixelLimit, kPixelLimit + 1));
                EXPECT_GE(opaque.area(), 0);
            }
        }
    }
    // A quad past every edge covers the whole frame, one with a NaN corner has no bounds. Far
    // out, the GPU's own arithmetic is too coarse to be sure of any pixel: such a quad hides
    // nothing (a large one within reach still does).
    const Quad huge = quad(-1e30f, -1e30f, 1e30f, 1e30f);
    EXPECT_EQ(boundsInPixels(huge.data(), 1, 1, kSide, kSide), (PixelRect{0, 0, kSide, kSide}));
    EXPECT_TRUE(opaqueInPixels(huge.data(), nullptr, 1, 1).empty());
    const Quad large = quad(-1000, -1000, 1000, 1000);
    EXPECT_GE(opaqueInPixels(large.data(), nullptr, 1, 1).area(), int64_t{kSide} * kSide);
    const Quad nan = quad(kNaN, kNaN, kNaN, kNaN);
    EXPECT_TRUE(boundsInPixels(nan.data(), 1, 1, kSide, kSide).empty());
}

TEST(HostileQuadTest, TheClampHoldsEveryFloatInsideItsRange) {
    struct Case {
        float v;
        int expected;
    };
    const Case cases[] = {{kNaN, -5},   {-kInf, -5},        {kInf, 7},           {1e30f, 7},
                          {-1e30f, -5}, {3.9f, 3},          {-4.9f, -4},         {7.0f, 7},
                          {-5.0f, -5},  {2147483648.0f, 7}, {-2147483904.0f, -5}};
    for (const Case& c : cases)
        EXPECT_EQ(clampToInt(c.v, -5, 7), c.expected) << c.v;
    // The full range of int, whose upper end is no float.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    EXPECT_EQ(clampToInt(2147483648.0f, kMin, kMax), kMax);
    EXPECT_EQ(clampToInt(-2147483648.0f, kMin, kMax), kMin);
    EXPECT_EQ(clampToInt(2147483520.0f, kMin, kMax), 2147483520);
}

class HostileQuadDrawTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        context_ = OffscreenContext::create(kSide, kSide, &error).release();
        ASSERT_NE(context_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(context_, nullptr);
        ASSERT_TRUE(context_->makeCurrent());
        renderer_ = std::make_unique<GlesRenderer>();
        ASSERT_TRUE(renderer_->ok());
    }
    void TearDown() override { renderer_.reset(); }
    Image draw(const DrawList& list, RenderOptions options) {
        renderer_->setOptions(options);
        renderer_->render(list, {kSide, kSide}, {0, 0, 40, 255});
        return renderer_->readPixels();
    }

    static OffscreenContext* context_;
    std::unique_ptr<GlesRenderer> renderer_;
};

OffscreenContext* HostileQuadDrawTest::context_ = nullptr;

TEST_F(HostileQuadDrawTest, EveryWayOfDrawingGivesTheFullPathsBytes) {
    ImageTexture picture("pic", quadrants(8, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                          {255, 255, 0, 128}));
    for (const Corners& c : kCorners) {
        SCOPED_TRACE(c.name);
        // A picture under the hostile quad, a solid opaque one over it, and the hostile quad
        // again as a later opaque occluder.
        DrawList list;
        addRect(list, &picture, Rect(2, 2, 20, 20), {255, 255, 255, 255});
        list.addQuad(nullptr, Blend::Alpha, quad(c.x0, c.y0, c.x1, c.y1).v);
        list.addQuad(&picture, Blend::Alpha, quad(c.x0, c.y0, c.x1, c.y1).v);
        addRect(list, nullptr, Rect(10, 10, 8, 8), {20, 20, 200, 255});
        list.addQuad(&picture, Blend::Additive, quad(c.x0, c.y0, c.x1, c.y1, 90).v);
        const Image full = draw(list, {false, false, false});
        for (const RenderOptions& way :
             {RenderOptions{true, false, false}, RenderOptions{false, true, false},
              RenderOptions{false, false, true}, RenderOptions{}}) {
            EXPECT_TRUE(draw(list, way).rgba == full.rgba)
                << "cull " << way.cullOffscreen << ", opaque " << way.opaqueWithoutBlending
                << ", hidden " << way.skipHidden;
        }
    }
    // A viewport of no size, or of no number, draws nothing and clears the frame.
    DrawList list;
    addRect(list, nullptr, Rect(0, 0, 8, 8), {255, 255, 255, 255});
    for (Size viewport : {Size{kNaN, kNaN}, Size{-kInf, 4}, Size{0, 0}}) {
        renderer_->render(list, viewport, {0, 0, 40, 255});
        EXPECT_EQ(renderer_->stats().quads, 0u);
    }
}

}  // namespace
}  // namespace engine::test
