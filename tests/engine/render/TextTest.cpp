// The SDL_ttf text rasteriser: ink lands inside the box where the alignment puts it, fonts map
// to the DejaVu files of the assets folder, and bad input gives a safe result.

#include <gtest/gtest.h>

#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "tests/engine/render/RenderSupport.h"
#include "tests/support/Fonts.h"

namespace engine::test {
namespace {

// Renders short strings with the SDL_ttf rasteriser and measures where the ink falls in the
// returned images, with no GL or scene involved. Most checks use inkOf, which boxes the pixels
// whose alpha exceeds 64, so faint glyph edges do not count; its rows run from the top down,
// unlike the window coordinates of the render tests. This helper gives the common style, 24-point
// Arial in a 300 x 120 box, and the tests vary its alignment or box size. Results are optional and
// are empty when no font can be loaded.
TextStyle boxed(TextAlign align, TextVAlign valign = TextVAlign::Top) {
    TextStyle style;
    style.font = "Arial";
    style.size = 24;
    style.boxWidth = 300;
    style.boxHeight = 120;
    style.align = align;
    style.valign = valign;
    return style;
}

TEST(SdlText, WhiteInkInsideAnImageOfTheBoxSize) {
    SdlTextRasterizer text(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    auto image = text.render("Doctor", boxed(TextAlign::Left));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 300);
    EXPECT_EQ(image->height, 120);
    const Ink ink = inkOf(*image);
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.minX, 5);  // left aligned, top aligned
    EXPECT_LT(ink.minY, 12);
    EXPECT_LT(ink.maxY, 40);
    for (int y = ink.minY; y <= ink.maxY; ++y) {
        for (int x = ink.minX; x <= ink.maxX; ++x) {
            const uint8_t* p = image->pixel(x, y);
            if (p[3] > 64) {
                ASSERT_EQ(p[0], 255);
                ASSERT_EQ(p[1], 255);
                ASSERT_EQ(p[2], 255);
            }
        }
    }
}

TEST(SdlText, AlignmentMovesTheInkWithinTheBox) {
    SdlTextRasterizer text(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    const Ink left = inkOf(*text.render("Play", boxed(TextAlign::Left)));
    const Ink centre = inkOf(*text.render("Play", boxed(TextAlign::Center, TextVAlign::Center)));
    const Ink right = inkOf(*text.render("Play", boxed(TextAlign::Right, TextVAlign::Bottom)));
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(centre.empty());
    ASSERT_FALSE(right.empty());
    EXPECT_NEAR(centre.centreX(), 150, 6);
    EXPECT_GT(right.maxX, 292);
    EXPECT_LT(left.maxX, 100);
    EXPECT_NEAR(centre.centreY(), 60, 6);
    EXPECT_GT(right.maxY, 100);
    // Same glyphs, moved: the ink is as wide wherever it lands.
    EXPECT_EQ(left.maxX - left.minX, right.maxX - right.minX);
}

TEST(SdlText, LongTextWrapsIntoLinesEachAlignedWithinTheBox) {
    SdlTextRasterizer text(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    const int lineHeight = text.render("x", TextStyle{"Arial", 24})->height;
    const std::string words = "wash the hands and dry them well now";
    for (TextAlign align : {TextAlign::Left, TextAlign::Right}) {
        TextStyle style = boxed(align);
        style.boxWidth = 120;
        style.boxHeight = 0;  // as tall as the wrapped text
        auto wrapped = text.render(words, style);
        ASSERT_TRUE(wrapped.has_value());
        EXPECT_EQ(wrapped->width, 120);
        const int lines = wrapped->height / lineHeight;
        EXPECT_GE(lines, 3);
        EXPECT_EQ(wrapped->height, lines * lineHeight);
        // Across the middle of each line's lower-case letters, the ink starts at the left edge
        // (left aligned) or ends at the right edge (right aligned).
        for (int line = 0; line < lines; ++line) {
            const int y = line * lineHeight + lineHeight * 6 / 10;
            int first = -1, last = -1;
            for (int x = 0; x < wrapped->width; ++x) {
                if (wrapped->pixel(x, y)[3] > 64) {
                    if (first < 0) first = x;
                    last = x;
                }
            }
            ASSERT_GE(first, 0) << "line " << line;
            if (align == TextAlign::Left) {
                EXPECT_LT(first, 6) << "line " << line;
            } else {
                EXPECT_GT(last, 100) << "line " << line;
            }
        }
    }
}

TEST(SdlText, WithoutABoxTheImageIsTheTextsSize) {
    SdlTextRasterizer text(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    auto small = text.render("Hi", TextStyle{"Arial", 20});
    auto large = text.render("Hi", TextStyle{"Arial", 40});
    auto lines = text.render("Hi\nHi", TextStyle{"Arial", 20});
    ASSERT_TRUE(small && large && lines);
    EXPECT_GT(small->width, 10);
    EXPECT_LT(small->width, 40);
    EXPECT_NEAR(large->height, 2 * small->height, 3);
    EXPECT_GT(large->width, small->width * 3 / 2);
    EXPECT_NEAR(lines->height, 2 * small->height, 3);
}

TEST(SdlText, FontNamesMapToDejaVuAndUnknownOnesFallBackToTheRegularFace) {
    SdlTextRasterizer text(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case& c :
         {Case{"bold", "DejaVuSans-Bold.ttf"}, Case{"Arial-BoldMT", "DejaVuSans-Bold.ttf"},
          Case{"Marker Felt", "DejaVuSans.ttf"}, Case{"", "DejaVuSans.ttf"},
          Case{"fonts/Thonburi.ttf", "DejaVuSans.ttf"}}) {
        EXPECT_TRUE(text.fontFileFor(c.name).ends_with(std::string("/") + c.file)) << c.name;
    }
    auto unknown = text.render("Germs", TextStyle{"No Such Font", 30});
    auto regular = text.render("Germs", TextStyle{"Arial", 30});
    auto bold = text.render("Germs", TextStyle{"bold", 30});
    ASSERT_TRUE(unknown && regular && bold);
    EXPECT_EQ(unknown->rgba, regular->rgba);
    EXPECT_GT(inkOf(*bold).pixels, inkOf(*regular).pixels);  // heavier strokes
}

TEST(SdlText, BadInputGivesSafeResults) {
    SdlTextRasterizer text(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    // Empty text: a transparent image of the box.
    auto empty = text.render("", boxed(TextAlign::Center));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->width, 300);
    EXPECT_TRUE(inkOf(*empty).empty());
    // Absurd sizes are clamped rather than allocating gigabytes.
    TextStyle huge{"Arial", 1e9f, 1e9f, 1e9f};
    auto clamped = text.render("x", huge);
    ASSERT_TRUE(clamped.has_value());
    EXPECT_LE(clamped->width, kMaxImageSide);
    EXPECT_LE(clamped->height, kMaxImageSide);
    // Text bigger than its box is cut at the box.
    TextStyle tight = boxed(TextAlign::Center, TextVAlign::Center);
    tight.boxWidth = 20;
    tight.boxHeight = 10;
    auto cut = text.render("Stethoscope", tight);
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(cut->width, 20);
    EXPECT_EQ(cut->height, 10);
    // Invalid UTF-8 does not crash.
    EXPECT_TRUE(text.render("\xff\xfe bad", TextStyle{"Arial", 20}).has_value());
}

// No folder, or one without the fonts: no text, and never a font from elsewhere.
TEST(SdlText, MissingFontFolderYieldsNothing) {
    for (const char* folder : {"/nonexistent-font-folder", ""}) {
        SdlTextRasterizer text(testhost::fontsIn(folder));
        EXPECT_FALSE(text.render("Hello", TextStyle{"bold", 20}).has_value()) << folder;
    }
}

}  // namespace
}  // namespace engine::test
