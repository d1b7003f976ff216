// The headless player's recording audio and tracing store, and the random sources.
#include <gtest/gtest.h>

#include <set>

#include "ServiceTestSupport.h"
#include "engine/backends/headless/RecordingAudio.h"
#include "engine/backends/headless/TracingDefaults.h"
#include "engine/backends/random/Randoms.h"
#include "engine/backends/sqlite/SqliteDefaults.h"

namespace {

using engine::Json;

// The event without its time, as compact JSON.
std::vector<std::string> withoutTime(const std::vector<Json>& events) {
    std::vector<std::string> out;
    for (const Json& e : events) {
        // The "t" field differs from run to run, so it is left out. The other fields are copied in
        // the order they come, and the comparison is of text, so a change in field order fails a
        // test just as a changed value does.
        Json copy = Json::object();
        for (const auto& [key, value] : e.items())
            if (key != "t") copy[key] = value;
        out.push_back(engine::jsonLine(copy));
    }
    return out;
}

TEST(RecordingAudio, TracesEveryCallWithItsFieldsAndKeepsState) {
    kdtest::TraceCapture trace("audio");
    engine::RecordingAudio audio;
    audio.playMusic("backgroundSound.mp3", true);
    audio.pauseMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    audio.resumeMusic();
    // Ids start at 1 and go up by one for one-shot and looped effects alike.
    EXPECT_EQ(audio.playEffect("tap.mp3", false), 1u);
    EXPECT_EQ(audio.playEffect("brush.mp3", true), 2u);
    EXPECT_EQ(audio.playEffect("spray.mp3", true), 3u);
    audio.stopEffect(2);
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    audio.setEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.3f);
    // A volume above 1 is clamped, and the trace carries the clamped value: 4.0 is stored and
    // traced as 1.
    audio.setEffectsVolume(4.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    audio.stopMusic();

    EXPECT_EQ(audio.music(), "");
    // Only looped effects still playing are listed: "tap.mp3" was not looped and id 2 was stopped,
    // which leaves id 3.
    EXPECT_EQ(audio.loops(), (std::map<uint32_t, std::string>{{3, "spray.mp3"}}));
    std::vector<std::string> want = {
        R"({"ev":"audio","op":"music-play","file":"backgroundSound.mp3","loop":true})",
        R"({"ev":"audio","op":"music-pause"})",
        R"({"ev":"audio","op":"music-resume"})",
        R"({"ev":"audio","op":"effect-play","file":"tap.mp3","loop":false,"id":1})",
        R"({"ev":"audio","op":"effect-play","file":"brush.mp3","loop":true,"id":2})",
        R"({"ev":"audio","op":"effect-play","file":"spray.mp3","loop":true,"id":3})",
        R"({"ev":"audio","op":"effect-stop","id":2})",
        R"({"ev":"audio","op":"effects-pause-all"})",
        R"({"ev":"audio","op":"effects-resume-all"})",
        R"({"ev":"audio","op":"effects-volume","value":0.3})",
        R"({"ev":"audio","op":"effects-volume","value":1})",
        R"({"ev":"audio","op":"music-stop"})",
    };
    EXPECT_EQ(withoutTime(trace.events), want);
}

TEST(TracingDefaults, TracesSetsAndFlushesAndPassesThemToTheStore) {
    kdtest::TempDir dir;
    std::string path = engine::SqliteDefaults::pathIn(dir.folder());
    {
        // Declared before the store, so it is destroyed after it and the sink outlives the object
        // that emits into it.
        kdtest::TraceCapture trace("store");
        engine::TracingDefaults store(std::make_unique<engine::SqliteDefaults>(path));
        store.setBool("isFirst", true);
        store.setInt("characerSelect", 2);
        store.setString("APPP_TO_SHOW_NAME", "Dr \"Kids\"");
        store.flush();
        EXPECT_EQ(store.getInt("characerSelect"), 2);
        std::vector<std::string> want = {
            R"({"ev":"store","op":"set","key":"isFirst","type":"bool","value":true})",
            R"({"ev":"store","op":"set","key":"characerSelect","type":"int","value":2})",
            R"({"ev":"store","op":"set","key":"APPP_TO_SHOW_NAME","type":"string","value":"Dr \"Kids\""})",
            R"({"ev":"store","op":"flush"})",
        };
        EXPECT_EQ(withoutTime(trace.events), want);  // reads are not traced
    }
    // Opened without the tracing wrapper once the first store is closed, so these values can only
    // come from the file.
    engine::SqliteDefaults reopened(path);
    EXPECT_TRUE(reopened.getBool("isFirst"));
    EXPECT_EQ(reopened.getString("APPP_TO_SHOW_NAME"), "Dr \"Kids\"");
}

TEST(Randoms, ASeededSourceRepeatsTheStandardSequence) {
    engine::SeededRandom a(5489), b(5489), c(6);
    // The first output of the standard's 32-bit Mersenne Twister for its default seed.
    EXPECT_EQ(a.next(), 3499211612u);
    // Drops b's first value, since a has already given one; without this the two sequences would
    // be compared one step apart.
    b.next();
    std::vector<uint32_t> fromA, fromB, fromC;
    for (int i = 0; i < 100; ++i) {
        fromA.push_back(a.next());
        fromB.push_back(b.next());
        fromC.push_back(c.next());
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
    // By now a has given 101 values, so matching the first value of a new source shows that
    // reseeding discards the old state.
    a.reseed(6);
    EXPECT_EQ(a.next(), engine::SeededRandom(6).next());
}

TEST(Randoms, TheSystemSourceSpreadsOverAllBits) {
    engine::SystemRandom random;
    std::set<uint32_t> seen;
    // OR gathers the bits that were ever 1, starting from none; AND keeps the bits that were 1
    // every time, starting from all.
    uint32_t anyBits = 0, allBits = ~0u;
    for (int i = 0; i < 256; ++i) {
        uint32_t v = random.next();
        seen.insert(v);
        anyBits |= v;
        allBits &= v;
    }
    // Repeats among 256 draws from 32 bits are very rare, so needing 251 distinct values leaves
    // ample slack. A given bit stays the same in all 256 fair draws with a chance of 2 to the
    // power -255, so the two checks below practically never fail by luck.
    EXPECT_GT(seen.size(), 250u);
    EXPECT_EQ(anyBits, ~0u);
    EXPECT_EQ(allBits, 0u);
}

}  // namespace
