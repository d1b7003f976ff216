// Screen scaling (Utils) and the helper toolkit (helping) on the window sizes they single out.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "engine/scene/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Sprite.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "tests/game/DeviceWindows.h"
#include "tests/game/GameHost.h"
#include "tests/support/Png.h"
#include "tests/support/TestNames.h"

namespace gametest {
namespace {

using game::helping;
using game::Utils;

// A folder of plain pictures of known sizes, made once for the test program (one of its own:
// the tests run as processes side by side) and removed when the program ends.
class Pictures {
  public:
    Pictures() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kd-game-support-XXXXXX").string();
        // mkdtemp fills in the X's inside the string's own buffer, so pattern holds the real
        // folder name afterwards. On failure dir stays empty, which tells the destructor that
        // there is nothing to delete.
        if (!mkdtemp(pattern.data())) return;
        dir = pattern;
        testhost::writeSolidPng(dir + "/p100x50.png", 100, 50);
        testhost::writeSolidPng(dir + "/p40x40.png", 40, 40);
        testhost::writeSolidPng(dir + "/p80x60.png", 80, 60);
    }
    ~Pictures() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};

// The static is built on the first call and shared by the tests of this process, so the returned
// path holds until the program's static objects are destroyed.
const std::string& pictures() {
    static const Pictures made;
    return made.dir;
}

// A running scene with one sprite in it, so actions run.
struct Stage {
    // The host has to exist before the sprite is made, because the sprite takes its context and
    // its picture folder from it. The scene has to run first too, since host.scene() is where the
    // sprite is added. The picture is 100 x 50, the size the scale figures in the tests below are
    // worked from.
    explicit Stage(engine::Size window) : host(window, pictures()) {
        host.run(engine::Scene::create());
        sprite = engine::Sprite::create(*engine::currentContext(), "p100x50.png");
        host.scene()->addChild(sprite);
    }
    GameHost host;
    engine::Sprite* sprite = nullptr;
};

// The conversions, step for step as the layout was measured: x*100 in float, two divisions in
// double, rounded to float, times the window in float.
float widthAsMeasured(float x, float W) {
    // Keep the order and the types of these steps: the result is compared bit for bit, and a
    // shorter form such as x / 728 * W can round differently. For x = 728 and W = 640: 72800 / 728
    // / 100 = 1, times 640 gives 640.
    const float percent = x * 100.0f;
    return static_cast<float>(static_cast<double>(percent) / 728.0 / 100.0) * W;
}
float heightAsMeasured(float y, float H) {
    // Multiplying by 1/1024 is exact in float, being a power of two, so the rounding comes from
    // the other steps. For y = 512 on a window 1136 high: 51200 / 1024 = 50, 50 / 100 = 0.5, and
    // 0.5 * 960 = 480.
    const float percent = y * 100.0f * (1.0f / 1024.0f);
    return static_cast<float>(static_cast<double>(percent) / 100.0) * (H == 1136 ? 960.0f : H);
}

class Conversions : public ::testing::TestWithParam<engine::Size> {};

// Two checks per value: exact equality with the measured formula, then closeness to the plain
// ratio, so that a slip in the reference formula would show up as well. The tolerance grows with
// the value because float error does.
TEST_P(Conversions, DesignPointsLandWhereTheLayoutWasMeasured) {
    const engine::Size win = GetParam();
    GameHost host(win, pictures());
    const float H2 = win.height == 1136 ? 960 : win.height;
    // Values past the design width of 728, like those past 1024 in the height loop, show that the
    // conversion goes on in proportion and does not clamp at the edge.
    for (float x : {0.0f, 1.0f, 40.0f, 92.16f, 230.4f, 360.96f, 652.8f, 728.0f, 1320.96f}) {
        EXPECT_EQ(Utils::getWidth(x), widthAsMeasured(x, win.width)) << x;
        EXPECT_NEAR(Utils::getWidth(x), x / 728 * win.width, 1e-3f * (1 + x)) << x;
    }
    for (float y : {0.0f, 20.0f, 35.0f, 184.32f, 512.0f, 911.36f, 1024.0f, 1873.92f}) {
        EXPECT_EQ(Utils::getHeight(y), heightAsMeasured(y, win.height)) << y;
        EXPECT_NEAR(Utils::getHeight(y), y / 1024 * H2, 1e-3f * (1 + y)) << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Conversions,
                         ::testing::Values(engine::Size(768, 1024), engine::Size(640, 1136),
                                           engine::Size(1536, 2048), engine::Size(728, 1024),
                                           engine::Size(720, 1280)),
                         [](const auto& info) { return testhost::windowName(info.param); });

TEST(Utils, TheTallPhoneCountsAs960High) {
    GameHost host({640, 1136}, pictures());
    EXPECT_EQ(Utils::getHeight(1024), 960.0f);
    EXPECT_EQ(Utils::getWidth(728), 640.0f);
}

TEST(Utils, A728WideWindowKeepsDesignUnits) {
    GameHost host({728, 1024}, pictures());
    // Dividing by 728 and multiplying by 728 again may leave a difference in the last bits, hence
    // FLOAT_EQ instead of exact equality.
    for (float x : {1.0f, 92.16f, 360.96f, 652.8f, 727.0f})
        EXPECT_FLOAT_EQ(Utils::getWidth(x), x);
}

struct MultiCase {
    engine::Size window;
    // Zero is free to serve as the marker because an average of two positive window factors cannot
    // be 0.
    float expected;  // the uniform scale set, or 0 for "left alone"
};

class MultiResolution : public ::testing::TestWithParam<MultiCase> {};

TEST_P(MultiResolution, SetsTheAverageOfBothFactorsWhateverTheScaleWas) {
    const MultiCase& c = GetParam();
    for (float before : {1.0f, 2.0f, 0.3f}) {
        // A new stage for every starting scale, so no scale is carried over from the previous
        // round.
        Stage s(c.window);
        s.sprite->setScale(before);
        Utils::makeMultiResolution(s.sprite);
        // On 728 x 1024 the sprite must keep the scale it came with, so the wanted value is 0.3
        // when it started at 0.3. On the other windows the starting scale must not enter the
        // result.
        const float want = c.expected == 0 ? before : c.expected;
        EXPECT_NEAR(s.sprite->scaleX(), want, 1e-5f) << before;
        EXPECT_NEAR(s.sprite->scaleY(), want, 1e-5f) << before;
        // Calling it again changes nothing.
        Utils::makeMultiResolution(s.sprite);
        EXPECT_NEAR(s.sprite->scaleX(), want, 1e-5f) << before;
    }
}

// On 640 x 1136 the height counts as 960, so the factors are 0.8791 and 0.9375 and their average
// is 0.9083. On 768 x 1024 they are 1.0549 and 1, which gives 1.0275.
INSTANTIATE_TEST_SUITE_P(Windows, MultiResolution,
                         ::testing::Values(MultiCase{{728, 1024}, 0},
                                           MultiCase{{640, 1136},
                                                     (640.0f / 728 + 960.0f / 1024) / 2},
                                           MultiCase{{768, 1024}, (768.0f / 728 + 1.0f) / 2},
                                           MultiCase{{1536, 2048}, (1536.0f / 728 + 2.0f) / 2}),
                         [](const auto& info) { return testhost::windowName(info.param.window); });

TEST(Utils, MultiResolutionLogsTheBoxAndScales) {
    Stage s({768, 1024});
    s.sprite->setScale(2);
    Utils::makeMultiResolution(s.sprite);
    // The box is logged as it was before the rescaling: 100 x 50 at scale 2 is 200 x 100, followed
    // by the two old scales. The spacing and the six decimals are part of the text looked for.
    EXPECT_EQ(s.host.logCount("200.000000   100.000000   2.000000   2.000000"), 1u);
}

TEST(Utils, FullSizeStretchesEachAxisToTheWindow) {
    Stage s({800, 1280});
    Utils::makeFullSize(s.sprite);
    // 800 / 100 = 8 and 1280 / 50 = 25.6: the axes are scaled separately, so the picture's
    // proportions are not kept.
    EXPECT_FLOAT_EQ(s.sprite->scaleX(), 8.0f);
    EXPECT_FLOAT_EQ(s.sprite->scaleY(), 25.6f);
    EXPECT_NEAR(s.sprite->boundingBox().size.width, 800, 1e-3);
    EXPECT_NEAR(s.sprite->boundingBox().size.height, 1280, 1e-3);
}

TEST(Utils, AnEmptyPictureIsLeftAloneWithALogLine) {
    Stage s({768, 1024});
    // A bare node carries no picture, so there is no size to divide the window by. Both functions
    // must give up before touching the scale, and the odd starting value of 1.5 would reveal a
    // reset to 1.
    engine::Node* empty = engine::Node::create();
    empty->setScale(1.5f);
    Utils::makeMultiResolution(empty);
    Utils::makeFullSize(empty);
    EXPECT_EQ(empty->scaleX(), 1.5f);
    EXPECT_EQ(empty->scaleY(), 1.5f);
    EXPECT_GE(s.host.logCount("empty picture"), 2u);
}

TEST(Utils, WidenToFingerGrowsOnlyAThinItemsTouchArea) {
    struct Case {
        const char* picture;
        // The drawn size is the picture times both scales. The parent's scale is also handed to
        // widenToFinger, which has to turn a size in window pixels into the item's own units.
        float scale, parentScale;
        engine::Size touch;  // in window pixels
        bool kept;           // a finger's size already: left as it was
    };
    // The smallest side expected is 48 pixels. The third case is drawn 40 * 0.5 * 2 = 40 wide and
    // still grows. In the second, 100 * 0.5 = 50 is wide enough, while 50 * 0.5 = 25 is raised to
    // 48.
    const Case cases[] = {
        {"p40x40.png", 0.5f, 1, {48, 48}, false},   // 20 x 20 drawn
        {"p100x50.png", 0.5f, 1, {50, 48}, false},  // only the low side grows
        {"p40x40.png", 0.5f, 2, {48, 48}, false},   // drawn at its parent's scale too
        {"p100x50.png", 2, 1, {200, 100}, true},
    };
    Stage s({768, 1024});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " at " + std::to_string(c.scale));
        engine::Node* parent = engine::Node::create();
        parent->setScale(c.parentScale);
        s.host.scene()->addChild(parent);
        engine::MenuItem* item =
            engine::MenuItem::create(*engine::currentContext(), c.picture, c.picture, nullptr);
        parent->addChild(item);
        item->setPosition(100, 100);
        item->setScale(c.scale);
        // Both sizes are read before the call, because widening enlarges the item's content size
        // and the picture's own size could not be read from it afterwards.
        const engine::Size picture = item->contentSize();
        const engine::Size before = item->boundingBox().size;
        Utils::widenToFinger(item, c.parentScale);

        const engine::Rect touch = worldBox(item);
        EXPECT_NEAR(touch.size.width, c.touch.width, 1e-3f);
        EXPECT_NEAR(touch.size.height, c.touch.height, 1e-3f);
        // The images must stay as large as they were and sit in the middle of the enlarged area.
        // For the first case that is a 20 x 20 picture centred in a 48 x 48 box.
        for (const engine::Sprite* image : {item->normalImage(), item->selectedImage()}) {
            const engine::Rect drawn = worldBox(image);
            EXPECT_NEAR(drawn.size.width, picture.width * c.scale * c.parentScale, 1e-3f);
            EXPECT_NEAR(drawn.midX(), touch.midX(), 1e-3f);
            EXPECT_NEAR(drawn.midY(), touch.midY(), 1e-3f);
        }
        // pictureSize gives the picture at the item's own scale, without the parent's: 20 for the
        // third case, although 40 pixels are drawn. Layout code that used the bounding box would
        // get the widened touch area instead.
        EXPECT_NEAR(Utils::pictureSize(item).width, picture.width * c.scale, 1e-3f);
        EXPECT_NEAR(Utils::pictureSize(item).height, picture.height * c.scale, 1e-3f);
        // A finger just inside the touch area's corner hits the item.
        EXPECT_TRUE(item->hit({touch.minX() + 0.5f, touch.minY() + 0.5f}));
        if (c.kept) {
            // Untouched to the last bit: the layout of a large window must not move.
            EXPECT_EQ(item->contentSize(), picture);
            EXPECT_EQ(item->normalImage()->position(), engine::Vec2(0, 0));
            EXPECT_EQ(Utils::pictureSize(item), before);
        }
    }
}

