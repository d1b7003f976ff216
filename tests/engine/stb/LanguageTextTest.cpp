// Both text rasterisers (SDL_ttf natively, stb_truetype in the page and the library-only build)
// draw every character of the game's six languages from the fonts the assets folder ships: each
// character of the word tables has ink of its own (no missing-glyph box), every table's words laid
// out alike by both, and a character no font has is drawn as the box and said once, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/backends/stb/StbTextRasterizer.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "tests/support/Fonts.h"

#ifndef KD_TEST_WORDS_DIR
#define KD_TEST_WORDS_DIR ""
#endif
#ifndef KD_TEST_ASSETS_DIR
#define KD_TEST_ASSETS_DIR ""
#endif

namespace {

// Each table's words (the last field of its lines) by language code.
std::map<std::string, std::vector<std::string>> wordTables() {
    std::map<std::string, std::vector<std::string>> tables;
    for (const auto& entry : std::filesystem::directory_iterator(KD_TEST_WORDS_DIR)) {
        if (entry.path().extension() != ".tsv") continue;
        std::ifstream in(entry.path());
        std::string line;
        auto& words = tables[entry.path().stem().string()];
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            words.push_back(line.substr(line.rfind('\t') + 1));
        }
    }
    return tables;
}

bool hasInk(const engine::Image& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] > 0) return true;
    return false;
}

struct Rasteriser {
    const char* name;
    std::unique_ptr<engine::TextRasterizer> text;
};

std::vector<Rasteriser> both() {
    std::vector<Rasteriser> out;
    out.push_back({"SDL_ttf", std::make_unique<engine::SdlTextRasterizer>(
                                  testhost::fontsIn(KD_TEST_ASSETS_DIR))});
    out.push_back({"stb_truetype", std::make_unique<engine::StbTextRasterizer>(
                                       testhost::fontsIn(KD_TEST_ASSETS_DIR))});
    return out;
}

engine::TextStyle styleOf(const char* font, float size, float box = 0) {
    engine::TextStyle style;
    style.font = font;
    style.size = size;
    style.boxWidth = box;
    return style;
}

std::string utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(LanguageText, EveryCharacterOfEveryTableHasInkOfItsOwnInBothFacesOfBoth) {
    const auto tables = wordTables();
    ASSERT_EQ(tables.size(), 6u) << "the word tables in " KD_TEST_WORDS_DIR;
    std::set<char32_t> characters;
    for (const auto& [code, words] : tables)
        for (const std::string& w : words)
            for (char32_t c : engine::utf32(w))
                characters.insert(c);
    // The letters these languages add to English's are among them.
    for (char32_t c : engine::utf32("ñ¿¡éÉèçÇœàêüöäÄßãõóíÁÓЁёЖжЩщЫыЮюЯяЙй"))
        EXPECT_TRUE(characters.count(c)) << "U+" << std::hex << static_cast<unsigned>(c);

    const bool toStderr = engine::logsToStderr();
    engine::setLogToStderr(false);  // the missing-glyph box below is said once a face
    for (Rasteriser& r : both()) {
        for (const char* font : {"bold", ""}) {
            SCOPED_TRACE(std::string(r.name) + " '" + font + "'");
            const engine::TextStyle style = styleOf(font, 32);
            // What a character the face lacks looks like: its missing-glyph box.
            const auto box = r.text->render("\xe4\xb8\xad", style);  // a CJK ideograph
            ASSERT_TRUE(box && hasInk(*box));
            for (char32_t c : characters) {
                const auto image = r.text->render(utf8Of(c), style);
                ASSERT_TRUE(image);
                const bool space = c == U' ' || c == U'\u00a0';
                EXPECT_EQ(hasInk(*image), !space) << "U+" << std::hex << static_cast<unsigned>(c);
                EXPECT_NE(image->rgba, box->rgba) << "U+" << std::hex << static_cast<unsigned>(c)
                                                  << " is drawn as the missing-glyph box";
            }
        }
    }
    engine::setLogToStderr(toStderr);
}

