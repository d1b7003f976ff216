// The built asset folder holds every file of assets/manifest.txt and every file name that the
// game's code uses, and each one loads: pictures decode, sounds decode to a length that fits
// what they are, particle definitions parse with the emitter keys the engine reads. Every
// picture has the variants variants.json names, each of the picture's size in points, and the
// folder holds nothing else.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/backends/png/PngCodec.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/backends/textures/Variants.h"

namespace fs = std::filesystem;

namespace {

// One line of the manifest: a name, a source, then any number of flags. The flags decide which
// variants a picture must have and which lengths a sound may have.
struct Entry {
    std::string name;
    std::string source;
    // Flag "long": the sound must last between 1.5 and 30 seconds, where one without it must stay
    // under 1.5.
    bool longSound = false;
    // Flag "full-window": the picture is drawn once for each window shape in variants.json, as
    // variantsOf() lists them.
    bool fullWindow = false;
    bool words = false;  // a picture of words: drawn in every language too
};

// Gives the entries in the order of the file, which FullWindowPicturesHaveTheDesignSize relies on.
// A manifest that cannot be opened gives an empty list, and ManifestListsTheGamesFilesOnce is the
// test that reports it.
std::vector<Entry> readManifest() {
    std::vector<Entry> out;
    std::ifstream in(KD_TEST_MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        std::string flag;
        // A line without both a name and a source, such as one of blanks only, is passed over.
        if (!(fields >> e.name >> e.source)) continue;
        // Flags may come in any order, and unknown words are ignored. The |= keeps a flag set when
        // other words follow it.
        while (fields >> flag) {
            e.longSound |= flag == "long";
            e.fullWindow |= flag == "full-window";
            e.words |= flag == "words";
        }
        out.push_back(e);
    }
    return out;
}

// Read from disk on the first call and then shared by all tests, so references to its entries stay
// valid for the whole run.
const std::vector<Entry>& manifest() {
    static const std::vector<Entry> entries = readManifest();
    return entries;
}

fs::path built(const std::string& name) {
    return fs::path(KD_TEST_ASSETS_DIR) / name;
}

// The length is compared first because the subtraction is unsigned: "x.mp3" against ".plist" would
// be 5 - 6, which wraps to a huge position and makes compare() throw.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<Entry> entriesEnding(const std::string& suffix) {
    std::vector<Entry> out;
    for (const auto& e : manifest())
        if (endsWith(e.name, suffix)) out.push_back(e);
    return out;
}

// Every quoted asset name in the game's sources; a "%d" stands for patient 1 and 2 (and the
// chart or frame numbers, which the manifest lists the same way).
std::set<std::string> namesUsedByGame() {
    std::set<std::string> names;
    const fs::path root(KD_TEST_GAME_SOURCES);
    // No source folder gives an empty set, which EveryNameTheGameUsesIsBuilt takes as a reason to
    // skip.
    if (!fs::is_directory(root)) return names;
    // The whole string literal must be a bare file name; one with a slash or a space does not
    // match. The "re" delimiter is needed because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain raw string.
    const std::regex quoted(R"re("([A-Za-z0-9_%.\-]+\.(png|mp3|plist))")re");
    for (const auto& file : fs::recursive_directory_iterator(root)) {
        const auto ext = file.path().extension();
        if (!file.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The matches point into text, so text has to outlive the iterator. Group 1 is the whole
        // name, group 2 only its extension.
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
            std::string name = (*it)[1];
            if (name == "img%d.png" || name.front() == '.') continue;  // downloaded, not shipped
            const auto pos = name.find("%d");
            if (pos == std::string::npos) {
                names.insert(name);
                continue;
            }
            // "dropper_%d.png" adds dropper_1.png and dropper_2.png. Only the first %d of a name
            // is replaced.
            for (const char* n : {"1", "2"})
                names.insert(std::string(name).replace(pos, 2, n));
        }
    }
    return names;
}

