// The web build's labels (stb_truetype) take the size the native ones (SDL_ttf) take: the same
// image sizes, the same lines, and the ink where the native text puts it, within a pixel (the
// two rasterise the outlines differently: hinted against unhinted).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/backends/stb/StbTextRasterizer.h"
#include "engine/base/Log.h"
#include "tests/support/Fonts.h"

namespace {

// Renders the same strings with both text rasterisers from the same fonts and compares the
// results, then feeds the stb one broken font files. The comparison tests reduce each image to the
// bounds of its inked pixels, so image sizes must match exactly while the ink may shift by a
// pixel. The damaged-font test instead writes altered copies of a real font to a temporary folder
// and checks both the missing image and the logged reason.
struct Box {
    // Starts inverted, so the first inked pixel sets all four bounds through min and max. An image
    // without ink keeps these values: two blank images then differ by 0, while a blank one against
    // an inked one differs by about 2^30 in x0 and y0 and fails.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};

// Any alpha above 0 counts as ink, so faint antialiased edges widen the bounds too.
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
    engine::StbTextRasterizer stb(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    engine::SdlTextRasterizer native(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    // Counts the combinations that reach the end of the loop body, checked against the full total
    // below.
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
                        // Leaves the test at the first missing image, since both pointers are
                        // dereferenced below.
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
    // 2 fonts x 5 sizes x 3 boxes x 2 alignments x 14 texts = 840. Adding a value to any of these
    // lists means changing this number.
    EXPECT_EQ(compared, 840);
}

// With both box sides set, the image must be exactly 120 x 90 whatever the text, so only the ink's
// vertical place can show the alignment. The bytes FF and FE never occur in UTF-8, so the last
// text checks that both rasterisers still return an image for malformed input.
TEST(StbTextTest, BoxesVerticalAlignmentAndOddInput) {
    engine::StbTextRasterizer stb(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    engine::SdlTextRasterizer native(testhost::fontsIn(KD_TEST_ASSETS_DIR));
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
    // The reset above also drops the 120 x 90 box, which would otherwise fix the height and hide
    // how the size is limited.
    style.size = 1e9f;
    EXPECT_EQ(stb.render("x", style)->height, native.render("x", style)->height);
    for (const char* folder : {"/nonexistent/fonts", ""}) {
        engine::StbTextRasterizer nowhere(testhost::fontsIn(folder));
        EXPECT_FALSE(nowhere.render("x", style)) << folder;
    }
}

}  // namespace

// stb_truetype reads wherever a font's offsets point: a font file that is cut short, damaged or
// no font at all is refused with a log line (labels go without text), never read out of bounds.
TEST(StbTextTest, DamagedFontFilesAreRefusedUnread) {
    namespace fs = std::filesystem;
    std::ifstream in(fs::path(KD_TEST_ASSETS_DIR) / "DejaVuSans.ttf", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), {});
    // Stops here if the font could not be read, because the edits below index into its bytes.
    ASSERT_GT(font.size(), 100000u);
    std::string flipped = font;
    flipped[flipped.size() / 2] ^= 0x40;  // inside the glyph outlines
    std::string wrongDirectory = font;
    // A TrueType file has a 12-byte header, then 16-byte table records with the offset at byte 8
    // of each. This is byte 12 + 48 + 8 = 68, the high byte of the fourth record's big-endian
    // offset, which becomes at least 0x7f000000.
    wrongDirectory[12 + 16 * 3 + 8] = '\x7f';  // a table's offset far past the end
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    };
    // Each case gets past the checks that the ones before it fail. The picture's length is given
    // because it holds zero bytes, and its 16 bytes are enough not to be too short. The first 100
    // bytes of the font hold the header and five whole records (12 + 80 = 92), fewer than its
    // directory lists. The single flipped bit leaves every offset and length intact, so only the
    // checksum can show it.
    const Case cases[] = {
        {"empty", "", "too short for a font"},
        {"words", "not a font", "too short for a font"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a TrueType font"},
        {"the directory cut short", font.substr(0, 100), "its table directory is cut short"},
        {"half of it", font.substr(0, font.size() / 2), "its glyf table runs past the end"},
        {"a table's offset wrong", wrongDirectory, "its GSUB table runs past the end"},
        {"a byte changed", flipped, "its glyf table is damaged (checksum)"},
    };
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("kd-stb-fonts-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the rasteriser looks for it.
        std::ofstream(folder / "DejaVuSans.ttf", std::ios::binary | std::ios::trunc) << c.bytes;
        std::vector<std::string> lines;
        // Added before the rasteriser is made, so a line logged by the constructor or by render is
        // caught. It holds a reference to this pass's lines and must be removed before they go out
        // of scope.
        const int sink =
            engine::addLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
        engine::StbTextRasterizer text(testhost::fontsIn(folder.string()));
        EXPECT_FALSE(text.render("Tap six, then eight", engine::TextStyle{"Arial", 20}));
        engine::removeLogSink(sink);
        // Exactly one line of any kind may be logged per case, from construction through render.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("text: cannot open font " + folder.string() +
                                "/DejaVuSans.ttf: " + c.why),
                  std::string::npos)
            << lines[0];
    }
    // The same folder with the real file draws.
    std::ofstream(folder / "DejaVuSans.ttf", std::ios::binary | std::ios::trunc) << font;
    // The control for the cases above: with the same path and style, only the file's bytes differ,
    // so the refusals came from the damage.
    EXPECT_TRUE(engine::StbTextRasterizer(testhost::fontsIn(folder.string()))
                    .render("ok", engine::TextStyle{"Arial", 20}));
    fs::remove_all(folder);
}
