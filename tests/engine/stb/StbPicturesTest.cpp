// The web build decodes its packaged pictures with stb_image and writes the promo picture with
// stb_image_write: the same pixels as libspng, for every picture the game ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/backends/png/PngDecoder.h"
#include "engine/backends/stb/StbPngDecoder.h"
#include "engine/backends/stb/StbPngWriter.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, so the failure shows up in the caller's
// decode check.
std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Looks only at the folder itself, not at subfolders, and matches the extension exactly. The order
// is whatever the directory gives.
std::vector<fs::path> picturesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") found.push_back(entry.path());
    return found;
}

TEST(StbPicturesTest, EveryPackagedPictureDecodesToLibspngsPixels) {
    std::vector<fs::path> pictures = picturesIn(KD_TEST_ASSETS_DIR);
    // Without this, a nearly empty assets folder would let the loop below pass while comparing
    // almost nothing.
    ASSERT_GT(pictures.size(), 50u) << "the built assets are missing";
    for (const fs::path& p : picturesIn(fs::path(KD_TEST_FIXTURES_DIR) / "png"))
        pictures.push_back(p);
    for (const fs::path& path : pictures) {
        SCOPED_TRACE(path.string());
        const std::vector<uint8_t> bytes = readAll(path);
        const auto ours = engine::decodePackagedPng(bytes, path.string());
        const auto reference = engine::decodePng(bytes, path.string());
        // Both results are dereferenced below, so the test stops here if either decoder refuses
        // the picture.
        ASSERT_TRUE(ours && reference);
        EXPECT_EQ(ours->width, reference->width);
        EXPECT_EQ(ours->height, reference->height);
        EXPECT_TRUE(ours->rgba == reference->rgba);
    }
}

TEST(StbPicturesTest, RefusesWhatTheNativeDecoderRefusesBeforeDecoding) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must be removed before the function ends. The
    // checks up to that point are EXPECTs, which don't return early and leave it registered.
    const int sink = engine::addLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const std::vector<uint8_t> gif =
        readAll(fs::path(KD_TEST_FIXTURES_DIR) / "hostile" / "gif-sdl-image-segv.gif");
    EXPECT_FALSE(engine::decodePackagedPng(gif, "a.gif"));
    // A PNG header of 5000 x 1: refused by its size before any decoding.
    std::vector<uint8_t> wide = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                 'I',  'H', 'D', 'R', 0,    0,    0x13, 0x88, 0, 0, 0, 1};
    // The width bytes 0x13 0x88 are 19 * 256 + 136 = 5000. The data ends right after the height,
    // at 24 bytes, so there are no pixels to decode.
    EXPECT_FALSE(engine::decodePackagedPng(wide, "wide.png"));
    std::vector<uint8_t> cut =
        readAll(fs::path(KD_TEST_FIXTURES_DIR) / "png" / "pattern-17x9-rgba.png");
    // Half the file keeps the signature and the size, so it gets past the two checks above and
    // fails in the decoding itself.
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(engine::decodePackagedPng(cut, "cut.png"));
    engine::removeLogSink(sink);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "image: refused a.gif: not a PNG picture");
    EXPECT_EQ(lines[1], "image: refused wide.png: 5000x1, over the 4096x4096 limit");
    // Only the start of the line is compared, which leaves the rest of the message free.
    EXPECT_EQ(lines[2].rfind("image: refused cut.png: cannot decode the PNG picture", 0), 0u);
}

TEST(StbPicturesTest, WrittenPicturesReadBackWithLibspng) {
    engine::Image image;
    image.width = 5;
    image.height = 3;
    // Every channel differs from pixel to pixel, so swapped channels or rows would show. Alpha
    // runs from 0 to 14 * 16 = 224: no pixel is opaque, and the first is fully transparent yet has
    // green 255, which must survive the round trip.
    for (int i = 0; i < 15; ++i)
        for (uint8_t v : {uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i * 16)})
            image.rgba.push_back(v);
    const fs::path path = fs::temp_directory_path() / "kd-stb-writer-test.png";
    for (bool colourOnly : {true, false}) {
        SCOPED_TRACE(colourOnly);
        ASSERT_TRUE(engine::writePngWithStb(image, path.string(), colourOnly));
        EXPECT_FALSE(fs::exists(path.string() + ".part"));
        const auto back = engine::decodePng(readAll(path), path.string());
        ASSERT_TRUE(back);
        engine::Image expected = image;
        // Colour-only pictures read back opaque, so the alpha bytes, at 3, 7, 11 and so on, are
        // expected to be 255.
        if (colourOnly)
            for (size_t i = 3; i < expected.rgba.size(); i += 4)
                expected.rgba[i] = 255;
        EXPECT_TRUE(back->rgba == expected.rgba);
    }
    // Removed first, so that the last check proves the refused write created no file.
    fs::remove(path);
    engine::Image broken = image;
    // 59 bytes no longer match 5 x 3 pixels of 4 bytes, which the encoder must answer with an
    // empty result.
    broken.rgba.pop_back();
    EXPECT_TRUE(engine::encodePngWithStb(broken, true).empty());
    EXPECT_FALSE(engine::writePngWithStb(engine::Image{}, path.string(), true));
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