// The first check stops the test on an empty or cut-off manifest, over which the loops of the
// other tests would pass without checking anything. The counts below are exact, so adding or
// removing an asset means changing them too.
TEST(Assets, ManifestListsTheGamesFilesOnce) {
    ASSERT_GT(manifest().size(), 150u) << "manifest not found at " << KD_TEST_MANIFEST;
    std::set<std::string> seen;
    // insert() returns false in second when the name is already there, which is how a duplicate
    // shows.
    for (const auto& e : manifest())
        EXPECT_TRUE(seen.insert(e.name).second) << e.name;
    EXPECT_EQ(entriesEnding(".png").size(), 161u);  // 158 of the game, 3 particle textures
    EXPECT_EQ(entriesEnding(".mp3").size(), 18u);
    EXPECT_EQ(entriesEnding(".plist").size(), 3u);
}

TEST(Assets, EveryManifestFileIsBuilt) {
    for (const auto& e : manifest()) {
        // With an error code file_size() does not throw on a missing file but returns the largest
        // value. That passes the size check, so a missing file is reported once, by the check
        // before it.
        std::error_code ec;
        EXPECT_TRUE(fs::is_regular_file(built(e.name)))
            << e.name << " missing in " << KD_TEST_ASSETS_DIR;
        EXPECT_GT(fs::file_size(built(e.name), ec), 0u) << e.name;
    }
}

// Goes from the sources to the manifest and the folder: a name in the code has to be both listed
// and built. The opposite case, a listed asset that no code names, is not looked for here.
TEST(Assets, EveryNameTheGameUsesIsBuilt) {
    const auto names = namesUsedByGame();
    if (names.empty()) GTEST_SKIP() << "no game sources yet; the manifest checks stand alone";
    std::set<std::string> listed;
    for (const auto& e : manifest())
        listed.insert(e.name);
    for (const auto& name : names) {
        EXPECT_TRUE(listed.count(name)) << name << " is used by the game but not in the manifest";
        EXPECT_TRUE(fs::is_regular_file(built(name)))
            << name << " is used by the game but not built";
    }
}

// Decodes each base picture in full and holds both sides to 16 to 1024 pixels. The denser variants
// are measured by EveryPictureHasItsVariantsAtItsSizeInPoints, which uses pngFileSize instead.
TEST(Assets, PicturesDecode) {
    for (const auto& e : entriesEnding(".png")) {
        const auto s = engine::PngCodec().load(built(e.name));
        // Has to be an ASSERT: the lines below read through s, so the test ends at the first
        // picture that does not decode.
        ASSERT_TRUE(s) << e.name;
        EXPECT_GE(s->width, 16) << e.name;
        EXPECT_GE(s->height, 16) << e.name;
        EXPECT_LE(s->width, 1024) << e.name;
        EXPECT_LE(s->height, 1024) << e.name;
    }
}

// The flagged names are compared as a list, so their order in the manifest counts as well. A new
// full-window picture has to be added to both lists here.
TEST(Assets, FullWindowPicturesHaveTheDesignSize) {
    std::vector<std::string> flagged;
    for (const auto& e : manifest())
        if (e.fullWindow) flagged.push_back(e.name);
    // What the game stretches to the window (Utils::makeFullSize) is what is drawn per shape.
    EXPECT_EQ(flagged,
              (std::vector<std::string>{"splash-bg.png", "selection_bg.png", "character1_bg.png",
                                        "microscope_transparent_bg.png", "cp_transparent_bg.png"}));
    for (const char* name : {"splash-bg.png", "selection_bg.png", "character1_bg.png",
                             "microscope_transparent_bg.png", "cp_transparent_bg.png"}) {
        const auto s = engine::PngCodec().load(built(name));
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->width, 728) << name;
        EXPECT_EQ(s->height, 1024) << name;
    }
}

