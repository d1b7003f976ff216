// A particle file can ask for no more than the game's effects could ever need: numbers no field
// can hold, and counts, sizes, lifespans and emission rates past the limits, are held at a
// limit with one log line naming the file and the key; however many effects a screen piles up,
// their particles stay within one budget per engine; a file too large (or no file at all) is
// refused unread, and one busier than any the game has before its tree is built.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::ParticleLimits;

class ParticleLimitsTest : public SceneTest {};

// The value is pasted in as text, so a test can pass numbers no float holds, such as 1e300, or
// words such as inf. It is written as a real for integer fields too, which lets maxParticles be
// given as 77.9.
std::string plistWith(const std::string& key, const std::string& value) {
    return "<plist><dict><key>" + key + "</key><real>" + value +
           "</real><key>textureFileName</key><string>dot8.png</string></dict></plist>";
}

// A file that cannot be opened gives an empty string and no error, so the caller has to notice.
// The empty braces are the end-of-stream iterator, which makes the string take everything up to
// the end of the file.
std::string readFixture(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ParticleLimitsTest, ValuesPastTheLimitsAreHeldWithOneLineNamingTheFileAndTheKey) {
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    using Field = std::function<double(const engine::EmitterConfig&)>;
    struct Case {
        const char* key;
        const char* value;
        Field field;
        // Float and int fields both widen to double without loss, so one type serves all the
        // fields and the comparison below can be exact. A float field needs its expected value
        // written as a float: 1e30f, not 1e30.
        double expected;
        // Tells whether the value was held at a limit. Dropping a fraction does not count as that.
        bool logged;
    };
    const Field maxParticles = [](const auto& c) { return c.maxParticles; };
    const Field life = [](const auto& c) { return c.lifespan; };
    const Field lifeVariance = [](const auto& c) { return c.lifespanVariance; };
    const Field startSize = [](const auto& c) { return c.startSize; };
    const Field finishSize = [](const auto& c) { return c.finishSize; };
    const Field sizeVariance = [](const auto& c) { return c.startSizeVariance; };
    const Field positionType = [](const auto& c) { return c.positionType; };
    const Field speed = [](const auto& c) { return c.speed; };
    const Field gravityY = [](const auto& c) { return c.gravity.y; };
    const Field red = [](const auto& c) { return c.startColor[0]; };
    // The rows sit on both sides of each limit. 1000.5 becomes 1000 and 77.9 becomes 77 without a
    // line, while 1001 is one too many and logs. Sizes are held within -256..256 and lifespans
    // within -10..10, so a finish size of -1 stays as it is. Speed, gravity and colour stop only
    // at the largest float, about 3.4e38: a speed of 1e30 is kept, a gravity of -1e39 is held.
    const Case cases[] = {
        {"maxParticles", "1e30", maxParticles, 1000, true},
        {"maxParticles", "3000000000", maxParticles, 1000, true},
        {"maxParticles", "1000.5", maxParticles, 1000, false},
        {"maxParticles", "1001", maxParticles, 1000, true},
        {"maxParticles", "10000", maxParticles, 1000, true},
        {"maxParticles", "-5", maxParticles, 0, true},
        {"maxParticles", "-1e300", maxParticles, 0, true},
        {"maxParticles", "77.9", maxParticles, 77, false},
        {"particleLifespan", "10", life, 10, false},
        {"particleLifespan", "1e6", life, 10, true},
        {"particleLifespan", "-1e300", life, -10, true},
        {"particleLifespanVariance", "-50", lifeVariance, -10, true},
        {"startParticleSize", "1500", startSize, 256, true},
        {"startParticleSize", "1e30", startSize, 256, true},
        {"startParticleSize", "256", startSize, 256, false},
        {"finishParticleSize", "-1", finishSize, -1, false},
        {"finishParticleSize", "-1e30", finishSize, -256, true},
        {"startParticleSizeVariance", "1e300", sizeVariance, 256, true},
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
        // Clears the lines of the row before, since the checks below count every line in the log.
        host().clearTrace();
        engine::EmitterConfig config;
        std::string error;
        ASSERT_TRUE(engine::ParticleSystem::parse(ctx().xmlReader(), plistWith(c.key, c.value),
                                                  config, &error, "spark.plist"))
            << error;
        EXPECT_EQ(c.field(config), c.expected);
        const size_t lines = host().logs().size();
        EXPECT_EQ(lines, c.logged ? 1u : 0u) << (lines ? host().logs()[0] : "");
        if (c.logged) {
            EXPECT_TRUE(host().logged(std::string("particles 'spark.plist': ") + c.key + " "))
                << host().logs()[0];
        }
    }
    // The additive flag reads blendFuncDestination 1 only; a huge one is just not 1.
    engine::EmitterConfig config;
    // Neither an error string nor a file name is passed here; parse accepts null for the first and
    // has a default for the second.
    ASSERT_TRUE(engine::ParticleSystem::parse(
        ctx().xmlReader(), plistWith("blendFuncDestination", "1e30"), config, nullptr));
    EXPECT_FALSE(config.additive);
}

