// The PNG codec: PNG only, refused by signature otherwise; bounds on untrusted pictures set before
// decoding; hostile files give no picture and one log line; pictures decode to the file's samples
// (as an independent reader sees them) and are written back byte for byte as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ServiceTestSupport.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/png/PngWriter.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/base/PictureHeader.h"
#include "tests/support/PngReference.h"

namespace {

namespace fs = std::filesystem;
using engine::Image;
using engine::PngCodec;
using kdtest::LogCapture;
using kdtest::TempDir;

const std::string kFixtures = KD_TEST_FIXTURES_DIR;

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

Image opaque(Image image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    return image;
}

// PNG colour type from the IHDR chunk: 2 = RGB, 6 = RGBA.
int pngColourType(const std::vector<uint8_t>& png) {
    return png.size() > 25 ? png[25] : -1;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The engine's log lines that came from the picture path.
std::vector<std::string> imageLines(const LogCapture& logs) {
    std::vector<std::string> out;
    for (const std::string& line : logs.lines())
        if (line.rfind("image:", 0) == 0 || line.rfind("texture", 0) == 0 ||
            line.rfind("png:", 0) == 0)
            out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

std::vector<std::string> hostileFixtures() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kFixtures + "/hostile")) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".png" || ext == ".gif") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PngCodec, WritesTheSameBytesAsBeforeAndReadsThemBack) {
    // Both files were made by the writer the game had before libspng; the deflate stream and
    // the single IDAT chunk are unchanged, so screenshots compare byte for byte across it.
    struct Case {
        const char* file;
        Image image;
        bool colourOnly;
    };
    const Case cases[] = {
        {"pattern-40x30-rgb.png", pattern(40, 30), true},
        {"pattern-17x9-rgba.png", pattern(17, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> golden = kdtest::readBytes(kFixtures + "/png/" + c.file);
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(engine::encodePng(c.image, c.colourOnly), golden);

        const Image want = c.colourOnly ? opaque(c.image) : c.image;
        auto decoded = PngCodec().decode(golden);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, c.image.width);
        EXPECT_EQ(decoded->height, c.image.height);
        EXPECT_EQ(decoded->rgba, want.rgba);
        // And another reader agrees.
        auto reference = testhost::referenceDecodePng(golden);
        ASSERT_TRUE(reference);
        EXPECT_EQ(reference->rgba, want.rgba);
    }
}

TEST(PngCodec, SavedPngWithColourOnlyIsRgbAndKeepsTheColours) {
    TempDir dir;
    PngCodec codec;
    const Image original = pattern(40, 30);
    const std::string path = dir.file("img7.png");
    ASSERT_TRUE(codec.savePng(original, path, true));
    const std::vector<uint8_t> bytes = kdtest::readBytes(path);
    EXPECT_EQ(pngColourType(bytes), 2);
    auto back = codec.decode(bytes);
    ASSERT_TRUE(back);
    // The colour stays as it was (not blended over black); alpha is gone.
    EXPECT_EQ(back->rgba, opaque(original).rgba);
    EXPECT_TRUE(dir.namesStartingWith("img7.png.tmp").empty());

    const Image withAlpha = pattern(17, 9);
    ASSERT_TRUE(codec.savePng(withAlpha, dir.file("a.png"), false));
    EXPECT_EQ(pngColourType(kdtest::readBytes(dir.file("a.png"))), 6);
    back = codec.load(dir.file("a.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, withAlpha.rgba);
    EXPECT_EQ(codec.readSize(dir.file("a.png")), (std::pair{17, 9}));
}

// Every kind of PNG decodes to the file's samples as straight RGBA, as libpng reads them.
TEST(PngCodec, DecodesEveryKindOfPngAsAnIndependentReaderDoes) {
    const Image source = pattern(13, 7);
    struct Case {
        const char* name;
        png_uint_32 format;
    };
    const Case cases[] = {
        {"grey", PNG_FORMAT_GRAY},
        {"grey + alpha", PNG_FORMAT_GA},
        {"rgb", PNG_FORMAT_RGB},
        {"rgba", PNG_FORMAT_RGBA},
        {"palette", PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP},
        {"palette + transparency", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> png = testhost::referenceEncodePng(source, c.format);
        ASSERT_FALSE(png.empty());
        auto reference = testhost::referenceDecodePng(png);
        ASSERT_TRUE(reference);
        auto decoded = PngCodec().decode(png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, 13);
        EXPECT_EQ(decoded->height, 7);
        EXPECT_EQ(decoded->rgba, reference->rgba);
    }
}

// The pictures the game ships decode to exactly what libpng reads from them (as the codec before
// libspng did), so every screen is drawn from the same pixels.
TEST(PngCodec, EveryBuiltAssetDecodesToTheSamePixelsAsLibpngReadsThem) {
    PngCodec codec;
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(KD_TEST_ASSETS_DIR)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto decoded = codec.load(entry.path().string());
        ASSERT_TRUE(decoded);
        auto reference = testhost::referenceLoadPng(entry.path().string());
        ASSERT_TRUE(reference);
        ASSERT_EQ(decoded->width, reference->width);
        ASSERT_EQ(decoded->height, reference->height);
        ASSERT_TRUE(decoded->rgba == reference->rgba);
        EXPECT_EQ(codec.readSize(entry.path().string()),
                  (std::pair{decoded->width, decoded->height}));
        ++pictures;
    }
    if (pictures == 0) GTEST_SKIP() << "no built assets in " << KD_TEST_ASSETS_DIR;
}

TEST(PngCodec, RefusesWhatIsNoPngOrOverALimitWithOneLogLine) {
    const std::vector<uint8_t> small = engine::encodePng(pattern(4, 4), true);
    auto sized = [&](uint32_t w, uint32_t h) {
        std::vector<uint8_t> png = small;
        for (int i = 0; i < 4; ++i) {
            png[16 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
            png[20 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
        }
        return png;
    };
    std::vector<uint8_t> tooManyBytes = small;
    tooManyBytes.resize(engine::kMaxImageBytes + 1, 0);
    std::vector<uint8_t> badCrc = small;
    badCrc[29] ^= 0xff;  // the IHDR's checksum
    std::vector<uint8_t> badData = small;
    badData[small.size() - 20] ^= 0x55;  // inside the deflate stream
    // One red pixel: a well-formed GIF, refused for what it is.
    const std::vector<uint8_t> gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01,
                                      0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                      0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    const std::vector<uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"empty", {}, "not a PNG picture"},
        {"html", bytesOf("<html><body>Not found</body></html>"), "not a PNG picture"},
        {"gif", gif, "not a PNG picture"},
        {"jpeg", jpeg, "not a PNG picture"},
        {"signature only", std::vector<uint8_t>(small.begin(), small.begin() + 8),
         "not a PNG picture"},
        {"cut inside the header", std::vector<uint8_t>(small.begin(), small.begin() + 20),
         "not a PNG picture"},
        {"cut before the image data", std::vector<uint8_t>(small.begin(), small.begin() + 40),
         "cannot decode"},
        {"cut inside the image data", std::vector<uint8_t>(small.begin(), small.end() - 20),
         "cannot decode"},
        {"damaged header checksum", badCrc, "cannot decode"},
        {"damaged image data", badData, "cannot decode"},
        {"5000 x 10", sized(5000, 10), "5000x10, over the 4096x4096 limit"},
        {"10 x 5000", sized(10, 5000), "10x5000, over the 4096x4096 limit"},
        {"65021 x 45100", sized(65021, 45100), "65021x45100, over the 4096x4096 limit"},
        {"past 2^31 on a side", sized(0x80000000u, 4), "over the 4096x4096 limit"},
        {"no pixels", sized(0, 4), "no pixels"},
        {"over 16 MB", tooManyBytes, "over the 16 MB limit"},
    };
    PngCodec codec;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_FALSE(codec.decode(c.bytes));
        const auto lines = imageLines(logs);
        ASSERT_EQ(lines.size(), 1u) << joined(logs.lines());
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(std::to_string(c.bytes.size()) + " bytes"), std::string::npos)
            << lines[0];
    }
    // The largest accepted side still decodes.
    auto edge = codec.decode(engine::encodePng(pattern(4096, 2), true));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->width, 4096);
}