// Ink's box in an image: {x0, y0, x1, y1}, all -1 for none.
struct InkBox {
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};
InkBox inkBox(const engine::Image& image) {
    InkBox b;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] > 0) {
                if (b.x0 < 0 || x < b.x0) b.x0 = x;
                if (b.y0 < 0) b.y0 = y;
                b.x1 = std::max(b.x1, x);
                b.y1 = y;
            }
    return b;
}

// A table's words in one block, wrapped in a box and not: both rasterisers break the same lines
// and give them the same width, the ink within a pixel across. Marks that reach past the font's
// ascent or descent (Й, É, Ñ, Ç) are hinted natively and not in stb_truetype: there a line may be
// a pixel taller or shorter at some sizes, its ink up to two pixels higher or lower.
TEST(LanguageText, BothRasterisersLayOutEachLanguageAlike) {
    engine::StbTextRasterizer stb(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    engine::SdlTextRasterizer native(testhost::fontsIn(KD_TEST_ASSETS_DIR));
    for (const auto& [code, words] : wordTables()) {
        std::string all;
        for (const std::string& w : words)
            all += (all.empty() ? "" : " ") + w;
        for (const std::string& text : {words.front(), words.back(), all}) {
            for (const char* font : {"bold", ""}) {
                for (float size : {12.f, 14.f, 25.f, 40.f}) {
                    for (float box : {0.f, 260.f}) {
                        if (box == 0 && text.size() > 200) continue;  // one line past an image
                        SCOPED_TRACE(code + " '" + font + "' " + std::to_string(size) + " box " +
                                     std::to_string(box) + " '" + text.substr(0, 40) + "'");
                        const auto ours = stb.render(text, styleOf(font, size, box));
                        const auto theirs = native.render(text, styleOf(font, size, box));
                        ASSERT_TRUE(ours && theirs);
                        EXPECT_EQ(ours->width, theirs->width);
                        EXPECT_LE(std::abs(ours->height - theirs->height), 1);
                        const InkBox a = inkBox(*ours), b = inkBox(*theirs);
                        ASSERT_GE(a.x0, 0);
                        EXPECT_LE(std::abs(a.x0 - b.x0), 1);
                        EXPECT_LE(std::abs(a.x1 - b.x1), 1);
                        EXPECT_LE(std::abs(a.y0 - b.y0), 2);
                        EXPECT_LE(std::abs(a.y1 - b.y1), 2);
                    }
                }
            }
        }
    }
}

// A character no face has (a name from the feed in a script DejaVu lacks) is drawn as the box,
// with one log line for each face however often it comes, from either rasteriser.
TEST(LanguageText, AMissingGlyphIsDrawnAsTheBoxAndSaidOnceAFace) {
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&](std::string_view l) {
        if (l.find("has no glyph") != std::string_view::npos) lines.emplace_back(l);
    });
    const bool toStderr = engine::logsToStderr();
    engine::setLogToStderr(false);
    for (Rasteriser& r : both()) {
        lines.clear();
        for (int i = 0; i < 3; ++i) {
            for (const char* font : {"bold", ""}) {
                for (const char* text : {"Kids \xe4\xb8\xad\xe6\x96\x87", "\xe0\xa4\x95", "ok"}) {
                    const auto image = r.text->render(text, styleOf(font, 24));
                    ASSERT_TRUE(image) << r.name;
                    EXPECT_TRUE(hasInk(*image));
                }
            }
        }
        ASSERT_EQ(lines.size(), 2u) << r.name;
        EXPECT_EQ(lines[0],
                  "text: DejaVuSans-Bold.ttf has no glyph for U+4E2D; its missing-glyph box "
                  "stands in (said once a face)");
        EXPECT_NE(lines[1].find("text: DejaVuSans.ttf has no glyph for U+4E2D"), std::string::npos);
    }
    engine::setLogToStderr(toStderr);
    engine::removeLogSink(sink);
}

}  // namespace
