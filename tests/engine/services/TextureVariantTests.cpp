// Picture variants: the folders a window looks in follow the assets folder's table (the language
// before the shape before the density, the base last); a variant keeps the picture's size in
// points, so nothing but the pixels depends on it; a variant of the wrong size, a damaged table
// or a table that names a folder outside the assets folder changes nothing but a log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/backends/textures/Variants.h"

namespace {

using engine::Size;
using engine::VariantFolder;
using kdtest::LogCapture;
using kdtest::TempDir;

// The table the game's assets ship, in short.
const char* kTable = R"({
  "densities": [{"folder": "2x", "scale": 2, "minWidth": 1080}],
  "shapes": [
    {"folder": "640x1136", "window": [640, 1136], "drawnFor": 0.5634},
    {"folder": "3x4", "from": 0.7071, "drawnFor": 0.75},
    {"folder": "2x3", "from": 0.6124, "drawnFor": 0.6667},
    {"folder": "9x16", "from": 0.5095, "drawnFor": 0.5625},
    {"folder": "9x19.5", "drawnFor": 0.4615}],
  "languages": [{"language": "de", "folder": "de"}, {"language": "pt-BR", "folder": "pt-BR"}]})";

std::vector<std::string> names(const std::vector<VariantFolder>& folders) {
    std::vector<std::string> out;
    for (const auto& f : folders)
        out.push_back(f.folder + "@" + std::to_string(f.scale));
    return out;
}