TEST_F(ParticleLimitsTest, TheEmissionRateIsHeldAtItsLimitNamingTheKeysItComesFrom) {
    struct Case {
        const char* count;
        const char* life;
        double rate;
        bool logged;
    };
    // The rate is maxParticles divided by the lifespan, held at 2000. 1000 over 0.5 is exactly
    // 2000 and passes without a line; 1000 over 0.001 would be 1000000 and is held. A lifespan of
    // zero or below gives a rate of 0 instead of a division.
    const Case cases[] = {
        {"56", "0.75", 56 / 0.75, false},  // the firework's
        {"1000", "0.5", 2000, false},
        {"1000", "0.001", 2000, true},
        {"10", "1e-30", 2000, true},
        {"10", "0", 0, false},   // no lifespan: nothing is emitted
        {"0", "1", 0, false},    // room for none
        {"10", "-3", 0, false},  // a negative lifespan emits nothing either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " over " + c.life);
        host().clearTrace();
        engine::EmitterConfig config;
        const std::string text = std::string("<plist><dict><key>maxParticles</key><integer>") +
                                 c.count + "</integer><key>particleLifespan</key><real>" + c.life +
                                 "</real><key>textureFileName</key><string>dot8.png</string>"
                                 "</dict></plist>";
        ASSERT_TRUE(
            engine::ParticleSystem::parse(ctx().xmlReader(), text, config, nullptr, "fast.plist"));
        // This allows only a few units in the last place of a double, so 56 / 0.75 = 74.666...
        // passes only if the rate is worked out and kept in double; a float would be off by far
        // more.
        EXPECT_DOUBLE_EQ(config.emissionRate, c.rate);
        EXPECT_EQ(host().logs().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            // The line has to name both keys, because each value may be inside its own limit: 1000
            // particles and 0.001 s are both allowed, and only their quotient is too high.
            EXPECT_TRUE(host().logged("particles 'fast.plist': maxParticles " +
                                      std::string(c.count) + " over particleLifespan"))
                << host().logs()[0];
        }
    }
}

// The game's own effects stay inside the limits with room to spare: a restyled effect may grow
// a good deal before a value is clamped.
TEST_F(ParticleLimitsTest, TheShippedEffectsAreWellInsideTheLimits) {
    namespace fs = std::filesystem;
    // The path climbs two levels from the fixtures folder to the real assets, so this test reads
    // the shipped files themselves and a change to one of them can fail it.
    const fs::path folder = fs::path(KD_TEST_FIXTURES_DIR) / ".." / ".." / "assets" / "particles";
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".plist") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        host().clearTrace();
        engine::EmitterConfig c;
        std::string error;
        ASSERT_TRUE(engine::ParticleSystem::parse(ctx().xmlReader(), readFixture(entry.path()), c,
                                                  &error, entry.path().filename().string()))
            << error;
        // An empty log means that no value was clamped and that no emitter type had to be replaced
        // by gravity.
        EXPECT_TRUE(host().logs().empty()) << host().logs()[0];
        // The factor 4 is the room to spare: with a limit of 1000 an effect may ask for at most
        // 250 particles. The firework's 56 gives 224 here.
        EXPECT_LE(c.maxParticles * 4, ParticleLimits::kMaxParticles);
        // The variance counts by its magnitude because a file may give it a negative sign, which
        // parsing keeps. With the limit of 256, start size and variance together may reach 64.
        EXPECT_LE((c.startSize + std::fabs(c.startSizeVariance)) * 4, ParticleLimits::kMaxSize);
        EXPECT_LE((c.finishSize + std::fabs(c.finishSizeVariance)) * 4, ParticleLimits::kMaxSize);
        EXPECT_LE((c.lifespan + std::fabs(c.lifespanVariance)) * 4, ParticleLimits::kMaxLifespan);
        EXPECT_LE(c.emissionRate * 4, ParticleLimits::kMaxEmissionRate);
    }
    // Without this count the loop would pass on a folder holding no particle files. Adding or
    // removing an effect means changing the number.
    EXPECT_EQ(files, 3);
}

