// A scaled emitter scales its whole effect (spread, speed, gravity, accelerations, size) for
// particles that live in world space, and particles draw from their own random stream when the
// host gives one, so the number of particles does not move the other draws.

#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTest.h"
#include "tests/support/Fakes.h"

namespace scenetest {
namespace {

using engine::ParticleSystem;

// Straight up at 100 units/s, pulled down by 50, pushed outwards by 20, from a 10 x 4 spread.
const char* kRisingSpreadEmitter = R"(<plist version="1.0"><dict>
  <key>duration</key><real>-1</real>
  <key>maxParticles</key><integer>120</integer>
  <key>particleLifespan</key><real>2</real>
  <key>angle</key><real>90</real><key>speed</key><real>100</real>
  <key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>
  <key>radialAcceleration</key><real>20</real><key>tangentialAcceleration</key><real>6</real>
  <key>sourcePositionVariancex</key><real>10</real><key>sourcePositionVariancey</key><real>4</real>
  <key>startParticleSize</key><real>6</real>
  <key>textureFileName</key><string>dot8.png</string>
</dict></plist>)";

class ParticleScaleTest : public SceneTest {
  protected:
    void configure(testhost::Options& o) override {
        o.particleRandom = std::make_unique<testhost::FakeRandom>(99);
    }
};

TEST_F(ParticleScaleTest, AScaledEmitterScalesItsWorldSpaceParticlesWholeAtEmission) {
    writeAsset("burst.plist", kRisingSpreadEmitter);
    engine::Layer* layer = runLayer();
    ParticleSystem* plain = ParticleSystem::create(ctx(), "burst.plist");
    ParticleSystem* doubled = ParticleSystem::create(ctx(), "burst.plist");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(doubled, nullptr);
    plain->setPosition(100, 100);
    doubled->setPosition(300, 100);
    doubled->setScale(2);
    layer->addChild(plain);
    layer->addChild(doubled);
    host().frame();  // one particle each (60 a second)
    ASSERT_EQ(plain->particles().size(), 1u);
    ASSERT_EQ(doubled->particles().size(), 1u);
    const engine::Particle& a = plain->particles()[0];
    const engine::Particle& b = doubled->particles()[0];
    EXPECT_NEAR(b.gravity.y, 2 * a.gravity.y, 1e-4);
    EXPECT_NEAR(b.radialAccel, 2 * a.radialAccel, 1e-4);
    EXPECT_NEAR(b.tangentialAccel, 2 * a.tangentialAccel, 1e-4);
    // The spread came through the emitter's transform; the motion since follows the scale.
    EXPECT_LE(std::fabs(a.start.x - 100), 10.0f);
    EXPECT_LE(std::fabs(b.start.x - 300), 20.0f);
    EXPECT_GT(std::fabs(b.start.x - 300), 0.0f);
    host().frames(20);
    const engine::Particle& a2 = plain->particles()[0];
    const engine::Particle& b2 = doubled->particles()[0];
    const float risenA = a2.pos.y - a2.start.y, risenB = b2.pos.y - b2.start.y;
    EXPECT_GT(risenA, 0);
    EXPECT_NEAR(risenB, 2 * risenA, 0.02f * risenA);
    EXPECT_NEAR(b2.velocity.y, 2 * a2.velocity.y, 0.02f * std::fabs(a2.velocity.y));
}

TEST_F(ParticleScaleTest, ParticlesDrawFromTheirOwnStream) {
    writeAsset("burst.plist", kRisingSpreadEmitter);
    engine::Layer* layer = runLayer();
    testhost::FakeRandom untouched(1);  // the host's own source, seed 1, as the host made it
    ParticleSystem* burst = ParticleSystem::create(ctx(), "burst.plist");
    ASSERT_NE(burst, nullptr);
    layer->addChild(burst);
    host().frames(30);
    EXPECT_GE(burst->particles().size(), 20u);
    // However many particles came, the game's next number is the source's first.
    EXPECT_EQ(host().engine().random().next(), untouched.next());
}

}  // namespace
}  // namespace scenetest
