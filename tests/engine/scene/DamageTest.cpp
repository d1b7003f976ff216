// What a frame damages: the region's rectangles (joined when they overlap or are too many), a
// quad's pixels, and the draw-list comparison that finds what changed between two frames.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/backends/textures/ImageTexture.h"
#include "engine/base/Damage.h"
#include "engine/scene/DamageTracker.h"

namespace engine {
namespace {

constexpr int kW = 200;
constexpr int kH = 100;
const Size kView{kW, kH};
const Color4 kBlack{0, 0, 0, 255};

Image pixels(int w, int h, uint8_t grey) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<size_t>(w) * h * 4, grey);
    return image;
}

// An upright quad over [x0, x1] x [y0, y1] points.
void quad(DrawList& list, Texture* texture, float x0, float y0, float x1, float y1,
          Color4 colour = {255, 255, 255, 255}, Blend blend = Blend::Alpha) {
    const Vertex v[4] = {{x0, y0, 0, 1, colour.r, colour.g, colour.b, colour.a},
                         {x1, y0, 1, 1, colour.r, colour.g, colour.b, colour.a},
                         {x1, y1, 1, 0, colour.r, colour.g, colour.b, colour.a},
                         {x0, y1, 0, 0, colour.r, colour.g, colour.b, colour.a}};
    list.addQuad(texture, blend, v);
}

std::vector<PixelRect> rectsOf(const DamageRegion& region) {
    return region.rects();
}

bool disjoint(const DamageRegion& region) {
    const auto& r = region.rects();
    for (size_t i = 0; i < r.size(); ++i) {
        for (size_t j = i + 1; j < r.size(); ++j) {
            if (r[i].intersects(r[j])) return false;
        }
    }
    return true;
}

TEST(DamageRegion, JoinsOverlapsKeepsApartWhatIsApartAndStaysSmall) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"inside", {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}},
        {"around", {{2, 2, 4, 4}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {"touching edges stay apart",
         {{0, 0, 10, 10}, {10, 0, 20, 10}},
         {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        // The join of the first two reaches the third: all three become one.
        {"a join that overlaps more",
         {{0, 0, 10, 10}, {30, 0, 40, 10}, {8, 0, 32, 4}},
         {{0, 0, 40, 10}}},
        {"empty", {{5, 5, 5, 9}, {3, 3, 1, 1}}, {}},
    };
    for (const Case& c : cases) {
        DamageRegion region;
        for (const PixelRect& r : c.added)
            region.add(r);
        EXPECT_EQ(rectsOf(region), c.expected) << c.what;
    }

    // Past the limit the pair that wastes the fewest pixels joins: two neighbours in a row
    // before two far apart.
    DamageRegion region;
    for (int i = 0; i < static_cast<int>(DamageRegion::kMaxRects); ++i)
        region.add(PixelRect{i * 20, 0, i * 20 + 10, 10});
    region.add(PixelRect{0, 50, 10, 60});
    region.add(PixelRect{10, 50, 20, 60});  // beside the last one: joining them wastes nothing
    EXPECT_EQ(region.rects().size(), DamageRegion::kMaxRects);
    EXPECT_TRUE(disjoint(region));
    EXPECT_TRUE(region.covers({0, 50, 20, 60}));
    for (int i = 0; i < static_cast<int>(DamageRegion::kMaxRects); ++i)
        EXPECT_TRUE(region.covers({i * 20, 0, i * 20 + 10, 10})) << i;
}

TEST(DamageRegion, ManyScatteredBoxesStayFewDisjointAndCoverEveryOne) {
    // A burst of particles: hundreds of small boxes, some overlapping.
    DamageRegion region;
    std::vector<PixelRect> added;
    uint32_t seed = 12345;
    for (int i = 0; i < 500; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>(seed >> 8) % 1000, y = static_cast<int>(seed >> 18) % 1000;
        added.push_back({x, y, x + 1 + i % 17, y + 1 + i % 13});
        region.add(added.back());
    }
    EXPECT_LE(region.rects().size(), DamageRegion::kMaxRects);
    EXPECT_TRUE(disjoint(region));
    for (const PixelRect& r : added)
        EXPECT_TRUE(region.covers(r));
    EXPECT_FALSE(region.covers({0, 0, 1200, 1200}));
}

TEST(DamageRegion, QuadPixelsAreWidenedToWholePixelsAndKeptOnTheSurface) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        float scale;
        PixelRect expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"whole pixels", 10, 20, 30, 40, 1, {10, 20, 30, 40}},
        {"fractions widened", 10.25f, 20.75f, 29.5f, 40.01f, 1, {10, 20, 30, 41}},
        {"twice the pixels", 10.25f, 20, 30, 40, 2, {20, 40, 60, 80}},
        {"cut at the edges", -50, -5, 250, 50, 1, {0, 0, 200, 50}},
        {"wholly outside", 300, 10, 400, 20, 1, {}},
        {"far outside", 3e30f, 10, 4e30f, 20, 1, {}},
        {"not a number", nan, 10, 20, 20, 1, {0, 0, kW, kH}},
        {"infinite", 10, 10, inf, 20, 1, {0, 0, kW, kH}},
    };
    for (const Case& c : cases) {
        DrawList list;
        quad(list, nullptr, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(quadPixels(list.vertices().data(), c.scale, c.scale, kW, kH), c.expected)
            << c.what;
    }
}

