// The SDL_image codec: formats told apart by their bytes, bounds on untrusted pictures, and PNGs
// written with or without alpha.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ServiceTestSupport.h"
#include "engine/backends/sdl/SdlImageCodec.h"

namespace {

using engine::Image;
using engine::SdlImageCodec;
using kdtest::LogCapture;
using kdtest::TempDir;

// A picture whose every pixel differs: r = x, g = y, b = x ^ y, alpha varying with x.
Image pattern(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 13);
            p[2] = static_cast<uint8_t>((x ^ y) * 3);
            p[3] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
        }
    }
    return image;
}

// PNG colour type from the IHDR chunk: 2 = RGB, 6 = RGBA.
int pngColourType(const std::vector<uint8_t>& png) {
    return png.size() > 25 ? png[25] : -1;
}

// Writes `image` through SDL in another format (for the decoder's format detection).
std::vector<uint8_t> encodeWithSdl(const Image& image, const char* format, const TempDir& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    std::string path = dir.file(std::string("picture.") + format);
    int rc = std::strcmp(format, "jpg") == 0 ? IMG_SaveJPG(rgb, path.c_str(), 95)
                                             : SDL_SaveBMP(rgb, path.c_str());
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(s);
    EXPECT_EQ(rc, 0) << SDL_GetError();
    return kdtest::readBytes(path);
}

// One red pixel.
const std::vector<uint8_t> kGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                   0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                   0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

TEST(SdlImageCodec, SavedPngWithColourOnlyIsRgbAndKeepsTheColours) {
    TempDir dir;
    SdlImageCodec codec;
    Image original = pattern(40, 30);
    std::string path = dir.file("img7.png");
    ASSERT_TRUE(codec.savePng(original, path, true));
    std::vector<uint8_t> bytes = kdtest::readBytes(path);
    EXPECT_EQ(pngColourType(bytes), 2);

    auto back = codec.decode(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 40);
    ASSERT_EQ(back->height, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint8_t* want = original.pixel(x, y);
            const uint8_t* got = back->pixel(x, y);
            // The colour stays as it was (not blended over black); alpha is gone.
            ASSERT_EQ(std::memcmp(want, got, 3), 0) << x << "," << y;
            ASSERT_EQ(got[3], 255) << x << "," << y;
        }
    }
    EXPECT_TRUE(dir.namesStartingWith("img7.png.tmp").empty());
}

TEST(SdlImageCodec, SavedPngWithAlphaRoundTripsExactly) {
    TempDir dir;
    SdlImageCodec codec;
    Image original = pattern(17, 9);
    std::string path = dir.file("a.png");
    ASSERT_TRUE(codec.savePng(original, path, false));
    EXPECT_EQ(pngColourType(kdtest::readBytes(path)), 6);
    auto back = codec.load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, original.rgba);
    EXPECT_EQ(codec.readSize(path), (std::pair{17, 9}));
}

TEST(SdlImageCodec, DecodesEachFormatFromItsBytes) {
    TempDir dir;
    SdlImageCodec codec;
    Image flat;
    flat.width = 12;
    flat.height = 8;
    flat.rgba.assign(12 * 8 * 4, 0);
    for (size_t i = 0; i < flat.rgba.size(); i += 4) {
        flat.rgba[i] = 200, flat.rgba[i + 1] = 40, flat.rgba[i + 2] = 90, flat.rgba[i + 3] = 255;
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int w, h;
        uint8_t r, g, b;
        int tolerance;
    };
    ASSERT_TRUE(codec.savePng(flat, dir.file("flat.png"), false));
    std::vector<Case> cases = {
        {"png", kdtest::readBytes(dir.file("flat.png")), 12, 8, 200, 40, 90, 0},
        {"jpg", encodeWithSdl(flat, "jpg", dir), 12, 8, 200, 40, 90, 8},
        {"bmp", encodeWithSdl(flat, "bmp", dir), 12, 8, 200, 40, 90, 0},
        {"gif", kGif, 1, 1, 255, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = codec.decode(c.bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, c.w);
        EXPECT_EQ(image->height, c.h);
        const uint8_t* p = image->pixel(c.w / 2, c.h / 2);
        EXPECT_NEAR(p[0], c.r, c.tolerance);
        EXPECT_NEAR(p[1], c.g, c.tolerance);
        EXPECT_NEAR(p[2], c.b, c.tolerance);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(SdlImageCodec, RefusesBadAndOversizedBytesWithALogLine) {
    TempDir dir;
    SdlImageCodec codec;
    auto saved = [&](int w, int h) {
        std::string path = dir.file("big.png");
        EXPECT_TRUE(codec.savePng(pattern(w, h), path, true));
        return kdtest::readBytes(path);
    };
    std::vector<uint8_t> small = saved(4, 4);
    std::vector<uint8_t> truncated(small.begin(), small.begin() + 40);
    std::vector<uint8_t> hugeGif = kGif;
    hugeGif[24] = 0x01;  // the frame (not the screen) claims 8193 x 1
    hugeGif[25] = 0x20;
    std::vector<uint8_t> tooManyBytes = small;
    tooManyBytes.resize(engine::kMaxImageBytes + 1, 0);
    std::string html = "<html><body>Not found</body></html>";

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    std::vector<Case> cases = {
        {"empty", {}, "not a PNG"},
        {"html", std::vector<uint8_t>(html.begin(), html.end()), "not a PNG"},
        {"truncated png", truncated, "cannot decode"},
        {"5000 x 10 png", saved(5000, 10), "5000x10, over the 4096x4096 limit"},
        {"10 x 5000 png", saved(10, 5000), "10x5000, over the 4096x4096 limit"},
        {"gif with a huge frame", hugeGif, "over the 4096x4096 limit"},
        {"over 16 MB", tooManyBytes, "over the 16 MB limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_FALSE(codec.decode(c.bytes));
        EXPECT_EQ(logs.count(c.logged), 1u) << logs.all();
    }
    // The largest accepted side still decodes.
    auto edge = codec.decode(saved(4096, 2));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->width, 4096);
}

TEST(SdlImageCodec, MissingOrUnwritableFilesFailWithALogLine) {
    TempDir dir;
    SdlImageCodec codec;
    LogCapture logs;
    EXPECT_FALSE(codec.load(dir.file("none.png")));
    EXPECT_FALSE(codec.readSize(dir.file("none.png")));
    EXPECT_FALSE(codec.savePng(pattern(2, 2), dir.file("no-folder/x.png"), true));
    EXPECT_FALSE(codec.savePng(Image{}, dir.file("empty.png"), true));
    EXPECT_GE(logs.count("image:"), 3u) << logs.all();
    EXPECT_TRUE(dir.namesStartingWith("empty.png").empty());
}

}  // namespace