TEST(Helping, PlaySoundsFollowsTheSoundSwitch) {
    GameHost host({768, 1024}, pictures());
    // The switch is looked up at the time of each call, so changing the value between two calls is
    // enough. The silent first call must leave no record, which is why the later count is exactly
    // 1.
    host.defaults().values["sound"] = false;
    helping::playSounds("UI_ButtonPush.mp3");
    EXPECT_TRUE(host.audio().calls.empty());
    host.defaults().values["sound"] = true;
    helping::playSounds("UI_ButtonPush.mp3");
    ASSERT_EQ(host.audio().calls.size(), 1u);
    EXPECT_EQ(host.audio().calls[0].op, "effect-play");
    EXPECT_EQ(host.audio().calls[0].file, "UI_ButtonPush.mp3");
    EXPECT_FALSE(host.audio().calls[0].loop);
}

TEST(Helping, JellySquashesAndStretchesForSixTenthsAndEndsWhereItBegan) {
    Stage s({768, 1024});
    s.sprite->setScale(2.0f, 3.0f);
    helping::createJellyAnimationOnce(s.sprite);
    // Each step is 0.1 s; sample at the end of each.
    const float sx = 2, sy = 3;
    // The products are formed in double and then narrowed. From a scale of 2 by 3 the wide pose is
    // 2.1 by 2.7 and the tall pose 1.8 by 3.15, so the poses are relative to the node's own scale
    // and not to 1.
    const float wide[2] = {static_cast<float>(sx * 1.05), static_cast<float>(sy * 0.9)};
    const float tall[2] = {static_cast<float>(sx * 0.9), static_cast<float>(sy * 1.05)};
    // Wide, tall and rest, played twice: six steps of 0.1 s.
    const float steps[6][2] = {{wide[0], wide[1]}, {tall[0], tall[1]}, {sx, sy},
                               {wide[0], wide[1]}, {tall[0], tall[1]}, {sx, sy}};
    for (int i = 0; i < 6; ++i) {
        s.host.frames(6);
        EXPECT_NEAR(s.sprite->scaleX(), steps[i][0], 1e-4f) << i;
        EXPECT_NEAR(s.sprite->scaleY(), steps[i][1], 1e-4f) << i;
        if (i == 2) {
            // A call while it runs adds nothing.
            helping::createJellyAnimationOnce(s.sprite);
            EXPECT_EQ(s.sprite->runningActionCount(), 1u);
        }
    }
    // One more frame past the last step lets the finished action leave the node. After that a new
    // call must start the jelly again.
    s.host.frame();
    EXPECT_FALSE(s.sprite->isRunningAnyAction());
    helping::createJellyAnimationOnce(s.sprite);
    EXPECT_EQ(s.sprite->runningActionCount(), 1u);
}