class DamageTrackerTest : public ::testing::Test {
  protected:
    std::shared_ptr<ImageTexture> a_ = std::make_shared<ImageTexture>("a", pixels(4, 4, 100));
    std::shared_ptr<ImageTexture> b_ = std::make_shared<ImageTexture>("b", pixels(4, 4, 200));
    DamageTracker tracker_;

    // Compares and commits, as a host that presents every frame does.
    std::vector<PixelRect> present(const DrawList& list, int width = kW, int height = kH,
                                   Color4 clear = kBlack) {
        std::vector<PixelRect> rects = tracker_.compare(list, kView, width, height, clear).rects();
        tracker_.commit();
        return rects;
    }
    // A background and three sprites.
    DrawList scene(float spriteX = 20) {
        DrawList list;
        quad(list, a_.get(), 0, 0, kW, kH);
        quad(list, b_.get(), spriteX, 10, spriteX + 10, 20);
        quad(list, b_.get(), 100, 10, 110, 20);
        quad(list, nullptr, 150, 50, 160, 60, {255, 0, 0, 255});
        return list;
    }
};

TEST_F(DamageTrackerTest, TheFirstFrameAndAChangedSurfaceAreDamagedWhole) {
    const std::vector<PixelRect> whole{{0, 0, kW, kH}};
    EXPECT_EQ(present(scene()), whole);
    EXPECT_EQ(present(scene()), std::vector<PixelRect>{});
    EXPECT_EQ(present(scene(), kW * 2, kH * 2), (std::vector<PixelRect>{{0, 0, kW * 2, kH * 2}}));
    EXPECT_EQ(present(scene(), kW * 2, kH * 2), std::vector<PixelRect>{});
    EXPECT_EQ(present(scene(), kW, kH, {255, 255, 255, 255}), whole);
    tracker_.reset();
    EXPECT_EQ(present(scene(), kW, kH, {255, 255, 255, 255}), whole);
}

