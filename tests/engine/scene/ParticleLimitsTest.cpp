// Numbers in a particle file that no field can hold are held at a limit with a log line, never
// converted out of range (undefined behaviour) nor turned into a huge allocation.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

class ParticleLimitsTest : public SceneTest {};

// Builds a file with one key under test and a texture name. The value is pasted in as text, so
// spellings such as 1e30 or nan reach the parser unchanged.
std::string plistWith(const std::string& key, const std::string& value) {
    return "<plist><dict><key>" + key + "</key><real>" + value +
           "</real><key>textureFileName</key><string>dot8.png</string></dict></plist>";
}

TEST_F(ParticleLimitsTest, OutOfRangeNumbersAreHeldAtALimitWithOneLogLine) {
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    struct Case {
        const char* key;
        const char* value;
        // Returning double lets int and float fields share one table. Both convert to double
        // exactly, so the results can be compared without a tolerance.
        std::function<double(const engine::EmitterConfig&)> field;
        double expected;
        bool logged;
    };
    auto maxParticles = [](const engine::EmitterConfig& c) { return c.maxParticles; };
    auto positionType = [](const engine::EmitterConfig& c) { return c.positionType; };
    auto speed = [](const engine::EmitterConfig& c) { return c.speed; };
    auto gravityY = [](const engine::EmitterConfig& c) { return c.gravity.y; };
    auto red = [](const engine::EmitterConfig& c) { return c.startColor[0]; };
    // For maxParticles the fraction is dropped before the limit is applied: 10000.5 becomes 10000
    // and needs no log line, while 10001 is held at 10000 with one. Negative counts become 0. A
    // float reaches about 3.4e38, so a speed of 1e30 passes unchanged, but 1e300 and -1e39 are
    // held at the largest float of their sign.
    const Case cases[] = {
        {"maxParticles", "1e30", maxParticles, 10000, true},
        {"maxParticles", "3000000000", maxParticles, 10000, true},
        {"maxParticles", "10000.5", maxParticles, 10000, false},
        {"maxParticles", "10001", maxParticles, 10000, true},
        {"maxParticles", "-5", maxParticles, 0, true},
        {"maxParticles", "-1e300", maxParticles, 0, true},
        {"maxParticles", "77.9", maxParticles, 77, false},
        {"positionType", "1e30", positionType, kIntMax, true},
        {"positionType", "-1e30", positionType, kIntMin, true},
        {"positionType", "2", positionType, 2, false},
        {"speed", "1e300", speed, kFloatMax, true},
        {"speed", "-1e300", speed, -kFloatMax, true},
        {"speed", "1e30", speed, 1e30f, false},
        {"gravityy", "-1e39", gravityY, -kFloatMax, true},
        {"startColorRed", "1e100", red, kFloatMax, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // Cleared for each case, so the count below covers this one parse. A value that fits must
        // leave no line at all.
        host().clearTrace();
        engine::EmitterConfig config;
        std::string error;
        ASSERT_TRUE(engine::ParticleSystem::parse(plistWith(c.key, c.value), config, &error))
            << error;
        EXPECT_EQ(c.field(config), c.expected);
        const size_t lines = host().logs().size();
        EXPECT_EQ(lines, c.logged ? 1u : 0u) << (lines ? host().logs()[0] : "");
        if (c.logged) {
            EXPECT_TRUE(host().logged(c.key));
        }
    }
    // The additive flag reads blendFuncDestination 1 only; a huge one is just not 1.
    engine::EmitterConfig config;
    ASSERT_TRUE(
        engine::ParticleSystem::parse(plistWith("blendFuncDestination", "1e30"), config, nullptr));
    // Held at the largest int or not, 1e30 must not end up as 1 and switch additive drawing on.
    EXPECT_FALSE(config.additive);
}

TEST_F(ParticleLimitsTest, AnEmitterTypeOfAnySizeIsOnlyNamedInTheLog) {
    // An emitter type that is not simulated as such does not fail the parse: it costs one log line
    // and the file is still used. Even 0.5 gets that line.
    for (const char* value : {"1e30", "-1e30", "1", "0.5"}) {
        SCOPED_TRACE(value);
        host().clearTrace();
        engine::EmitterConfig config;
        ASSERT_TRUE(
            engine::ParticleSystem::parse(plistWith("emitterType", value), config, nullptr));
        ASSERT_EQ(host().logs().size(), 1u);
        EXPECT_TRUE(host().logged("is simulated as gravity")) << host().logs()[0];
    }
}

TEST_F(ParticleLimitsTest, NotANumberOrInfinityRefusesTheFile) {
    // The text 1e999 looks like an ordinary number but exceeds the largest double, about 1.8e308,
    // and so counts as infinity. By contrast 1e300 still fits a double, which is why it is held at
    // a limit and not refused.
    for (const char* value : {"nan", "inf", "-inf", "1e999", "infinity"}) {
        SCOPED_TRACE(value);
        engine::EmitterConfig config;
        std::string error;
        EXPECT_FALSE(engine::ParticleSystem::parse(plistWith("speed", value), config, &error));
        EXPECT_NE(error.find("not a number"), std::string::npos) << error;
    }
}

// The file that converted 1e30 to an int: it runs, capped, and the extremes it may be given
// stay finite where they are turned into colours.
TEST_F(ParticleLimitsTest, TheHostileFileRunsCappedAndExtremeValuesSimulateSafely) {
    std::ifstream in(std::filesystem::path(KD_TEST_FIXTURES_DIR) / "hostile" /
                     "plist-emittertype-1e30.plist");
    // The empty braces make the end iterator, so the whole file is read as it stands, white space
    // included.
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // A fixture that cannot be opened reads as empty text. Stopping here points at the fixture and
    // not at the parser.
    ASSERT_FALSE(text.empty());
    testhost::writeSolidPng(asset("Blue-Creature-1.png"), 8, 8);
    writeAsset("hostile.plist", text);
    // The values are chosen to break float arithmetic: 1e-300 is below the smallest positive
    // float, and 1e300 is held at about 3.4e38. A value of that size plus an equal variance
    // overflows to infinity, and infinity minus infinity or times zero is NaN.
    const std::string extreme =
        "<plist><dict>"
        "<key>maxParticles</key><real>1e300</real>"
        "<key>particleLifespan</key><real>1e-300</real>"
        "<key>particleLifespanVariance</key><real>1e300</real>"
        "<key>speed</key><real>1e300</real><key>speedVariance</key><real>1e300</real>"
        "<key>startParticleSize</key><real>1e300</real>"
        "<key>startParticleSizeVariance</key><real>1e300</real>"
        "<key>finishParticleSize</key><real>-1e300</real>"
        "<key>rotationEnd</key><real>1e300</real>"
        "<key>radialAcceleration</key><real>1e300</real>"
        "<key>startColorAlpha</key><real>1e300</real>"
        "<key>startColorVarianceAlpha</key><real>1e300</real>"
        "<key>textureFileName</key><string>dot8.png</string></dict></plist>";
    writeAsset("extreme.plist", extreme);
    engine::Layer* layer = runLayer();
    // Cleared before the effects are created, because the log lines checked below are written
    // while their files are read.
    host().clearTrace();
    auto* hostile = engine::ParticleSystem::create("hostile.plist");
    ASSERT_NE(hostile, nullptr);
    EXPECT_EQ(hostile->config().maxParticles, 10000);
    // Although the value is held at 10000, the log quotes the number from the file, so its writer
    // can find it.
    EXPECT_TRUE(host().logged("maxParticles 1e+30 is out of range"));
    EXPECT_TRUE(host().logged("emitter type 1e+30 is simulated as gravity"));
    auto* wild = engine::ParticleSystem::create("extreme.plist");
    ASSERT_NE(wild, nullptr);
    layer->addChild(hostile);
    layer->addChild(wild);
    // Particles must have been emitted and moved before the checks on counts and colours can tell
    // anything.
    host().advance(2);
    EXPECT_LE(hostile->particleCount(), 10000u);
    EXPECT_LE(wild->particleCount(), 10000u);
    engine::DrawList list;
    host().engine().buildDrawList(list);  // colours of every particle made into bytes
    // NaN has no defined conversion to a byte, and clamping by comparison can let it through,
    // since every ordering comparison with NaN is false. So the channels are checked for it
    // directly.
    for (const auto& p : wild->particles())
        for (float channel : p.color)
            ASSERT_FALSE(std::isnan(channel));
}

}  // namespace
}  // namespace scenetest