TEST(Helping, JellyLeavesAMovingNodeAlone) {
    Stage s({768, 1024});
    // The jelly gives way to any running action, not just to another jelly. Without that rule it
    // would stand at its tall pose, 0.9 by 1.05, after the 30 frames, so the scale checks would
    // notice it.
    s.sprite->run(engine::act::moveTo(1.0, {300, 300}));
    helping::createJellyAnimationOnce(s.sprite);
    EXPECT_EQ(s.sprite->runningActionCount(), 1u);
    s.host.frames(30);
    EXPECT_EQ(s.sprite->scaleX(), 1.0f);
    EXPECT_EQ(s.sprite->scaleY(), 1.0f);
}

struct DeviceCase {
    engine::Size window;
    float expected;
    bool rescales;  // the sprite's own scale is set (windows of no known class)
};

class DeviceScale : public ::testing::TestWithParam<DeviceCase> {};

// getDeviceScale returns a factor and, on a window of no known class, also sets the sprite's
// scale, so both are checked. On 720 x 1280 it returns the width factor 0.989, while the sprite
// gets 0.989 by 1.25.
TEST_P(DeviceScale, ByDeviceClass) {
    const DeviceCase& c = GetParam();
    Stage s(c.window);
    s.sprite->setScale(1.0f);
    EXPECT_NEAR(helping::getDeviceScale(s.sprite), c.expected, 1e-5f);
    if (c.rescales) {
        const float H2 = c.window.height == 1136 ? 960 : c.window.height;
        EXPECT_NEAR(s.sprite->scaleX(), c.window.width / 728, 1e-5f);
        EXPECT_NEAR(s.sprite->scaleY(), H2 / 1024, 1e-5f);
    } else {
        EXPECT_EQ(s.sprite->scaleX(), 1.0f);
        EXPECT_EQ(s.sprite->scaleY(), 1.0f);
    }
}