TEST_F(ParticleLimitsTest, AnEmitterTypeOfAnySizeIsOnlyNamedInTheLog) {
    for (const char* value : {"1e30", "-1e30", "1", "0.5"}) {
        SCOPED_TRACE(value);
        host().clearTrace();
        engine::EmitterConfig config;
        ASSERT_TRUE(engine::ParticleSystem::parse(
            ctx().xmlReader(), plistWith("emitterType", value), config, nullptr, "odd.plist"));
        // Exactly one line, even for 1e30, which fits no int: the type is reported once and brings
        // no second line about a limit, unlike positionType in the table above. 0.5 is reported as
        // well, not quietly cut to 0.
        ASSERT_EQ(host().logs().size(), 1u);
        EXPECT_TRUE(host().logged("particles 'odd.plist': emitter type")) << host().logs()[0];
        EXPECT_TRUE(host().logged("is simulated as gravity")) << host().logs()[0];
    }
}

TEST_F(ParticleLimitsTest, NotANumberOrInfinityRefusesTheFile) {
    // 1e999 is past the largest double, about 1.8e308, so it counts as infinity and the file is
    // refused. The 1e300 of the table above is still a finite double, which is why it is held at a
    // limit instead.
    for (const char* value : {"nan", "inf", "-inf", "1e999", "infinity"}) {
        SCOPED_TRACE(value);
        engine::EmitterConfig config;
        std::string error;
        EXPECT_FALSE(engine::ParticleSystem::parse(ctx().xmlReader(), plistWith("speed", value),
                                                   config, &error));
        EXPECT_NE(error.find("not a number"), std::string::npos) << error;
    }
}

