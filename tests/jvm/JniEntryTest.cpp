// The JNI entry points, called as the Java side calls them (no JVM needed: they do not touch the
// JNI environment).

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/backends/jni/JniSupport.h"
#include "engine/base/Log.h"
#include "hosts/jvm/JniEntry.h"
#include "tests/game/GameHost.h"

namespace gametest {
namespace {

TEST(JniEntry, OnLoadKeepsTheVmAndAsksForVersion1_4) {
    // Nothing in this test program calls into Java, so a stand-in pointer is never used.
    auto* vm = reinterpret_cast<JavaVM*>(0x1234);
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
    EXPECT_EQ(engine::jni::javaVM(), vm);
}

TEST(JniEntry, NativeInitLaunchesOnceAndIgnoresLaterSurfaces) {
    GameHost host;
    jvm::initRenderer(&host.engine(), 768, 1024);
    ASSERT_EQ(host.screenName(), "HelloWorld");
    engine::Scene* menu = host.scene();
    host.advance(0.5);

    jvm::initRenderer(&host.engine(), 1536, 2048);
    EXPECT_EQ(host.scene(), menu);
    EXPECT_EQ(*host.engine().viewFrame(), engine::Size(768, 1024));
    EXPECT_EQ(host.audio().count("music-play"), 1u);
    EXPECT_EQ(host.bridge().count("startFlurry"), 1u);
}

TEST(JniEntry, NativeInitWithoutAnEngineOnlyLogs) {
    // Nothing configured: there is no engine to initialise; the call must return quietly.
    std::vector<std::string> lines;
    const int sink = engine::addLogSink([&](std::string_view line) { lines.emplace_back(line); });
    Java_com_kidsdoctor_game_GameRenderer_nativeInit(nullptr, nullptr, 768, 1024);
    engine::removeLogSink(sink);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "nativeInit: no engine yet; the 768x1024 surface is not used");
}

// The gate's switch works with no engine yet and with the game running; JNI's booleans are
// bytes, so any value but JNI_FALSE is on.
TEST(JniEntry, TheGatesSwitchHoldsBeforeAndAfterNativeInit) {
    Java_com_kidsdoctor_game_GameRenderer_nativeSetParentalGate(nullptr, nullptr, JNI_TRUE);
    {
        GameHost host;
        jvm::initRenderer(&host.engine(), 768, 1024);
        host.advance(2.0);
        host.tapNode("rateUsItem");
        EXPECT_TRUE(host.find("ParentalGate"));
        EXPECT_EQ(host.bridge().count("showRatingAlert"), 0u);
        host.back();
        Java_com_kidsdoctor_game_GameRenderer_nativeSetParentalGate(nullptr, nullptr, JNI_FALSE);
        host.tapNode("rateUsItem");
        EXPECT_FALSE(host.find("ParentalGate"));
        EXPECT_EQ(host.bridge().count("showRatingAlert"), 1u);
        Java_com_kidsdoctor_game_GameRenderer_nativeSetParentalGate(nullptr, nullptr, 2);
        host.tapNode("privacyPolicyItem");
        EXPECT_TRUE(host.find("ParentalGate"));
    }
    Java_com_kidsdoctor_game_GameRenderer_nativeSetParentalGate(nullptr, nullptr, JNI_FALSE);
}

}  // namespace
}  // namespace gametest
