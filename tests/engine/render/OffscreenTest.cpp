// The offscreen context and the screenshot writer.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/backends/png/PngWriter.h"
#include "tests/engine/render/RenderSupport.h"
#include "tests/support/PngReference.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Tests the offscreen GL context through real drawing, and the PNG writer through a round trip.
// The context tests draw one fixed picture into whichever context is current: red in the quarter
// at the origin, blue in the opposite quarter, and the green clear colour elsewhere. A few pixels
// then tell whether size, position and clearing are right. A context must therefore exist and be
// current before the drawing helper is called. The writer tests need no context; they work in a
// folder of their own.
Image drawBlocks(int w, int h) {
    GlesRenderer renderer;
    DrawList list;
    addRect(list, nullptr, Rect(0, 0, w / 2.0f, h / 2.0f), Color4{255, 0, 0, 255});
    addRect(list, nullptr, Rect(w / 2.0f, h / 2.0f, w / 2.0f, h / 2.0f), Color4{0, 0, 255, 255});
    renderer.render(list, Size(static_cast<float>(w), static_cast<float>(h)), {0, 255, 0, 255});
    return renderer.readPixels();
}

TEST(OffscreenContext, RendersWithNoDisplayOnTheSoftwareRasteriser) {
    std::string error;
    auto context = OffscreenContext::create(40, 30, &error);
    ASSERT_NE(context, nullptr) << error;
    // llvmpipe is Mesa's software rasteriser, so this fails on a machine where a hardware driver
    // was picked.
    EXPECT_NE(context->describe().find("llvmpipe"), std::string::npos) << context->describe();
    const Image frame = drawBlocks(40, 30);
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.height, 30);
    // At 40 by 30 red ends at (20, 15) and blue starts there, so the three points lie well inside
    // red, blue and the bare clear colour.
    EXPECT_EQ(at(frame, 5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 35, 25), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(frame, 35, 5), (Rgba{0, 255, 0, 255}));
    // The context's own read-back is the same frame.
    EXPECT_EQ(context->readPixels().rgba, frame.rgba);
}

TEST(OffscreenContext, ResizeGivesANewFramebufferAndRefusesImpossibleSizes) {
    auto context = OffscreenContext::create(16, 16);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->resize(24, 48));
    EXPECT_EQ(context->size(), Size(24, 48));
    Image frame = drawBlocks(24, 48);
    // Blue starts at (12, 24) here. The point lies outside the former 16 by 16 area, so it can
    // only come from the new framebuffer.
    EXPECT_EQ(at(frame, 20, 40), (Rgba{0, 0, 255, 255}));

    EXPECT_FALSE(context->resize(0, 10));
    // 1 << 20 is 1048576 pixels wide, refused as too large, while the zero above is refused as
    // empty.
    EXPECT_FALSE(context->resize(1 << 20, 10));
    EXPECT_EQ(context->size(), Size(24, 48));  // the old framebuffer is kept and still works
    frame = drawBlocks(24, 48);
    EXPECT_EQ(at(frame, 2, 2), (Rgba{255, 0, 0, 255}));
}

TEST(OffscreenContext, BadSizeYieldsNullWithAReason) {
    std::string error;
    EXPECT_EQ(OffscreenContext::create(-5, 10, &error), nullptr);
    EXPECT_NE(error.find("size"), std::string::npos) << error;
}

TEST(OffscreenContext, ContextsShareTheDisplayAndOutliveEachOther) {
    auto first = OffscreenContext::create(8, 8);
    ASSERT_NE(first, nullptr);
    {
        // Creating the second context makes it current, so the 12 by 12 drawing goes there. It is
        // destroyed at the end of the block, and the first must be made current again before it is
        // drawn to.
        auto second = OffscreenContext::create(12, 12);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(drawBlocks(12, 12).width, 12);
    }
    // Closing the second must not end the first (one EGL display serves both).
    ASSERT_TRUE(first->makeCurrent());
    const Image frame = drawBlocks(8, 8);
    EXPECT_EQ(at(frame, 1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 7, 7), (Rgba{0, 0, 255, 255}));
}

class PngWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() /
            ("kd-render-png-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Decoded by libpng, independently of our writer.
    static Image readBack(const fs::path& path) {
        // A file that is missing or does not decode becomes an empty image, so the size checks in
        // the test fail before a pixel is read.
        return testhost::referenceLoadPng(path.string()).value_or(Image{});
    }

    fs::path folder_;
};

TEST_F(PngWriterTest, WritesPicturesThatDecodeToTheSamePixels) {
    // Four blocks of 5 by 5 make a 10 by 10 picture. Their alphas of 255, 128 and 0 show whether
    // colour survives under partial and zero alpha.
    Image image =
        quadrants(5, {255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}, {12, 34, 56, 255});
    image.pixel(3, 7)[1] = 99;  // a pixel that differs from the row above
    struct Case {
        bool colourOnly;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        const fs::path path = folder_ / (c.colourOnly ? "rgb.png" : "rgba.png");
        ASSERT_TRUE(writePng(image, path.string(), c.colourOnly));
        const Image back = readBack(path);
        ASSERT_EQ(back.width, 10);
        ASSERT_EQ(back.height, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                const uint8_t* a = image.pixel(x, y);
                const uint8_t* b = back.pixel(x, y);
                ASSERT_EQ(a[0], b[0]) << x << "," << y;
                ASSERT_EQ(a[1], b[1]) << x << "," << y;
                ASSERT_EQ(a[2], b[2]) << x << "," << y;
                // Without an alpha channel the picture reads back opaque: the block with alpha 128
                // gives 255. Its colours must still be the original ones, not multiplied by alpha.
                ASSERT_EQ(c.colourOnly ? 255 : a[3], b[3]) << x << "," << y;
            }
        }
    }
}

TEST_F(PngWriterTest, RefusesEmptyImagesAndUnwritablePaths) {
    EXPECT_FALSE(writePng(Image{}, (folder_ / "empty.png").string()));
    EXPECT_FALSE(fs::exists(folder_ / "empty.png"));
    // The folder "no" does not exist, and the writer is expected to fail, not to create it.
    EXPECT_FALSE(writePng(solid(2, 2, {1, 2, 3, 255}), (folder_ / "no" / "such.png").string()));
}

}  // namespace
}  // namespace engine::test