TEST_F(DamageTrackerTest, EachKindOfChangeDamagesOnlyWhereItDraws) {
    struct Case {
        const char* what;
        void (*change)(DrawList&, Texture* a, Texture* b);
        std::vector<PixelRect> expected;
    };
    // Each starts from the background, a sprite of b at 20..30 x 10..20, one at 100..110 and a
    // red square at 150..160 x 50..60.
    const Case cases[] = {
        {"moved",
         [](DrawList& l, Texture* a, Texture* b) {
             quad(l, a, 0, 0, kW, kH);
             quad(l, b, 24, 10, 34, 20);
             quad(l, b, 100, 10, 110, 20);
             quad(l, nullptr, 150, 50, 160, 60, {255, 0, 0, 255});
         },
         {{20, 10, 34, 20}}},
        {"tinted",
         [](DrawList& l, Texture* a, Texture* b) {
             quad(l, a, 0, 0, kW, kH);
             quad(l, b, 20, 10, 30, 20);
             quad(l, b, 100, 10, 110, 20);
             quad(l, nullptr, 150, 50, 160, 60, {255, 0, 0, 254});
         },
         {{150, 50, 160, 60}}},
        {"another picture",
         [](DrawList& l, Texture* a, Texture* b) {
             quad(l, a, 0, 0, kW, kH);
             quad(l, b, 20, 10, 30, 20);
             quad(l, a, 100, 10, 110, 20);
             quad(l, nullptr, 150, 50, 160, 60, {255, 0, 0, 255});
         },
         {{100, 10, 110, 20}}},
        {"added blend",
         [](DrawList& l, Texture* a, Texture* b) {
             quad(l, a, 0, 0, kW, kH);
             quad(l, b, 20, 10, 30, 20, {255, 255, 255, 255}, Blend::Additive);
             quad(l, b, 100, 10, 110, 20);
             quad(l, nullptr, 150, 50, 160, 60, {255, 0, 0, 255});
         },
         {{20, 10, 30, 20}}},
        {"went",
         [](DrawList& l, Texture* a, Texture* b) {
             quad(l, a, 0, 0, kW, kH);
             quad(l, b, 20, 10, 30, 20);
             quad(l, nullptr, 150, 50, 160, 60, {255, 0, 0, 255});
         },
         {{100, 10, 110, 20}}},
        // One quad more in the middle of the list: the ones after it are not damaged for
        // moving along in the list.
        {"appeared",
         [](DrawList& l, Texture* a, Texture* b) {
             quad(l, a, 0, 0, kW, kH);
             quad(l, b, 20, 10, 30, 20);
             quad(l, a, 60, 60, 70, 70);
             quad(l, b, 100, 10, 110, 20);
             quad(l, nullptr, 150, 50, 160, 60, {255, 0, 0, 255});
         },
         {{60, 60, 70, 70}}},
        // The red square drawn before the sprites instead of after: it covers neither, so
        // the order changes no pixel, but the comparison cannot know it: one of them damages.
        {"drawn in another order",
         [](DrawList& l, Texture* a, Texture* b) {
             quad(l, a, 0, 0, kW, kH);
             quad(l, nullptr, 150, 50, 160, 60, {255, 0, 0, 255});
             quad(l, b, 20, 10, 30, 20);
             quad(l, b, 100, 10, 110, 20);
         },
         {{150, 50, 160, 60}}},
    };
    for (const Case& c : cases) {
        tracker_.reset();
        present(scene());
        DrawList changed;
        c.change(changed, a_.get(), b_.get());
        EXPECT_EQ(present(changed), c.expected) << c.what;
    }
}

TEST_F(DamageTrackerTest, NewPixelsInTheSameTextureDamageItsQuads) {
    present(scene());
    // A label re-rendered into its own texture: the same object, a new generation.
    Image text = pixels(4, 4, 7);
    ASSERT_TRUE(b_->replacePixels(text));
    EXPECT_EQ(present(scene()), (std::vector<PixelRect>{{20, 10, 30, 20}, {100, 10, 110, 20}}));
}

