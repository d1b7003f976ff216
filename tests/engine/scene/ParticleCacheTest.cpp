// Particle files are read and parsed once: the effects of one file share its definition, work as
// the first one did, and a file changed on disk is read again.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/DrawList.h"
#include "engine/scene/ParticleDefinitions.h"
#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::ParticleDefinitions;
using engine::ParticleSystem;

std::string plist(int maxParticles, const char* texture = "dot8.png") {
    return std::string(R"(<plist version="1.0"><dict>
  <key>duration</key><real>-1</real>
  <key>maxParticles</key><integer>)") +
           std::to_string(maxParticles) + R"(</integer>
  <key>particleLifespan</key><real>0.5</real>
  <key>angleVariance</key><real>180</real><key>speed</key><real>80</real>
  <key>startParticleSize</key><real>6</real>
  <key>textureFileName</key><string>)" +
           texture + R"(</string>
</dict></plist>)";
}

class ParticleCacheTest : public SceneTest {
  protected:
    size_t loads() const { return ParticleDefinitions::shared().loads(); }
    size_t quadsDrawn() {
        engine::DrawList list;
        host().engine().buildDrawList(list);
        return list.quadCount();
    }
};

TEST_F(ParticleCacheTest, EffectsOfOneFileParseItOnceAndAllOfThemRun) {
    writeAsset("fireworks.plist", plist(20));
    engine::Layer* layer = runLayer();
    const size_t before = loads();
    ParticleSystem* first = ParticleSystem::create(ctx(), "fireworks.plist");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loads(), before + 1);
    layer->addChild(first);
    host().frames(30);
    const size_t alone = quadsDrawn();
    EXPECT_GT(alone, 0u);

    // Five more bursts of the same file, as finished spots make them: no more reading.
    for (int i = 0; i < 5; ++i) {
        ParticleSystem* more = ParticleSystem::create(ctx(), "fireworks.plist");
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->config().maxParticles, 20);
        EXPECT_EQ(more->config().textureFile, "dot8.png");
        more->setPosition(40.0f * i, 100);
        layer->addChild(more);
    }
    EXPECT_EQ(loads(), before + 1);
    host().frames(30);
    // Each effect from the cached definition emits up to its own limit and draws as the first.
    size_t particles = 0;
    for (const auto& child : layer->children()) {
        auto* effect = dynamic_cast<ParticleSystem*>(child.get());
        ASSERT_NE(effect, nullptr);
        EXPECT_GE(effect->particleCount(), 15u);
        EXPECT_LE(effect->particleCount(), 20u);
        EXPECT_TRUE(effect->isActive());
        particles += effect->particleCount();
    }
    EXPECT_EQ(quadsDrawn(), particles);

    // The first effect gone, the next one still comes from the cache.
    first->removeFromParent();
    host().frame();
    EXPECT_NE(ParticleSystem::create(ctx(), "fireworks.plist"), nullptr);
    EXPECT_EQ(loads(), before + 1);
}

TEST_F(ParticleCacheTest, AChangedFileIsReadAgainAndAFailureIsNotKept) {
    writeAsset("spark.plist", plist(10));
    ASSERT_NE(ParticleSystem::create(ctx(), "spark.plist"), nullptr);
    const size_t before = loads();

    // Rewritten with another size: the new definition counts.
    writeAsset("spark.plist", plist(1000));
    ParticleSystem* changed = ParticleSystem::create(ctx(), "spark.plist");
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->config().maxParticles, 1000);
    EXPECT_EQ(loads(), before + 1);

    // A broken file says so at every try; once mended it loads.
    writeAsset("spark.plist", "<plist><dict>");
    for (int i = 0; i < 2; ++i) {
        host().clearTrace();
        EXPECT_EQ(ParticleSystem::create(ctx(), "spark.plist"), nullptr);
        EXPECT_TRUE(host().logged("malformed XML"));
    }
    EXPECT_EQ(loads(), before + 3);
    writeAsset("spark.plist", plist(7));
    ASSERT_NE(ParticleSystem::create(ctx(), "spark.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create(ctx(), "spark.plist")->config().maxParticles, 7);
    EXPECT_EQ(loads(), before + 4);

    // A missing file is no cache hit either.
    std::filesystem::remove(asset("spark.plist"));
    host().clearTrace();
    EXPECT_EQ(ParticleSystem::create(ctx(), "spark.plist"), nullptr);
    EXPECT_TRUE(host().logged("cannot read"));
    host().frame();
}

}  // namespace
}  // namespace scenetest