// The header reader and the decoder agree: what the header gives as a size is the decoded size,
// and a size over the limits is no size at all.
TEST(PngCodec, TheHeaderSizeIsTheDecodedSize) {
    TempDir dir;
    PngCodec codec;
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 200}, std::pair{4096, 1}}) {
        const std::vector<uint8_t> png = engine::encodePng(pattern(w, h), false);
        const auto header = engine::readPictureHeader(png);
        ASSERT_TRUE(header);
        EXPECT_STREQ(header->format, "PNG");
        const auto decoded = codec.decode(png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(header->width, decoded->width);
        EXPECT_EQ(header->height, decoded->height);
        EXPECT_EQ(engine::FileTextureCache::pngSize(png), (std::pair{w, h}));
    }
    std::vector<uint8_t> wide = engine::encodePng(pattern(2, 2), false);
    wide[18] = 0x20;  // 2 + 8192 wide
    kdtest::writeBytes(dir.file("wide.png"), wide);
    EXPECT_FALSE(codec.readSize(dir.file("wide.png")));
    // A first chunk that is not a 13-byte IHDR is no PNG header for either.
    std::vector<uint8_t> longHeader = engine::encodePng(pattern(2, 2), false);
    longHeader[11] = 14;
    EXPECT_FALSE(engine::readPictureHeader(longHeader));
    LogCapture logs;
    EXPECT_FALSE(codec.decode(longHeader));
}