// In the upright phone cases the larger ratio wins: 320 x 480 gives 320/768 = 0.417 and 480/1024 =
// 0.469, so 0.469 is expected. 1024 x 768 yields 1 although neither of its ratios is 1.
INSTANTIATE_TEST_SUITE_P(
    Windows, DeviceScale,
    ::testing::Values(DeviceCase{{768, 1024}, 1.0f, false}, DeviceCase{{1024, 768}, 1.0f, false},
                      DeviceCase{{1536, 2048}, 2.0f, false},
                      DeviceCase{{2048, 1536}, 1.5f, false},    // min(2048/768, 1536/1024)
                      DeviceCase{{640, 1136}, 0.9375f, false},  // max(640/768, 960/1024)
                      DeviceCase{{1136, 640}, 1.25f, false},    // 1136 wide counts as 960
                      DeviceCase{{640, 960}, 0.9375f, false},
                      DeviceCase{{320, 480}, 0.46875f, false},
                      DeviceCase{{720, 1280}, 720.0f / 728, true}),
    [](const auto& info) { return testhost::windowName(info.param.window); });

TEST(Helping, TheChildRectangleStartsAtTheAnchorPoint) {
    Stage s({768, 1024});
    engine::Node* parent = engine::Node::create();
    s.host.scene()->addChild(parent);
    engine::Sprite* child = engine::Sprite::create(*engine::currentContext(), "p40x40.png");
    child->setPosition(100, 100);
    parent->addChild(child);

    // The sprite is drawn around its position, from 80 to 120 on both axes, but the rectangle runs
    // from 100 to 140. Collision tests against a child therefore cover an area shifted up and to
    // the right of the picture.
    EXPECT_EQ(helping::childRect(parent, child), engine::Rect(100, 100, 40, 40));
    // A small box around (90, 90) lies on the picture but not in the rectangle ...
    engine::Sprite* onPicture = engine::Sprite::create(*engine::currentContext(), "p40x40.png");
    // 40 * 0.1 makes a box of 4 x 4, small enough to lie wholly inside or outside: 88 to 92 in the
    // first position, 133 to 137 in the second.
    onPicture->setScale(0.1f);
    onPicture->setPosition(90, 90);
    s.host.scene()->addChild(onPicture);
    EXPECT_FALSE(helping::childCollision(parent, child, onPicture));
    // ... and one at (135, 135), beyond the picture's corner, is.
    onPicture->setPosition(135, 135);
    EXPECT_TRUE(helping::childCollision(parent, child, onPicture));

    // The parent's transform carries the corner into world space.
    parent->setPosition(50, 20);
    EXPECT_EQ(helping::childRect(parent, child), engine::Rect(150, 120, 40, 40));

    engine::Node* other = engine::Node::create();
    s.host.scene()->addChild(other);
    engine::Sprite* otherChild = engine::Sprite::create(*engine::currentContext(), "p40x40.png");
    otherChild->setPosition(185, 155);  // corners meet at (185..190, 155..160)
    other->addChild(otherChild);
    EXPECT_TRUE(helping::childToChildCollision(parent, child, other, otherChild));
    // The first rectangle ends at x = 190, so a start at 195 misses it although the heights still
    // overlap.
    otherChild->setPosition(195, 100);
    EXPECT_FALSE(helping::childToChildCollision(parent, child, other, otherChild));
}

