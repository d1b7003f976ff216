// Decoded pixels of picture files are dropped once the GPU has them and decoded again when they
// are needed (an evicted texture, a new renderer after a lost context), with the same bytes; what
// the cache holds in decoded pixels stays bounded however many pictures are drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "tests/engine/render/MemoryPictures.h"
#include "tests/engine/render/RenderSupport.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

Image pattern(int w, int h, int seed) {
    Image image = solid(w, h, {0, 0, 0, 255});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 9 + seed);
            p[1] = static_cast<uint8_t>(y * 5 + seed * 3);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(128 + (x + y + seed) % 128);
        }
    }
    return image;
}

class TextureReleaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char templ[] = "/tmp/kd-texture-release-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
        cache_ = std::make_unique<FileTextureCache>(dir_.string(), &pictures_);
        std::string error;
        context_ = OffscreenContext::create(64, 64, &error);
        ASSERT_NE(context_, nullptr) << error;
        renderer_ = std::make_unique<GlesRenderer>();
    }
    void TearDown() override {
        renderer_.reset();
        context_.reset();
        fs::remove_all(dir_);
    }
    std::shared_ptr<Texture> picture(const std::string& name, const Image& image) {
        EXPECT_TRUE(pictures_.add((dir_ / name).string(), image));
        return cache_->load(name);
    }
    int decodings(const std::string& name) { return pictures_.decodings[(dir_ / name).string()]; }
    Image draw(Texture* texture) {
        DrawList list;
        addRect(list, nullptr, Rect(0, 0, 64, 64), Color4{30, 60, 90, 255});
        addRect(list, texture, translate(32, 32) * rotate(20) * translate(-24, -16), 48, 32,
                Color4{255, 255, 255, 255});
        renderer_->render(list, context_->size(), {0, 0, 0, 255});
        return renderer_->readPixels();
    }

    fs::path dir_;
    MemoryPictures pictures_;
    std::unique_ptr<FileTextureCache> cache_;
    std::unique_ptr<OffscreenContext> context_;
    std::unique_ptr<GlesRenderer> renderer_;
};

TEST_F(TextureReleaseTest, DroppedPixelsAreDecodedAgainOnDemandWithTheSameBytes) {
    const Image original = pattern(24, 16, 7);
    auto texture = picture("p.png", original);
    ASSERT_NE(texture, nullptr);
    const Image first = draw(texture.get());
    EXPECT_EQ(decodings("p.png"), 1);
    // Uploaded: the CPU copy is gone, the picture still draws from the GPU's.
    EXPECT_EQ(texture->pixelBytes(), 0u);
    EXPECT_EQ(cache_->pixelBytes(), 0u);
    EXPECT_EQ(draw(texture.get()).rgba, first.rgba);
    EXPECT_EQ(decodings("p.png"), 1);

    // Asked again, the pixels come back as they were.
    const Image* again = texture->pixels();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rgba, original.rgba);
    EXPECT_EQ(decodings("p.png"), 2);

    // Evicted from the GPU, and drawn by a new renderer (a lost context): decoded again, the
    // same frame.
    renderer_->purgeTextures();
    EXPECT_EQ(draw(texture.get()).rgba, first.rgba);
    renderer_ = std::make_unique<GlesRenderer>();
    EXPECT_EQ(draw(texture.get()).rgba, first.rgba);
    EXPECT_EQ(decodings("p.png"), 3);
    EXPECT_EQ(cache_->pixelBytes(), 0u);
}

TEST_F(TextureReleaseTest, PixelsOnlyInMemoryStayAndOpacityIsKnownFromTheDecoding) {
    // Labels and downloaded pictures cannot be decoded again: the renderer leaves them be.
    auto memory = cache_->fromImage("label", pattern(8, 8, 1));
    ASSERT_NE(memory, nullptr);
    draw(memory.get());
    ASSERT_NE(memory->pixels(), nullptr);
    EXPECT_EQ(memory->pixelBytes(), 8u * 8u * 4u);

    Image opaque = solid(10, 10, {10, 20, 30, 255});
    auto file = picture("opaque.png", opaque);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->opaque());  // not known before the first decoding
    draw(file.get());
    EXPECT_TRUE(file->opaque());  // and kept once the pixels are gone
    EXPECT_EQ(file->pixelBytes(), 0u);
    opaque.pixel(9, 9)[3] = 254;
    EXPECT_FALSE(cache_->fromImage("almost", opaque)->opaque());
    EXPECT_TRUE(cache_->fromImage("solid", solid(3, 3, {1, 2, 3, 255}))->opaque());
}

TEST_F(TextureReleaseTest, DecodedPixelsStayBoundedHoweverManyPicturesAreDrawn) {
    // One new 64 x 64 picture a frame, as screens come and go; GPU copies not drawn for two
    // frames are deleted.
    renderer_->setEvictAfterFrames(2);
    std::vector<std::shared_ptr<Texture>> kept;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "pic" + std::to_string(i) + ".png";
        auto texture = picture(name, pattern(64, 64, i));
        ASSERT_NE(texture, nullptr);
        kept.push_back(texture);  // every texture stays alive in the cache and here
        draw(texture.get());
        EXPECT_EQ(cache_->pixelBytes(), 0u) << i;
        EXPECT_LE(renderer_->stats().texturesResident, 4u) << i;
    }
    EXPECT_EQ(cache_->size(), 40u);
}

TEST_F(TextureReleaseTest, TheGpuKeepsToItsBudgetHoweverFewFramesAreDrawn) {
    // A headless run draws only its shots: no picture goes unused for many frames, the budget
    // bounds what stays. Two 64 x 64 pictures' worth of bytes here.
    const size_t picture = 64u * 64u * 4u;
    renderer_->setTextureBudget(2 * picture);
    std::vector<std::shared_ptr<Texture>> kept;
    std::vector<Image> frames;
    for (int i = 0; i < 12; ++i) {
        kept.push_back(this->picture("pic" + std::to_string(i) + ".png", pattern(64, 64, i)));
        ASSERT_NE(kept.back(), nullptr);
        frames.push_back(draw(kept.back().get()));
        EXPECT_LE(renderer_->stats().textureBytes, 2 * picture) << i;
        EXPECT_LE(renderer_->stats().texturesResident, 2u) << i;
    }
    // The first picture left the GPU long ago: drawn again it is decoded again, the same.
    EXPECT_EQ(draw(kept[0].get()).rgba, frames[0].rgba);
    EXPECT_EQ(decodings("pic0.png"), 2);
    // One frame's pictures stay even over the budget.
    renderer_->setTextureBudget(1);
    DrawList list;
    for (int i = 0; i < 3; ++i)
        addRect(list, kept[i].get(), Rect(i * 20.0f, 0, 20, 20), Color4{255, 255, 255, 255});
    renderer_->render(list, context_->size(), {0, 0, 0, 255});
    EXPECT_EQ(renderer_->stats().texturesResident, 3u);
    EXPECT_EQ(renderer_->stats().quads, 3u);
}

}  // namespace
}  // namespace engine::test
