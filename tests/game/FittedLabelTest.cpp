// Labels fitted to their boxes on every window, and the scales that keep a layout's proportions
// on windows unlike the design's.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Sprite.h"
#include "game/support/FittedLabel.h"
#include "game/support/Utils.h"
#include "tests/support/TestHost.h"

namespace gametest {
namespace {

// Glyphs half as wide as the font size, lines as high; words wrap to the box width.
class GridText : public engine::TextRasterizer {
  public:
    // Takes words greedily and counts the lines they need, so a test can work out a text's height
    // by hand. At size 20 and box width 100, "aaaa bbbb cccc" measures 40, then 90, then 140,
    // which is too wide: the third word starts line two and the height is 40.
    std::optional<engine::Image> render(const std::string& text,
                                        const engine::TextStyle& style) override {
        const float glyph = style.size / 2;
        int lines = 1;
        float line = 0;
        std::istringstream words(text);
        std::string word;
        while (words >> word) {
            const float w = glyph * static_cast<float>(word.size());
            // The extra glyph is the space between two words; the first word on a line has none.
            const float with = line == 0 ? w : line + glyph + w;
            // A width of 0 turns wrapping off. The test for a line already begun keeps a word
            // wider than the box on one line instead of adding an empty line before it.
            if (style.boxWidth > 0 && with > style.boxWidth && line > 0) {
                ++lines;
                line = w;
            } else {
                line = with;
            }
        }
        engine::Image image;
        // The added pixel keeps the image from having zero width when the text is empty.
        image.width =
            style.boxWidth > 0 ? static_cast<int>(style.boxWidth) : 1 + static_cast<int>(line);
        // A given box height hides how many lines were needed; only height 0 reports the wrapped
        // height.
        image.height = style.boxHeight > 0 ? static_cast<int>(style.boxHeight)
                                           : static_cast<int>(lines * style.size + 0.5f);
        image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
        return image;
    }
};

// The height the text needs at this size and width. The box height of 0 leaves it open downwards,
// and a test host must be alive to supply the context.
float wrapped(const std::string& text, float size, float width) {
    return engine::Label::create(*engine::currentContext(), text, "", size, {width, 0},
                                 engine::TextAlign::Left)
        ->contentSize()
        .height;
}

// At size 21 a 420 wide box holds 40 glyphs a line, so this text takes four lines, 84 high, and
// overflows a box of 66.
const std::string kLong =
    "Brush the teeth of twelve funny animals, chase the sugar bugs away with the magic "
    "toothbrush and collect a shiny sticker for every happy smile";

// The product of size and scale is what must stay readable. With neither flag set, size and text
// must both come through unchanged.
struct FitCase {
    const char* what;
    const std::string* text;
    float size, scale;
    bool shrinks, cut;
};

TEST(FittedLabel, KeepsShrinksOrCutsAtAWholeLineAndStaysReadable) {
    testhost::Options options;
    options.text = std::make_unique<GridText>();
    testhost::TestHost host(std::move(options));
    host.run(engine::Scene::create());
    const engine::Size box{420, 66};
    const std::string shortText = "Brush away the germs!";
    const FitCase cases[] = {
        {"a short text keeps its size", &shortText, 21, 1.0f, false, false},
        {"a long one shrinks to fit", &kLong, 21, 1.0f, true, false},
        {"too small on the screen: grows to readable, cut after a whole line", &kLong, 21, 0.45f,
         false, true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Label* label = game::fittedLabel(*c.text, "", c.size, box, c.scale);
        ASSERT_NE(label, nullptr);
        const float size = label->style().size;
        EXPECT_GE(size * c.scale, game::kReadablePx - 1e-3f);
        EXPECT_EQ(label->style().boxWidth, box.width);
        EXPECT_EQ(label->style().boxHeight, box.height);
        // The label's own box has a fixed height and would not show an overflow, so its text is
        // wrapped again with the height open.
        EXPECT_LE(wrapped(label->text(), size, box.width), box.height);
        if (c.shrinks) {
            EXPECT_LT(size, c.size);
        } else if (!c.cut) {
            EXPECT_EQ(size, c.size);
        }
        if (c.cut) {
            const std::string& t = label->text();
            // Stops here on a shorter text, where the subtraction below would wrap around.
            ASSERT_GT(t.size(), 3u);
            EXPECT_EQ(t.substr(t.size() - 3), "...");
            // Searching backwards from position 0 can match only at the start, so the kept part
            // must be an unaltered beginning of the full text.
            EXPECT_EQ(c.text->rfind(t.substr(0, t.size() - 3), 0), 0u) << t;
            // Cutting is right only once the size is down at the readable limit.
            EXPECT_NEAR(size * c.scale, game::kReadablePx, 1e-3f);
        } else {
            EXPECT_EQ(label->text(), *c.text);
        }
    }
}

struct WidthCase {
    engine::Size window;
    float expected;  // 0: the scale makeMultiResolution gave is kept
};

class FitToWidth : public ::testing::TestWithParam<WidthCase> {};

// Narrow windows size a row of buttons as a 3:4 window of their width; 3:4 ones keep the mean.
TEST_P(FitToWidth, NarrowWindowsTakeTheScaleOfA34WindowOfTheirWidth) {
    const WidthCase& c = GetParam();
    testhost::TestHost host(c.window);
    host.run(engine::Scene::create());
    engine::Sprite* s = engine::Sprite::create(*engine::currentContext(), "play_button.png");
    ASSERT_NE(s, nullptr);
    host.scene()->addChild(s);
    game::Utils::makeMultiResolution(s);
    // Read before fitToWidth runs, or the kept cases would compare the scale with itself.
    const float mean = s->scale();
    game::Utils::fitToWidth(s);
    EXPECT_NEAR(s->scale(), c.expected == 0 ? mean : c.expected, 1e-5f);
}

// Narrow windows count as 4/3 of their width high: 720 gives 960 rather than 1280, so the scale is
// (0.989 + 0.9375) / 2, about 0.963.
INSTANTIATE_TEST_SUITE_P(
    Windows, FitToWidth,
    ::testing::Values(WidthCase{{768, 1024}, 0}, WidthCase{{1536, 2048}, 0},
                      WidthCase{{720, 1280}, (720.0f / 728 + 960.0f / 1024) / 2},
                      WidthCase{{640, 1136}, (640.0f / 728 + 640.0f * 4 / 3 / 1024) / 2},
                      WidthCase{{320, 480}, (320.0f / 728 + 320.0f * 4 / 3 / 1024) / 2}));

// A child of an adapted node keeps its design-size proportion to it: at the design window the
// scale makeMultiResolution gives there, bit for bit; on any window the same number.
TEST(Utils, TheDesignScaleIsTheDesignWindowsMultiResolution) {
    // Outlives the inner block, which ends the first host before the second one starts.
    float atDesign = 0;
    {
        testhost::TestHost host({768, 1024});
        engine::Sprite* s =
            engine::Sprite::create(*engine::currentContext(), "continue_button.png");
        ASSERT_NE(s, nullptr);
        const float design = game::Utils::multiResolutionScaleIn(s, game::Utils::kDesignWindow);
        game::Utils::makeMultiResolution(s);
        EXPECT_EQ(design, s->scale());
        atDesign = design;
        EXPECT_EQ(game::Utils::getWidthAtDesign(25), game::Utils::getWidth(25));
    }
    testhost::TestHost host({320, 480});
    engine::Sprite* s = engine::Sprite::create(*engine::currentContext(), "continue_button.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(game::Utils::multiResolutionScaleIn(s, game::Utils::kDesignWindow), atDesign);
    EXPECT_EQ(game::Utils::getWidthAtDesign(25), 25.0f * 768 / 728);
}

}  // namespace
}  // namespace gametest