// The files that crashed, hung or exhausted the old decoder, as a download and as an asset.
TEST(PngCodec, HostileFilesGiveNoPictureAndOneLogLine) {
    const auto names = hostileFixtures();
    ASSERT_GE(names.size(), 5u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = kdtest::readBytes(kFixtures + "/hostile/" + name);
        ASSERT_FALSE(bytes.empty());
        PngCodec codec;
        {
            LogCapture logs;
            EXPECT_FALSE(codec.decode(bytes));
            EXPECT_EQ(imageLines(logs).size(), 1u) << joined(logs.lines());
        }
        // As one of the game's pictures, under a .png name: no texture, or a texture whose
        // pixels never come; either way one line.
        TempDir assets;
        kdtest::writeBytes(assets.file("picture.png"), bytes);
        engine::FileTextureCache cache(assets.folder(), &codec);
        LogCapture logs;
        const auto texture = cache.load("picture.png");
        if (texture) {
            EXPECT_EQ(texture->pixels(), nullptr);
            EXPECT_EQ(texture->pixels(), nullptr);  // asked again: no second try, no new line
        }
        EXPECT_EQ(imageLines(logs).size(), 1u) << joined(logs.lines());
    }
}

TEST(PngCodec, MissingOrUnwritableFilesFailWithALogLine) {
    TempDir dir;
    PngCodec codec;
    LogCapture logs;
    EXPECT_FALSE(codec.load(dir.file("none.png")));
    EXPECT_FALSE(codec.readSize(dir.file("none.png")));
    EXPECT_FALSE(codec.savePng(pattern(2, 2), dir.file("no-folder/x.png"), true));
    EXPECT_FALSE(codec.savePng(Image{}, dir.file("empty.png"), true));
    Image mismatched = pattern(2, 2);
    mismatched.rgba.pop_back();
    EXPECT_FALSE(codec.savePng(mismatched, dir.file("short.png"), true));
    EXPECT_EQ(imageLines(logs).size(), 4u) << joined(logs.lines());
    EXPECT_TRUE(dir.namesStartingWith("empty.png").empty());
    EXPECT_TRUE(dir.namesStartingWith("short.png").empty());
    EXPECT_TRUE(dir.namesStartingWith("x.png").empty());

    // A file over the byte limit is refused unread.
    std::vector<uint8_t> big = engine::encodePng(pattern(2, 2), true);
    big.resize(engine::kMaxImageBytes + 1);
    kdtest::writeBytes(dir.file("big.png"), big);
    LogCapture bigLogs;
    EXPECT_FALSE(codec.load(dir.file("big.png")));
    EXPECT_EQ(bigLogs.count("over the 16 MB limit"), 1u) << joined(bigLogs.lines());
}

// --- downloads: checked, saved as they came, decoded at the size they are shown -----------------

// `image` as an Adam7-interlaced RGBA PNG (libpng's full API: its simplified one writes no
// interlaced files).
std::vector<uint8_t> interlacedPng(const Image& image) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.height; ++y)
        rows.push_back(const_cast<png_bytep>(image.pixel(0, y)));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::optional<Image> fitted(PngCodec& codec, const std::string& path, int maxW, int maxH) {
    std::optional<Image> result;
    bool called = false;
    codec.loadFitted(path, maxW, maxH, [&](std::optional<Image> image) {
        called = true;
        result = std::move(image);
    });
    EXPECT_TRUE(called) << "the native codec answers within the call";
    return result;
}