// A missing variants.json is read as empty text. If the parser refuses the text the result is an
// empty table, so tests that use it first assert that it has shapes or densities; otherwise they
// would have nothing to check.
engine::VariantTable variantTable() {
    std::ifstream in(built("variants.json"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto table = engine::parseVariantTable(text, "variants.json");
    return table ? *table : engine::VariantTable{};
}

// The variants of a manifest picture: (file, scale) of each.
std::vector<std::pair<std::string, int>> variantsOf(const Entry& e,
                                                    const engine::VariantTable& table) {
    std::vector<std::pair<std::string, int>> out;
    // A full-window picture has no file for a density alone, only for a shape or for a density and
    // a shape. With shape folder "9x19.5/" and density folder "2x/", splash-bg.png gives
    // "9x19.5/splash-bg.png" at scale 1 and "2x/9x19.5/splash-bg.png" at scale 2.
    if (e.fullWindow) {
        for (const auto& shape : table.shapes) {
            out.emplace_back(shape.folder + e.name, 1);
            for (const auto& d : table.densities)
                out.emplace_back(d.folder + shape.folder + e.name, d.scale);
        }
    } else {
        // An ordinary picture has one variant per density, such as "2x/logo.png". Its scale 1 file
        // is the base picture itself, which is not listed as a variant.
        for (const auto& d : table.densities)
            out.emplace_back(d.folder + e.name, d.scale);
    }
    if (e.words) {
        // Each language's the same again in its folder, and its own base picture.
        const size_t plain = out.size();
        // The count is taken before the loop because out grows inside it; using out.size() would
        // put language folders inside language folders. With one density and two languages an
        // ordinary picture of words has 1 + 2 * (1 + 1) = 5 variants.
        for (const auto& language : table.languages) {
            out.emplace_back(language.folder + e.name, 1);
            for (size_t i = 0; i < plain; ++i)
                out.emplace_back(language.folder + out[i].first, out[i].second);
        }
    }
    return out;
}

// Checks the table through variantFolders(), whose first entry is the folder looked in first. The
// window sizes are examples chosen to reach each choice: shape, density and language.
TEST(Assets, TheVariantTableServesEveryWindowAShapeAndHighDensityATwiceDenserPicture) {
    const engine::VariantTable table = variantTable();
    ASSERT_FALSE(table.shapes.empty()) << "variants.json is missing or refused";
    ASSERT_FALSE(table.densities.empty());
    // Every shape of window, from a very tall phone to a window on its side, takes a shape.
    for (float ratio = 0.3f; ratio < 2.0f; ratio += 0.01f) {
        // The height stays 1000 while the width goes from 300 to about 2000. A drawnFor above 0
        // shows that the first choice is a folder made for a shape and not the plain one.
        const auto folders = engine::variantFolders(table, {1000 * ratio, 1000}, 1);
        EXPECT_GT(folders.front().drawnFor, 0) << ratio;
    }
    // Each shape is drawn for a ratio it serves, so its own windows see it undistorted.
    for (const auto& shape : table.shapes) {
        // A shape that records a window is tried with that window. Otherwise one is made from its
        // ratio: a drawnFor of 0.5 gives 500 x 1000.
        const engine::Size window = shape.windowWidth > 0
                                        ? engine::Size(shape.windowWidth, shape.windowHeight)
                                        : engine::Size(1000 * shape.drawnFor, 1000);
        EXPECT_EQ(engine::variantFolders(table, window, 1).front().folder, shape.folder);
    }
    // The two windows differ by 1 in width and pin the step between the scales: 1080 x 1920 takes
    // the denser pictures, 1079 x 1920 does not.
    EXPECT_EQ(engine::variantFolders(table, {1080, 1920}, 1).front().scale, 2);
    EXPECT_EQ(engine::variantFolders(table, {1079, 1920}, 1).front().scale, 1);
    // A language's folders are looked in first (that each language the game speaks but English
    // has one is the word tables' test's to say).
    ASSERT_FALSE(table.languages.empty());
    // The folder name is put together as language, density, shape. A 390 x 844 window has the
    // ratio 1 : 2.164, which is served by the 9 : 19.5 shape (1 : 2.167), and at 3 pixels a point
    // it takes the 2x density.
    for (const auto& language : table.languages) {
        const auto folders = engine::variantFolders(table, {390, 844}, 3, language.language);
        EXPECT_EQ(folders.front().folder, language.folder + "2x/9x19.5/") << language.language;
    }
    EXPECT_EQ(engine::variantFolders(table, {390, 844}, 3, "en").front().folder, "2x/9x19.5/");
}

// A variant must measure the base picture's size times its scale, or it would show at another size
// in the game. For a 728 x 1024 full-window picture each shape's scale 1 file is 728 x 1024 too,
// and a scale 2 file 1456 x 2048.
TEST(Assets, EveryPictureHasItsVariantsAtItsSizeInPoints) {
    const engine::VariantTable table = variantTable();
    ASSERT_FALSE(table.densities.empty());
    for (const auto& e : entriesEnding(".png")) {
        const auto base = engine::FileTextureCache::pngFileSize(built(e.name).string());
        ASSERT_TRUE(base) << e.name;
        const auto variants = variantsOf(e, table);
        // Catches a full-window picture when the table has no shapes; the loop below would then
        // have nothing to check and the test would pass.
        EXPECT_FALSE(variants.empty()) << e.name;
        for (const auto& [file, scale] : variants) {
            const auto size = engine::FileTextureCache::pngFileSize(built(file).string());
            ASSERT_TRUE(size) << file << " is missing";
            EXPECT_EQ(size->first, base->first * scale) << file;
            EXPECT_EQ(size->second, base->second * scale) << file;
        }
    }
}

TEST(Assets, TheFolderHoldsOnlyWhatTheGameReads) {
    // Build leftovers (drawn SVGs, dependency files, the build system's own) would ship with
    // the game and the web page's download.
    const engine::VariantTable table = variantTable();
    // The manifest's names plus every variant worked out from them. Since variants.json lies in
    // the same folder, the manifest has to list it as well.
    std::set<std::string> expected;
    for (const auto& e : manifest()) {
        expected.insert(e.name);
        if (endsWith(e.name, ".png"))
            for (const auto& variant : variantsOf(e, table))
                expected.insert(variant.first);
    }
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(KD_TEST_ASSETS_DIR)) {
        if (entry.is_directory()) continue;
        ++files;
        // The path is taken relative to the asset folder, so a variant keeps its subfolders and
        // compares equal to names such as "2x/logo.png".
        const std::string name = fs::relative(entry.path(), KD_TEST_ASSETS_DIR).string();
        EXPECT_TRUE(expected.count(name)) << name << " is in the asset folder but no asset";
    }
    // Each file found is a different name, so if all of them were expected, equal counts also
    // prove that no expected file is missing.
    EXPECT_EQ(files, expected.size());
}

// Pictures that are swapped on the same sprite (faces, germ and tool frames, the logo flash, the
// blinking menu kids) must share a size, or the sprite would jump when they change.
TEST(Assets, SwappedPicturesShareTheirSize) {
    // The group with the two "simle" pictures ties the first two groups together, so the faces of
    // both characters share one size. A picture that joins a swap in the game belongs in the
    // matching group here.
    const std::vector<std::vector<std::string>> groups = {
        {"character-1-simle.png", "character-1-laugh.png", "character-1-scrad.png",
         "character-1-sad.png", "character-1-eyesclosed.png"},
        {"character-2-simle.png", "character-2-laugh.png", "character-2-scrad.png",
         "character-2-sad.png", "character-2-eyesclosed.png"},
        {"character-1-simle.png", "character-2-simle.png"},
        {"Blue-Creature-1.png", "Blue-Creature-2.png", "Blue-Creature-3.png"},
        {"tweezer_1.png", "tweezer_2.png", "tweezer_prickBug_4.png"},
        {"injection_1.png", "injection_2.png", "injection_3.png"},
        {"logo.png", "logo-1.png"},
        {"character.png", "character-EyesClose.png"},
        {"dropper_1.png", "dropper_2.png"},
        {"char1-Selection.png", "char1-smile.png", "char2-Selection.png", "char2-smile.png"},
    };
    for (const auto& group : groups) {
        // -1 means no size yet: the first picture of a group sets the size, and the others are
        // compared with it.
        int w = -1, h = -1;
        for (const auto& name : group) {
            const auto s = engine::PngCodec().load(built(name));
            ASSERT_TRUE(s) << name;
            if (w < 0) w = s->width, h = s->height;
            EXPECT_EQ(s->width, w) << name << " differs from " << group.front();
            EXPECT_EQ(s->height, h) << name << " differs from " << group.front();
        }
    }
}

// Opens the audio device once for all the sound tests, since Mix_LoadWAV needs an open mixer to
// know which format to convert to. The dummy driver lets this work on a machine without sound
// hardware.
class SoundTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The last argument, 0, leaves a driver that is already set in the environment as it is.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest sets it too; this is for direct runs
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    // Closes in the reverse order of opening: the mixer runs on SDL's audio, so it goes first.
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
    }
};