// The hostile files: each runs held at its limits, its particles no larger than the limit and
// its colours finite.
TEST_F(ParticleLimitsTest, TheHostileFilesRunCappedAndExtremeValuesSimulateSafely) {
    namespace fs = std::filesystem;
    testhost::writeSolidPng(asset("Blue-Creature-1.png"), 8, 8);
    testhost::writeSolidPng(asset("particle_bubble.png"), 8, 8);
    const fs::path hostile = fs::path(KD_TEST_FIXTURES_DIR) / "hostile";
    for (const char* name : {"plist-emittertype-1e30.plist", "plist-size-1e30.plist",
                             "plist-size-1e30-opaque.plist", "plist-10000-of-1500.plist"}) {
        const std::string text = readFixture(hostile / name);
        // readFixture returns an empty string for a missing file; stopping here names the fixture
        // instead of failing later at the effect made from it.
        ASSERT_FALSE(text.empty()) << name;
        writeAsset(name, text);
    }
    // Combines extremes so that sums, too, leave the limits. Start size and its variance are each
    // held at 256, yet together can reach 512, so the size needs holding again for each particle.
    // Speed plus variance can pass the largest float and become infinite, and arithmetic on
    // infinities can yield NaN.
    writeAsset("extreme.plist",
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
               "<key>textureFileName</key><string>dot8.png</string></dict></plist>");
    engine::Layer* layer = runLayer();
    host().clearTrace();
    auto* first = engine::ParticleSystem::create(ctx(), "plist-emittertype-1e30.plist");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->config().maxParticles, ParticleLimits::kMaxParticles);
    EXPECT_TRUE(host().logged(
        "particles 'plist-emittertype-1e30.plist': maxParticles 1e+30 is out of range 0..1000"));
    EXPECT_TRUE(host().logged("emitter type 1e+30 is simulated as gravity"));
    auto* many = engine::ParticleSystem::create(ctx(), "plist-10000-of-1500.plist");
    ASSERT_NE(many, nullptr);
    EXPECT_TRUE(
        host().logged("particles 'plist-10000-of-1500.plist': startParticleSize 1500 is "
                      "out of range -256..256; 256 used"));
    std::vector<engine::ParticleSystem*> systems = {first, many};
    for (const char* name :
         {"plist-size-1e30.plist", "plist-size-1e30-opaque.plist", "extreme.plist"}) {
        auto* system = engine::ParticleSystem::create(ctx(), name);
        ASSERT_NE(system, nullptr) << name;
        systems.push_back(system);
    }
    for (auto* system : systems)
        layer->addChild(system);
    // Two seconds of simulation let particles be emitted, moved and aged with these values;
    // parsing alone would not bring out what their sums do.
    host().advance(2);
    engine::DrawList list;
    // The list is not looked at afterwards: building it is the test, since C++ defines no result
    // for turning a float into an integer type that cannot hold it.
    host().engine().buildDrawList(list);  // colours of every particle made into bytes
    for (auto* system : systems) {
        EXPECT_LE(system->particleCount(), size_t(ParticleLimits::kMaxParticles));
        for (const auto& p : system->particles()) {
            // ASSERT rather than EXPECT, so that the first bad particle ends the test instead of
            // thousands of them filling the output.
            ASSERT_LE(p.size, ParticleLimits::kMaxSize);
            ASSERT_LE(p.life, ParticleLimits::kMaxLifespan);
            for (float channel : p.color)
                ASSERT_FALSE(std::isnan(channel));
        }
    }
}

// Endless effects piled up on one screen (a firework at every finished spot, made endless by its
// file) stay within the engine's budget, fill it, and give it back as they go.
TEST_F(ParticleLimitsTest, EffectsPiledUpStayWithinTheEnginesBudget) {
    // With a lifespan of 2 s, a count of 1000 is emitted at 500 a second, below the rate limit, so
    // each effect on its own would be full after two seconds.
    auto effect = [](int count, int size) {
        return "<plist><dict><key>duration</key><real>-1</real><key>maxParticles</key><integer>" +
               std::to_string(count) +
               "</integer><key>particleLifespan</key><real>2</real><key>startParticleSize</key>"
               "<real>" +
               std::to_string(size) +
               "</real><key>textureFileName</key><string>dot8.png</string></dict></plist>";
    };
    writeAsset("small.plist", effect(1000, 4));
    writeAsset("large.plist", effect(1000, 256));
    const engine::Size window = host().engine().windowSize();
    // Cover is measured in windows. For 768 x 1024 the area is 786432, so one particle of size 256
    // covers 65536 / 786432, a twelfth of the window, and one of size 4 about 0.00002.
    const double windowArea = static_cast<double>(window.width) * window.height;
    struct Case {
        const char* file;
        float scale;
        bool coverBound;  // which of the two limits is reached
    };
    // Twelve effects ask for 12000 particles in all. At size 4 those would cover only about a
    // quarter of the window, so the count runs out first. At size 256 the cover does, and still
    // does at a scale of 0.25, where a particle covers 1/192 of the window.
    for (const Case& c : {Case{"small.plist", 1, false}, Case{"large.plist", 1, true},
                          Case{"large.plist", 0.25f, true}}) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.scale));
        engine::Layer* layer = runLayer();
        host().clearTrace();
        std::vector<engine::ParticleSystem*> systems;
        for (int i = 0; i < 12; ++i) {
            auto* system = engine::ParticleSystem::create(ctx(), c.file);
            ASSERT_NE(system, nullptr);
            system->setPosition(50.0f + i * 20, 100);
            system->setScale(c.scale);
            layer->addChild(system);
            systems.push_back(system);
        }
        // Longer than the 2 s lifespan, so the first particles have died and been replaced and the
        // totals show a steady state.
        host().advance(3);
        size_t count = 0;
        double cover = 0;
        // Adds up count and cover over all the effects, because the budget belongs to the engine
        // and not to one effect. Overlapping particles count in full, and the scale enters twice,
        // once for each side.
        for (auto* system : systems) {
            count += system->particleCount();
            for (const auto& p : system->particles())
                cover += p.size * c.scale * p.size * c.scale / windowArea;
        }
        EXPECT_LE(count, ParticleLimits::kMaxLiveParticles);
        EXPECT_LE(cover, ParticleLimits::kMaxLiveCover);
        // Full, by the limit the file runs into first.
        if (c.coverBound)
            EXPECT_GT(cover, ParticleLimits::kMaxLiveCover * 0.9);
        else
            EXPECT_EQ(count, ParticleLimits::kMaxLiveParticles);
        EXPECT_TRUE(host().logged("the most a frame draws; this one emits fewer"));
        // Once they are gone, a new effect has the whole budget again.
        for (auto* system : systems)
            system->removeFromParent();
        // Removed nodes are released only when the frame ends, so a frame has to pass before their
        // share of the budget is free for the next effect.
        host().frame();
        auto* fresh = engine::ParticleSystem::create(ctx(), c.file);
        ASSERT_NE(fresh, nullptr);
        fresh->setScale(c.scale);
        runLayer()->addChild(fresh);
        host().advance(0.5);
        // Half a second at 500 a second gives about 250 particles, and 200 leaves some slack. The
        // smaller of the two is taken because large particles can use up the cover with fewer than
        // 200 alive.
        EXPECT_GE(fresh->particleCount(), std::min<size_t>(count, 200));
    }
}