TEST(TextureVariants, EachWindowLooksInItsShapeThenItsDensityThenTheBase) {
    const auto table = engine::parseVariantTable(kTable, "test");
    ASSERT_TRUE(table);
    struct Case {
        Size points;
        float pixelsPerPoint;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {{768, 1024}, 1, {"3x4/@1", "@1"}},
        {{1536, 2048}, 1, {"2x/3x4/@2", "3x4/@1", "2x/@2", "@1"}},
        {{320, 480}, 1, {"2x3/@1", "@1"}},
        // Laid out on 960 of its height: a shape of its own, before the ratios.
        {{640, 1136}, 1, {"640x1136/@1", "@1"}},
        {{720, 1280}, 1, {"9x16/@1", "@1"}},
        {{1080, 1920}, 1, {"2x/9x16/@2", "9x16/@1", "2x/@2", "@1"}},
        {{390, 844}, 1, {"9x19.5/@1", "@1"}},
        {{360, 800}, 1, {"9x19.5/@1", "@1"}},
        // A page of 390 x 844 points on a screen of three pixels a point is 1170 pixels wide.
        {{390, 844}, 3, {"2x/9x19.5/@2", "9x19.5/@1", "2x/@2", "@1"}},
        {{1079, 2400}, 1, {"9x19.5/@1", "@1"}},
        // Wider than 3:4 (a window on its side) still takes the widest shape.
        {{1024, 768}, 1, {"3x4/@1", "@1"}},
        // Just either side of a boundary.
        {{707, 1000}, 1, {"2x3/@1", "@1"}},
        {{708, 1000}, 1, {"3x4/@1", "@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.points.width << "x" << c.points.height << " at " << c.pixelsPerPoint);
        EXPECT_EQ(names(engine::variantFolders(*table, c.points, c.pixelsPerPoint)), c.folders);
    }
    // The shape's ratio goes with its folders; the density alone keeps each picture's own.
    const auto tall = engine::variantFolders(*table, {1170, 2532}, 1);
    ASSERT_EQ(tall.size(), 4u);
    EXPECT_FLOAT_EQ(tall[0].drawnFor, 0.4615f);
    EXPECT_FLOAT_EQ(tall[1].drawnFor, 0.4615f);
    EXPECT_EQ(tall[2].drawnFor, 0.0f);
    EXPECT_EQ(tall[3], VariantFolder{});
    // No table entries: the base alone.
    EXPECT_EQ(engine::variantFolders(engine::VariantTable{}, {390, 844}, 3),
              std::vector<VariantFolder>{VariantFolder{}});
}

TEST(TextureVariants, ALanguageLooksInItsOwnFolderOfEachWindowFolderFirst) {
    const auto table = engine::parseVariantTable(kTable, "test");
    ASSERT_TRUE(table);
    struct Case {
        Size points;
        const char* language;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {{768, 1024}, "de", {"de/3x4/@1", "de/@1", "3x4/@1", "@1"}},
        {{1170, 2532},
         "pt-BR",
         {"pt-BR/2x/9x19.5/@2", "pt-BR/9x19.5/@1", "pt-BR/2x/@2", "pt-BR/@1", "2x/9x19.5/@2",
          "9x19.5/@1", "2x/@2", "@1"}},
        // English is the base pictures' language; a language the table has no folder for (or
        // one it names otherwise) draws them too.
        {{768, 1024}, "en", {"3x4/@1", "@1"}},
        {{768, 1024}, "pt", {"3x4/@1", "@1"}},
        {{768, 1024}, "DE", {"3x4/@1", "@1"}},
        {{768, 1024}, "", {"3x4/@1", "@1"}},
        // No window yet: the language's base folder.
        {{0, 0}, "de", {"de/@1", "@1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.points.width << "x" << c.points.height << " " << c.language);
        EXPECT_EQ(names(engine::variantFolders(*table, c.points, 1, c.language)), c.folders);
    }
    // A language's shape folder keeps the shape's ratio.
    const auto tall = engine::variantFolders(*table, {390, 844}, 1, "de");
    ASSERT_EQ(tall.size(), 4u);
    EXPECT_FLOAT_EQ(tall[0].drawnFor, 0.4615f);
    EXPECT_EQ(tall[1].drawnFor, 0.0f);
}

TEST(TextureVariants, ATableThatIsNotOneIsRefusedWithOneLine) {
    const char* bad[] = {
        "",
        "[1, 2]",
        R"({"shapes": {"folder": "a"}})",
        R"({"shapes": [{"folder": "../up", "drawnFor": 0.5}]})",
        R"({"shapes": [{"folder": "/etc", "drawnFor": 0.5}]})",
        R"({"shapes": [{"folder": "a//b", "drawnFor": 0.5}]})",
        R"({"shapes": [{"folder": "a/./b", "drawnFor": 0.5}]})",
        R"({"shapes": [{"folder": "a b", "drawnFor": 0.5}]})",
        R"({"shapes": [{"folder": "tall"}]})",
        R"({"shapes": [{"folder": "tall", "drawnFor": -1}]})",
        R"({"shapes": [{"folder": "tall", "drawnFor": 0.5, "from": "wide"}]})",
        R"({"shapes": [{"folder": "tall", "drawnFor": 0.5, "window": [640]}]})",
        R"({"shapes": [{"folder": "tall", "drawnFor": 0.5, "window": [640.5, 1136]}]})",
        R"({"densities": [{"folder": "1x", "scale": 1, "minWidth": 10}]})",
        R"({"densities": [{"folder": "2x", "scale": 2}]})",
        R"({"densities": [{"folder": "2x", "scale": 2, "minWidth": -5}]})",
        R"({"densities": ["2x"]})",
        R"({"languages": {"language": "de", "folder": "de"}})",
        R"({"languages": [{"folder": "de"}]})",
        R"({"languages": [{"language": "", "folder": "de"}]})",
        R"({"languages": [{"language": "de/..", "folder": "de"}]})",
        R"({"languages": [{"language": "-de", "folder": "de"}]})",
        R"({"languages": [{"language": "de", "folder": "../de"}]})",
        R"({"languages": [{"language": "de"}]})",
        R"({"languages": ["de"]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        LogCapture logs;
        EXPECT_FALSE(engine::parseVariantTable(text, "variants.json"));
        EXPECT_EQ(logs.count("texture variants: variants.json is refused"), 1u);
        EXPECT_EQ(logs.lines().size(), 1u);
    }
    LogCapture logs;
    EXPECT_TRUE(engine::parseVariantTable("{}", "variants.json"));
    EXPECT_TRUE(engine::parseVariantTable(kTable, "variants.json"));
    EXPECT_TRUE(logs.lines().empty());
}

// An assets folder with pictures, their variants and the table.
class VariantCache : public ::testing::Test {
  protected:
    void picture(const std::string& file, int w, int h) {
        std::filesystem::create_directories(
            std::filesystem::path(assets_.file(file)).parent_path());
        engine::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
        kdtest::writeBytes(assets_.file(file), engine::encodePng(image, true));
    }
    void table(const std::string& text) {
        kdtest::writeBytes(assets_.file("variants.json"), {text.begin(), text.end()});
    }
    TempDir assets_;
    engine::PngCodec codec_;
};

TEST_F(VariantCache, AVariantServesWithThePicturesSizeInPoints) {
    picture("bg.png", 8, 12);
    picture("9x16/bg.png", 8, 12);
    picture("2x/9x16/bg.png", 16, 24);
    picture("button.png", 6, 4);
    picture("2x/button.png", 12, 8);
    picture("2x/only-2x.png", 10, 6);  // a page that downloaded only its density's pictures
    picture("plain.png", 5, 5);
    table(kTable);
    struct Case {
        const char* name;
        const char* file;
        int texelWidth;
        float drawnFor;
    };
    struct Window {
        Size points;
        std::vector<Case> cases;
    };
    const Window windows[] = {
        // Before the host says the window, and for a window with no folders of these pictures.
        {{0, 0},
         {{"bg.png", "bg.png", 8, 8.0f / 12},
          {"button.png", "button.png", 6, 1.5f},
          {"plain.png", "plain.png", 5, 1}}},
        {{720, 1280},
         {{"bg.png", "9x16/bg.png", 8, 0.5625f},
          {"button.png", "button.png", 6, 1.5f},
          {"plain.png", "plain.png", 5, 1}}},
        {{1080, 1920},
         {{"bg.png", "2x/9x16/bg.png", 16, 0.5625f},
          {"button.png", "2x/button.png", 12, 1.5f},
          {"only-2x.png", "2x/only-2x.png", 10, 10.0f / 6},
          {"plain.png", "plain.png", 5, 1}}},
        {{768, 1024}, {{"bg.png", "bg.png", 8, 8.0f / 12}}},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.points.width);
        engine::FileTextureCache cache(assets_.folder(), &codec_);
        if (window.points.width > 0) cache.setWindow(window.points, 1);
        LogCapture logs;
        for (const Case& c : window.cases) {
            SCOPED_TRACE(c.name);
            auto texture = cache.load(c.name);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->name(), c.name);
            EXPECT_EQ(texture->file(), c.file);
            EXPECT_EQ(texture->texelWidth(), c.texelWidth);
            EXPECT_FLOAT_EQ(texture->drawnFor(), c.drawnFor);
            // The same points whichever file served: what sprites, dumps and traces see.
            const int scale = c.texelWidth / (texture->width() > 0 ? texture->width() : 1);
            EXPECT_EQ(texture->width() * scale, c.texelWidth);
            EXPECT_EQ(texture->texelHeight(), texture->height() * scale);
            const engine::Image* pixels = texture->pixels();
            ASSERT_NE(pixels, nullptr);
            EXPECT_EQ(pixels->width, c.texelWidth);
        }
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    }
    engine::FileTextureCache cache(assets_.folder(), &codec_);
    cache.setWindow({1080, 1920}, 1);
    EXPECT_EQ(cache.load("bg.png")->width(), 8);
    EXPECT_EQ(cache.load("bg.png")->height(), 12);
    EXPECT_EQ(cache.load("only-2x.png")->width(), 5);
    EXPECT_EQ(cache.load("only-2x.png")->height(), 3);
}

TEST_F(VariantCache, AVariantOfTheWrongSizeIsPassedOverWithALogLine) {
    picture("bg.png", 8, 12);
    picture("2x/9x16/bg.png", 16, 22);  // drawn for another canvas
    picture("9x16/bg.png", 8, 12);
    picture("odd.png", 5, 5);
    picture("2x/odd.png", 11, 10);  // not twice anything
    table(kTable);
    engine::FileTextureCache cache(assets_.folder(), &codec_);
    cache.setWindow({1080, 1920}, 1);
    LogCapture logs;
    auto bg = cache.load("bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->file(), "9x16/bg.png");  // the next best
    EXPECT_EQ(bg->width(), 8);
    auto odd = cache.load("odd.png");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->file(), "odd.png");
    EXPECT_EQ(logs.count("2x/9x16/bg.png is 16x22, not 2 times the picture's 8x12; not drawn"), 1u);
    EXPECT_EQ(logs.count("2x/odd.png is 11x10"), 1u);
    EXPECT_EQ(logs.lines().size(), 2u);
    // Loaded once: asked again, no new line.
    cache.load("bg.png");
    EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(VariantCache, ALanguagesPicturesServeFromWhenItIsSetAndTheOthersStayLoaded) {
    picture("bg.png", 8, 12);
    picture("9x16/bg.png", 8, 12);
    picture("de/bg.png", 8, 12);  // a window of no shape
    picture("de/9x16/bg.png", 8, 12);
    picture("de/2x/9x16/bg.png", 16, 24);
    picture("play.png", 6, 4);
    picture("2x/play.png", 12, 8);
    picture("de/play.png", 6, 4);  // no 2x in German: the English 2x is sharper, the 1x German
    picture("plain.png", 5, 5);
    picture("de/wrong.png", 7, 4);  // drawn for another canvas
    picture("wrong.png", 6, 4);
    table(kTable);
    struct Case {
        const char* name;
        const char* file;
    };
    struct Window {
        Size points;
        const char* language;
        std::vector<Case> cases;
    };
    const Window windows[] = {
        {{720, 1280},
         "de",
         {{"bg.png", "de/9x16/bg.png"}, {"play.png", "de/play.png"}, {"plain.png", "plain.png"}}},
        {{1080, 1920},
         "de",
         {{"bg.png", "de/2x/9x16/bg.png"},
          {"play.png", "de/play.png"},
          {"plain.png", "plain.png"}}},
        {{768, 1024}, "de", {{"bg.png", "de/bg.png"}}},
        {{1080, 1920}, "en", {{"bg.png", "9x16/bg.png"}, {"play.png", "2x/play.png"}}},
        {{1080, 1920}, "ru", {{"bg.png", "9x16/bg.png"}, {"play.png", "2x/play.png"}}},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(testing::Message() << window.points.width << " " << window.language);
        engine::FileTextureCache cache(assets_.folder(), &codec_);
        cache.setWindow(window.points, 1);
        cache.setLanguage(window.language);
        LogCapture logs;
        for (const Case& c : window.cases) {
            auto texture = cache.load(c.name);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->file(), c.file) << c.name;
            EXPECT_EQ(texture->name(), c.name);
        }
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    }

    // The language set before the window (a host may say it first).
    engine::FileTextureCache cache(assets_.folder(), &codec_);
    cache.setLanguage("de");
    EXPECT_EQ(cache.load("play.png")->file(), "de/play.png");
    cache.setWindow({720, 1280}, 1);
    EXPECT_EQ(cache.load("bg.png")->file(), "de/9x16/bg.png");

    // Switched: a picture of words is the new language's when next asked for, the texture
    // already held keeps its pixels, and a picture without words stays the one loaded.
    const auto germanPlay = cache.load("play.png");
    const auto plain = cache.load("plain.png");
    LogCapture logs;
    cache.setLanguage("en");
    const auto englishPlay = cache.load("play.png");
    EXPECT_EQ(englishPlay->file(), "play.png");
    EXPECT_EQ(germanPlay->file(), "de/play.png");
    EXPECT_EQ(englishPlay->width(), germanPlay->width());
    EXPECT_EQ(cache.load("bg.png")->file(), "9x16/bg.png");
    EXPECT_EQ(cache.load("plain.png"), plain);
    cache.setLanguage("de");
    EXPECT_EQ(cache.load("play.png")->file(), "de/play.png");
    EXPECT_EQ(cache.load("plain.png"), plain);
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();

    // A language's picture of the wrong size is passed over, said once when loaded.
    auto wrong = cache.load("wrong.png");
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->file(), "wrong.png");
    EXPECT_EQ(logs.count("de/wrong.png is 7x4, not 1 times the picture's 6x4; not drawn"), 1u);
    cache.setLanguage("en");
    cache.setLanguage("de");
    EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(VariantCache, MissingPicturesPathsOfTheirOwnAndBadTablesKeepTheBase) {
    picture("bg.png", 8, 12);
    picture("2x/bg.png", 16, 24);
    TempDir elsewhere;
    picture("outside.png", 4, 4);
    std::filesystem::create_directories(elsewhere.file("2x"));
    std::filesystem::copy_file(assets_.file("outside.png"), elsewhere.file("outside.png"));
    std::filesystem::copy_file(assets_.file("2x/bg.png"), elsewhere.file("2x/outside.png"));
    table(kTable);
    {
        engine::FileTextureCache cache(assets_.folder(), &codec_);
        cache.setWindow({1080, 1920}, 1);
        LogCapture logs;
        // A name that no folder has: the base picture's line, once, as without variants.
        EXPECT_EQ(cache.load("none.png"), nullptr);
        EXPECT_EQ(logs.count("texture 'none.png': no such file " + assets_.file("none.png")), 1u);
        EXPECT_EQ(logs.lines().size(), 1u);
        // A picture of its own path (a download in the writable folder) has no variants.
        auto own = cache.load(elsewhere.file("outside.png"));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->file(), elsewhere.file("outside.png"));
        EXPECT_EQ(own->texelWidth(), 4);
    }
    const std::string tables[] = {
        "not json",
        R"({"densities": [{"folder": "../outside", "scale": 2, "minWidth": 1}]})",
        std::string(70 * 1024, ' '),
    };
    for (const std::string& text : tables) {
        SCOPED_TRACE(text.substr(0, 40));
        table(text);
        engine::FileTextureCache cache(assets_.folder(), &codec_);
        LogCapture logs;
        cache.setWindow({1080, 1920}, 1);
        EXPECT_EQ(logs.count("only the base pictures are drawn"), 1u);
        EXPECT_EQ(logs.lines().size(), 1u);
        EXPECT_EQ(cache.folders().size(), 1u);
        EXPECT_EQ(cache.load("bg.png")->file(), "bg.png");
    }
}

}  // namespace