// Measures each sound after decoding, in the format the mixer really opened. Length, peak and
// average loudness are each held to a range, so a sound that is cut short, nearly silent or far
// louder than its neighbours is named in the failure.
TEST_F(SoundTest, SoundsDecodeToFittingLengthsWithoutClipping) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    // The samples are read as int16_t below, which is right only for this format, so any other
    // ends the test here.
    ASSERT_EQ(format, AUDIO_S16SYS);
    for (const auto& e : entriesEnding(".mp3")) {
        Mix_Chunk* chunk = Mix_LoadWAV(built(e.name).c_str());
        ASSERT_NE(chunk, nullptr) << e.name << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // Counts the samples of all channels together, hence the division by channels as well as
        // by freq: 264600 samples in stereo at 44100 Hz are 3 seconds.
        const size_t count = chunk->alen / sizeof(int16_t);
        const double seconds = double(count) / channels / freq;
        int peak = 0;
        double sum = 0;
        for (size_t i = 0; i < count; ++i) {
            // The sample is widened to int before abs(), because the positive of -32768 does not
            // fit in 16 bits.
            peak = std::max(peak, std::abs(int(samples[i])));
            sum += double(samples[i]) * samples[i];
        }
        // The root mean square in decibels below full scale: an average level of 3276.8 is a tenth
        // of 32768 and gives -20. max() avoids a division by zero for an empty sound; silence
        // gives minus infinity, which fails the lower bound.
        const double rmsDb = 20 * std::log10(std::sqrt(sum / std::max<size_t>(count, 1)) / 32768);
        EXPECT_GT(seconds, 0.08) << e.name;
        if (e.longSound) {
            EXPECT_GT(seconds, 1.5) << e.name;
            EXPECT_LT(seconds, 30.0) << e.name;
        } else {
            EXPECT_LT(seconds, 1.5) << e.name << " is a short effect";
        }
        // Full scale is 32767, so this leaves a little headroom, and a peak at 32000 or above
        // already counts as clipping.
        EXPECT_LT(peak, 32000) << e.name << " clips";
        EXPECT_GT(peak, 3000) << e.name << " is nearly silent";
        EXPECT_GT(rmsDb, -32.0) << e.name << " is much quieter than the others";
        EXPECT_LT(rmsDb, -12.0) << e.name << " is much louder than the others";
        Mix_FreeChunk(chunk);
    }
}

