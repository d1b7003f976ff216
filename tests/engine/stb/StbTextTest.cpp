// The web build's labels (stb_truetype) take the size the native ones (SDL_ttf) take: the same
// image sizes, the same lines, and the ink where the native text puts it, within a pixel (the
// two rasterise the outlines differently: hinted against unhinted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/backends/stb/StbTextRasterizer.h"

namespace {

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

Box inkOf(const engine::Image& image) {
    Box b;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] > 0) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

TEST(StbTextTest, LabelsTakeTheNativeSizesAndLines) {
    // The pop-up's and the gate's texts, wrapping, new lines, spaces at the ends, a word longer
    // than its box, accents.
    const char* const texts[] = {"Hello",
                                 "Tap seventeen, then four",
                                 "A",
                                 "WW",
                                 "fi",
                                 "Dr. Zoë",
                                 "a b",
                                 "  lead",
                                 "trail  ",
                                 "x\ny",
                                 "one two three four five six seven eight nine ten",
                                 "Kids Doctor: Dentist",
                                 "AVA Tooth",
                                 "Tap twelve, then thirty"};
    engine::StbTextRasterizer stb(KD_TEST_ASSETS_DIR);
    engine::SdlTextRasterizer native(KD_TEST_ASSETS_DIR);
    int compared = 0;
    for (const char* font : {"bold", ""})
        for (float size : {12.f, 20.f, 25.f, 33.f, 50.f})
            for (float box : {0.f, 100.f, 300.f})
                for (auto align : {engine::TextAlign::Left, engine::TextAlign::Center})
                    for (const char* text : texts) {
                        SCOPED_TRACE(std::string(font) + " " + std::to_string(size) + " box " +
                                     std::to_string(box) + " align " +
                                     std::to_string(static_cast<int>(align)) + " '" + text + "'");
                        engine::TextStyle style;
                        style.font = font;
                        style.size = size;
                        style.boxWidth = box;
                        style.align = align;
                        const auto ours = stb.render(text, style);
                        const auto theirs = native.render(text, style);
                        ASSERT_TRUE(ours && theirs);
                        EXPECT_EQ(ours->width, theirs->width);
                        EXPECT_EQ(ours->height, theirs->height);
                        const Box a = inkOf(*ours), b = inkOf(*theirs);
                        EXPECT_LE(std::abs(a.x0 - b.x0), 1);
                        EXPECT_LE(std::abs(a.x1 - b.x1), 1);
                        EXPECT_LE(std::abs(a.y0 - b.y0), 1);
                        EXPECT_LE(std::abs(a.y1 - b.y1), 1);
                        ++compared;
                    }
    EXPECT_EQ(compared, 840);
}

TEST(StbTextTest, BoxesVerticalAlignmentAndOddInput) {
    engine::StbTextRasterizer stb(KD_TEST_ASSETS_DIR);
    engine::SdlTextRasterizer native(KD_TEST_ASSETS_DIR);
    engine::TextStyle style;
    style.font = "bold";
    style.size = 20;
    style.boxWidth = 120;
    style.boxHeight = 90;
    for (auto valign :
         {engine::TextVAlign::Top, engine::TextVAlign::Center, engine::TextVAlign::Bottom}) {
        style.valign = valign;
        for (const char* text : {"one line", "a text that wraps onto lines", "", "\xff\xfe bad"}) {
            SCOPED_TRACE(text);
            const auto ours = stb.render(text, style);
            const auto theirs = native.render(text, style);
            ASSERT_TRUE(ours && theirs);
            EXPECT_EQ(ours->width, 120);
            EXPECT_EQ(ours->height, 90);
            const Box a = inkOf(*ours), b = inkOf(*theirs);
            EXPECT_LE(std::abs(a.y0 - b.y0), 1);
            EXPECT_LE(std::abs(a.y1 - b.y1), 1);
        }
    }
    // Sizes out of range are held to 1 .. 512 as natively; a missing font folder gives no text.
    style = {};
    style.size = 1e9f;
    EXPECT_EQ(stb.render("x", style)->height, native.render("x", style)->height);
    for (const char* folder : {"/nonexistent/fonts", ""}) {
        engine::StbTextRasterizer nowhere(folder);
        EXPECT_FALSE(nowhere.render("x", style)) << folder;
    }
}

}  // namespace