TEST(Helping, RandomIntIsAPlusRModuloTheSpan) {
    GameHost host({768, 1024}, pictures());
    // One number is used up per call, in this order: six for 1..4, three for -3..3, two for
    // 1..100. 0xFFFFFFFF mod 4 is 3 and must give 4, which holds only if the draw is treated as
    // unsigned.
    host.random().script({0, 1, 2, 3, 4, 0xFFFFFFFFu, 0, 6, 13, 99, 100});
    const int want[] = {1, 2, 3, 4, 1, 4};
    for (int w : want)
        EXPECT_EQ(helping::randomInt(1, 4), w);
    EXPECT_EQ(helping::randomInt(-3, 3), -3);
    EXPECT_EQ(helping::randomInt(-3, 3), 3);
    EXPECT_EQ(helping::randomInt(-3, 3), 3);  // 13 mod 7 = 6
    EXPECT_EQ(helping::randomInt(1, 100), 100);
    EXPECT_EQ(helping::randomInt(1, 100), 1);
}

TEST(Helping, RandomIntCoversOneToFourAndNothingElse) {
    GameHost host({768, 1024}, pictures());
    bool seen[5] = {};
    for (int i = 0; i < 400; ++i) {
        const int r = helping::randomInt(1, 4);
        // These must stay assertions that stop the test, since r is used as an index into seen
        // right after. Slot 0 exists so that the values 1 to 4 can index directly.
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 4);
        seen[r] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3] && seen[4]);
}