TEST_F(ParticleLimitsTest, AFileTooLargeOrNotAFileIsRefusedUnread) {
    namespace fs = std::filesystem;
    // Over the limit by its padding alone; as a sparse file it takes no room on disk.
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the file is resized.
        std::ofstream(asset("huge.plist")) << plistWith("speed", "1");
        // 200u << 20 is 209715200, the byte count the expected message quotes. The text in front
        // of the padding is a valid particle file, so only the size can be the reason for refusing
        // it.
        fs::resize_file(asset("huge.plist"), 200u << 20);
    }
    {
        // Small, but busier than any particle file: refused before its tree is built.
        std::ofstream busy(asset("busy.plist"));
        busy << "<plist><dict>";
        // 10001 elements of four bytes make about 40 KB, far below the limit of 1048576 bytes, so
        // the file passes the size check and is stopped by its number of nodes.
        for (int i = 0; i < 10001; ++i)
            busy << "<k/>";
        busy << "</dict></plist>";
    }
    fs::create_directories(asset("folder.plist"));
    // Opening a pipe for reading waits until someone writes to it, and nobody does here. A loader
    // that opened the file before checking its kind would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(asset("pipe.plist").c_str(), 0600), 0);
    struct Case {
        const char* file;
        const char* why;
    };
    for (const Case& c :
         {Case{"huge.plist", "is 209715200 bytes, over the limit of 1048576"},
          Case{"busy.plist", "over the reader's limits: more than 10000 nodes"},
          Case{"folder.plist", "not a regular file"}, Case{"pipe.plist", "not a regular file"},
          Case{"missing.plist", "cannot read"}}) {
        SCOPED_TRACE(c.file);
        host().clearTrace();
        EXPECT_EQ(engine::ParticleSystem::create(ctx(), c.file), nullptr);
        // One line per refusal: the reason is logged once, with the file's name, and no caller
        // further up adds another.
        ASSERT_EQ(host().logs().size(), 1u);
        EXPECT_TRUE(host().logged(std::string("particles '") + c.file + "': ")) << host().logs()[0];
        EXPECT_TRUE(host().logged(c.why)) << host().logs()[0];
    }
}

}  // namespace
}  // namespace scenetest
