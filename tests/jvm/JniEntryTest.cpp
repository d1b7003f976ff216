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

}  // namespace
}  // namespace gametest