TEST(PngCodec, AFittedPictureIsTheAverageOfThePixelsItCoversInEitherRowOrder) {
    TempDir dir;
    PngCodec codec;
    const Image source = pattern(9, 6);
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "row by row");
        const std::string path = dir.file(interlaced ? "i.png" : "p.png");
        kdtest::writeBytes(path,
                           interlaced ? interlacedPng(source) : engine::encodePng(source, false));
        // A box the shape does not fill: 9 x 6 within 3 x 3 is 3 x 2, blocks of 3 x 3.
        const std::optional<Image> small = fitted(codec, path, 3, 3);
        ASSERT_TRUE(small);
        ASSERT_EQ(small->width, 3);
        ASSERT_EQ(small->height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                for (int k = 0; k < 4; ++k) {
                    int sum = 0;
                    for (int sy = 0; sy < 3; ++sy)
                        for (int sx = 0; sx < 3; ++sx)
                            sum += source.pixel(x * 3 + sx, y * 3 + sy)[k];
                    EXPECT_EQ(small->pixel(x, y)[k], (sum + 4) / 9) << x << "," << y << " " << k;
                }
            }
        }
        // A box larger than the picture: never enlarged, every pixel as it was.
        const std::optional<Image> same = fitted(codec, path, 100, 100);
        ASSERT_TRUE(same);
        EXPECT_EQ(same->width, 9);
        EXPECT_EQ(same->rgba, source.rgba);
    }
    // Uneven blocks (17 x 9 into 5 x 3): the picture's overall colour stays.
    const std::string path = dir.file("uneven.png");
    const Image wide = opaque(pattern(17, 9));
    kdtest::writeBytes(path, engine::encodePng(wide, false));
    const std::optional<Image> small = fitted(codec, path, 5, 5);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 5);
    EXPECT_EQ(small->height, 3);
    auto mean = [](const Image& image, int k) {
        double sum = 0;
        for (size_t i = static_cast<size_t>(k); i < image.rgba.size(); i += 4)
            sum += image.rgba[i];
        return sum / (image.rgba.size() / 4);
    };
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mean(*small, k), mean(wide, k), 8) << k;
    EXPECT_EQ(small->pixel(4, 2)[3], 255);
}

// A download is checked as decode() would take it, with the same one line for what it refuses,
// and saved as the very bytes that came.
TEST(PngCodec, ADownloadIsCheckedAsDecodeTakesItAndSavedAsItCame) {
    std::vector<std::vector<uint8_t>> refused;
    for (const std::string& name : hostileFixtures())
        refused.push_back(kdtest::readBytes(kFixtures + "/hostile/" + name));
    std::vector<uint8_t> cut = engine::encodePng(pattern(40, 30), false);
    cut.resize(cut.size() - 20);
    refused.push_back(cut);
    std::vector<uint8_t> huge = engine::encodePng(pattern(2, 2), false);
    huge[18] = 0x13, huge[19] = 0x88;  // 5000 pixels wide, says the header
    refused.push_back(huge);
    refused.push_back(bytesOf("<html>Not here</html>"));
    PngCodec codec;
    for (const std::vector<uint8_t>& bytes : refused) {
        LogCapture decodeLogs;
        EXPECT_FALSE(codec.decode(bytes));
        const std::vector<std::string> decodeLines = imageLines(decodeLogs);
        LogCapture checkLogs;
        EXPECT_FALSE(codec.check(bytes));
        EXPECT_EQ(imageLines(checkLogs), decodeLines);
        EXPECT_EQ(decodeLines.size(), 1u) << joined(decodeLines);
    }

    TempDir dir;
    const std::vector<uint8_t> picture = engine::encodePng(pattern(40, 30), false);
    {
        LogCapture logs;
        EXPECT_TRUE(codec.check(picture));
        EXPECT_TRUE(codec.check(interlacedPng(pattern(40, 30))));
        EXPECT_TRUE(codec.savePicture(picture, dir.file("img3.png")));
        EXPECT_EQ(logs.lines(), std::vector<std::string>{});
    }
    EXPECT_EQ(kdtest::readBytes(dir.file("img3.png")), picture);
    EXPECT_EQ(dir.namesStartingWith("img3.png").size(), 1u) << "a temporary file was left";
    // Bytes that are no picture are not written over the old file; a folder that is not there
    // takes nothing. One line each.
    LogCapture logs;
    EXPECT_FALSE(codec.savePicture(bytesOf("<html>Not here</html>"), dir.file("img3.png")));
    EXPECT_EQ(kdtest::readBytes(dir.file("img3.png")), picture);
    EXPECT_FALSE(codec.savePicture(picture, dir.file("none/img4.png")));
    EXPECT_EQ(imageLines(logs).size(), 2u) << joined(logs.lines());
}

}  // namespace
