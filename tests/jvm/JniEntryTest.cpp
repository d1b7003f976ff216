// The JNI entry points, called as the Java side calls them (no JVM needed: they do not touch the
// JNI environment).

#include <gtest/gtest.h>

#include "engine/backends/jni/JniSupport.h"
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
    Java_com_kidsdoctor_game_GameRenderer_nativeInit(nullptr, nullptr, 768, 1024);
    ASSERT_EQ(host.screenName(), "HelloWorld");
    engine::Scene* menu = host.scene();
    host.advance(0.5);

    Java_com_kidsdoctor_game_GameRenderer_nativeInit(nullptr, nullptr, 1536, 2048);
    EXPECT_EQ(host.scene(), menu);
    EXPECT_EQ(*host.engine().viewFrame(), engine::Size(768, 1024));
    EXPECT_EQ(host.audio().count("music-play"), 1u);
    EXPECT_EQ(host.bridge().count("startFlurry"), 1u);
}

TEST(JniEntry, NativeInitWithoutAnEngineOnlyLogs) {
    // No host: there is no engine to initialise; the call must return quietly.
    ASSERT_EQ(engine::Engine::current(), nullptr);
    Java_com_kidsdoctor_game_GameRenderer_nativeInit(nullptr, nullptr, 768, 1024);
    EXPECT_EQ(engine::Engine::current(), nullptr);
}

// The gate's switch works with no engine yet and with the game running; JNI's booleans are
// bytes, so any value but JNI_FALSE is on.
TEST(JniEntry, TheGatesSwitchHoldsBeforeAndAfterNativeInit) {
    Java_com_kidsdoctor_game_GameRenderer_nativeSetParentalGate(nullptr, nullptr, JNI_TRUE);
    {
        GameHost host;
        Java_com_kidsdoctor_game_GameRenderer_nativeInit(nullptr, nullptr, 768, 1024);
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