TEST(Helping, RandomArraySwapsEachIndexWithADrawnOne) {
    GameHost host({768, 1024}, pictures());
    std::vector<std::string> none;
    // The size is 0 here, and a draw modulo 0 would be undefined, so an empty list needs no draw
    // and comes back empty.
    EXPECT_TRUE(helping::randomArray(none).empty());

    host.random().script({5});
    std::vector<std::string> one{"a"};
    EXPECT_EQ(helping::randomArray(one), (std::vector<std::string>{"a"}));

    // i=0 <-> 2, i=1 <-> 0, i=2 <-> 1 (draws mod 3).
    host.random().script({2, 3, 7});
    std::vector<std::string> three{"a", "b", "c"};
    // The list is shuffled in place and returned by reference, so a caller who needs the old order
    // has to copy it first.
    EXPECT_EQ(&helping::randomArray(three), &three);
    // Traced: a b c becomes c b a, then b c a, then b a c. The draw covers the whole list at every
    // index, not just the part still ahead.
    EXPECT_EQ(three, (std::vector<std::string>{"b", "a", "c"}));
}

TEST(Helping, PictureSwapsKeepTheSpriteSizeAndRenewBothItemImages) {
    Stage s({768, 1024});
    engine::Sprite* small = engine::Sprite::create(*engine::currentContext(), "p40x40.png");
    s.host.scene()->addChild(small);
    helping::chnageImages(small, "p100x50.png");
    EXPECT_EQ(small->imageName(), "p100x50.png");
    // A plain sprite keeps its old 40 x 40 content size under the new 100 x 50 picture, whereas
    // the menu item below takes on the size of its new picture, 80 x 60.
    EXPECT_EQ(small->contentSize(), engine::Size(40, 40));

    engine::MenuItem* item =
        engine::MenuItem::create(*engine::currentContext(), "p40x40.png", "p40x40.png", nullptr);
    s.host.scene()->addChild(item);
    engine::Sprite* oldNormal = item->normalImage();
    helping::changeMenuItemSpriteImage(item, "p80x60.png");
    ASSERT_NE(item->normalImage(), nullptr);
    ASSERT_NE(item->selectedImage(), nullptr);
    EXPECT_NE(item->normalImage(), oldNormal);
    // The normal and selected states need a sprite each, even though both show the same file.
    EXPECT_NE(item->normalImage(), item->selectedImage());
    EXPECT_EQ(item->normalImage()->imageName(), "p80x60.png");
    EXPECT_EQ(item->selectedImage()->imageName(), "p80x60.png");
    EXPECT_EQ(item->contentSize(), engine::Size(80, 60));
}

}  // namespace
}  // namespace gametest