TEST_F(DamageTrackerTest, TwoOverlappingQuadsThatSwapOrderDamageWhereTheyMeet) {
    DrawList before, after;
    quad(before, a_.get(), 0, 0, kW, kH);
    quad(before, b_.get(), 10, 10, 50, 50);
    quad(before, a_.get(), 30, 30, 70, 70);
    quad(after, a_.get(), 0, 0, kW, kH);
    quad(after, a_.get(), 30, 30, 70, 70);
    quad(after, b_.get(), 10, 10, 50, 50);
    present(before);
    tracker_.compare(after, kView, kW, kH, kBlack);
    EXPECT_TRUE(tracker_.damage().covers({30, 30, 50, 50}));
    EXPECT_EQ(tracker_.changedQuads(), 2u);  // the one that moved in the order, both sides
}

TEST_F(DamageTrackerTest, AFrameNotPresentedLeavesTheComparisonWithTheLastPresented) {
    present(scene(20));
    // Drawn but not presented (nothing committed): the next frame is still compared with the
    // sprite at 20.
    tracker_.compare(scene(40), kView, kW, kH, kBlack);
    EXPECT_EQ(present(scene(60)), (std::vector<PixelRect>{{20, 10, 30, 20}, {60, 10, 70, 20}}));
}

TEST_F(DamageTrackerTest, AnOlderBufferIsRepairedWithTheDamageSinceItsFrame) {
    present(scene(0));
    present(scene(20));
    present(scene(40));                                  // damage 20..30 and 40..50
    present(scene(60));                                  // 40..50 and 60..70
    tracker_.compare(scene(80), kView, kW, kH, kBlack);  // 60..70 and 80..90
    const auto covers = [&](int age, int x) {
        return tracker_.repairFor(age).covers({x, 10, x + 10, 20});
    };
    // The last frame's buffer needs this frame's damage only.
    EXPECT_TRUE(covers(1, 60) && covers(1, 80));
    EXPECT_FALSE(covers(1, 40));
    // Two presents ago the sprite was at 40; three ago at 20.
    EXPECT_TRUE(covers(2, 40) && covers(2, 60) && covers(2, 80));
    EXPECT_FALSE(covers(2, 20));
    EXPECT_TRUE(covers(3, 20));
    EXPECT_TRUE(covers(4, 0));
    EXPECT_FALSE(tracker_.repairFor(4).covers({0, 0, kW, kH}));
    // Five presents ago nothing was drawn yet; unknown, or older than what is kept: everything.
    for (int age : {5, 0, -1, 6, 99})
        EXPECT_TRUE(tracker_.repairFor(age).covers({0, 0, kW, kH})) << age;
}

TEST_F(DamageTrackerTest, APixelDenserSurfaceIsDamagedInItsOwnPixels) {
    present(scene(20), kW * 2, kH * 2);
    EXPECT_EQ(present(scene(25), kW * 2, kH * 2), (std::vector<PixelRect>{{40, 20, 70, 40}}));
}

TEST_F(DamageTrackerTest, AFlurryOfChangesStaysAFewRectanglesCoveringEveryChange) {
    // Hundreds of particles moving every frame over a still background.
    const auto burst = [&](float shift) {
        DrawList list;
        quad(list, a_.get(), 0, 0, kW, kH);
        for (int i = 0; i < 400; ++i) {
            const float x = static_cast<float>((i * 37) % 180) + shift;
            const float y = static_cast<float>((i * 53) % 90);
            quad(list, b_.get(), x, y, x + 3, y + 3, {255, 200, 100, 255}, Blend::Additive);
        }
        return list;
    };
    present(burst(0));
    const DamageRegion& damage = tracker_.compare(burst(1), kView, kW, kH, kBlack);
    EXPECT_LE(damage.rects().size(), DamageRegion::kMaxRects);
    EXPECT_EQ(tracker_.changedQuads(), 800u);
    for (int i = 0; i < 400; ++i) {
        const int x = (i * 37) % 180, y = (i * 53) % 90;
        EXPECT_TRUE(damage.covers({x, y, x + 4, y + 3})) << i;
    }
}

}  // namespace
}  // namespace engine