// Pins the length to between 5.2 and 5.8 seconds. In 16-bit stereo at 44100 Hz, 5.5 seconds are
// 970200 bytes of alen.
TEST_F(SoundTest, HeartbeatLastsAsLongAsTheMonitorsVisit) {
    Mix_Chunk* chunk = Mix_LoadWAV(built("heartBeat.mp3").c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    const double seconds = double(chunk->alen) / sizeof(int16_t) / channels / freq;
    EXPECT_NEAR(seconds, 5.5, 0.3);
    Mix_FreeChunk(chunk);
}

// A plist dictionary is a flat row in which each key element is followed by its value, so the
// value is simply the next sibling. Values come back as text whatever their element; one without
// text gives an empty string, and a repeated key keeps its last value.
std::map<std::string, std::string> plistDict(const pugi::xml_document& doc) {
    std::map<std::string, std::string> out;
    const auto dict = doc.child("plist").child("dict");
    for (auto key = dict.child("key"); key; key = key.next_sibling("key")) {
        const auto value = key.next_sibling();
        out[key.text().get()] = value.text().get();
    }
    return out;
}

// Checks every definition for the full set of keys first, then the values that matter for each
// effect. Numbers are compared after conversion from text, and text that is not a number makes
// stoi or stod throw, which also fails the test.
TEST(Assets, ParticlePlistsParseWithTheEmitterKeys) {
    const std::vector<std::string> required = {"duration",
                                               "maxParticles",
                                               "particleLifespan",
                                               "particleLifespanVariance",
                                               "angle",
                                               "angleVariance",
                                               "speed",
                                               "speedVariance",
                                               "gravityx",
                                               "gravityy",
                                               "sourcePositionVariancex",
                                               "sourcePositionVariancey",
                                               "startColorRed",
                                               "startColorGreen",
                                               "startColorBlue",
                                               "startColorAlpha",
                                               "startColorVarianceRed",
                                               "startColorVarianceGreen",
                                               "startColorVarianceBlue",
                                               "startColorVarianceAlpha",
                                               "finishColorRed",
                                               "finishColorGreen",
                                               "finishColorBlue",
                                               "finishColorAlpha",
                                               "startParticleSize",
                                               "startParticleSizeVariance",
                                               "finishParticleSize",
                                               "emitterType",
                                               "blendFuncSource",
                                               "blendFuncDestination",
                                               "textureFileName"};
    std::map<std::string, std::map<std::string, std::string>> all;
    for (const auto& e : entriesEnding(".plist")) {
        pugi::xml_document doc;
        const auto result = doc.load_file(built(e.name).c_str());
        ASSERT_TRUE(result) << e.name << ": " << result.description();
        // Not const, because operator[] is used below; for an absent key it inserts an empty
        // string, which the checks that follow do not accept.
        auto keys = plistDict(doc);
        for (const auto& k : required)
            EXPECT_TRUE(keys.count(k)) << e.name << " lacks " << k;
        EXPECT_EQ(keys["emitterType"], "0") << e.name << " is not a gravity emitter";
        EXPECT_GT(std::stoi(keys["maxParticles"]), 0) << e.name;
        // The texture is named inside the plist, so this is where a definition pointing to a
        // picture that was not built is found.
        EXPECT_TRUE(engine::PngCodec().load(built(keys["textureFileName"])))
            << e.name << ": texture " << keys["textureFileName"];
        // Kept by file name for the checks after the loop, which use at() so that a missing file
        // or key throws and does not pass for an empty value.
        all[e.name] = keys;
    }
    // The firework is a burst of a second or less (it must leave the face it bursts on soon);
    // bubbles and foam go on until removed.
    const auto& fw = all["pastelfirework.plist"];
    // The longest the effect can stay visible: a particle sent out at the very end of the duration
    // that lives its lifespan plus the full variance. For example 0.1 + 0.7 + 0.2 gives 1.0,
    // inside the bounds below.
    const double burst = std::stod(fw.at("duration")) + std::stod(fw.at("particleLifespan")) +
                         std::stod(fw.at("particleLifespanVariance"));
    EXPECT_GT(std::stod(fw.at("duration")), 0);
    EXPECT_GT(burst, 0.5);
    EXPECT_LE(burst, 1.2);
    EXPECT_EQ(std::stod(all["bubbleparticle.plist"].at("duration")), -1);
    EXPECT_EQ(std::stod(all["brushparticle1.plist"].at("duration")), -1);
    EXPECT_GT(std::stod(all["bubbleparticle.plist"].at("gravityy")), 0) << "bubbles rise";
}

}  // namespace
