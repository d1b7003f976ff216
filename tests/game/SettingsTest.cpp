// The settings overlay: open and close (also twice within the slide), the sound switch and the
// home button.

#include <gtest/gtest.h>

#include "engine/scene/Menu.h"
#include "game/app/GameRouter.h"
#include "game/scenes/Settings.h"
#include "game/support/Utils.h"
#include "tests/game/GameHost.h"

namespace gametest {
namespace {

// The settings overlay alone in a bare scene, running in its own host. The tests reach its buttons
// by tag through item() or tap them by name through the host, then read the result from the host's
// fake store, audio and scene events. The host is constructed before the constructor body runs, so
// the window size is set by the time the overlay is created and laid out.
struct Overlay {
    explicit Overlay(bool sound, engine::Size window = {768, 1024}) : host(window) {
        // Stored before the overlay is created, because creation acts on it: with false the music
        // is paused straight away.
        host.defaults().values["sound"] = sound;
        engine::Scene* scene = engine::Scene::create();
        settings = game::Settings::create(game::gameRouter());
        scene->addChild(settings);
        host.run(scene);
    }
    // Gives null while no button with that tag is in the menu, which is how the tests check that
    // the sound and home buttons are gone.
    engine::MenuItem* item(int tag) { return settings->button(tag); }
    GameHost host;
    game::Settings* settings = nullptr;
};

TEST(Settings, CreationAppliesTheStoredSoundChoice) {
    for (bool sound : {true, false}) {
        Overlay o(sound);
        EXPECT_EQ(o.host.audio().count("music-pause"), sound ? 0u : 1u) << sound;
        EXPECT_TRUE(o.settings->isTouchEnabled());
        EXPECT_FALSE(o.settings->isOpen());
        ASSERT_NE(o.settings->menu(), nullptr);
        EXPECT_EQ(o.settings->menu()->zOrder(), 100);
        // Only the settings button until it is pressed.
        EXPECT_EQ(o.settings->menu()->children().size(), 1u);
    }
}

TEST(Settings, TheSettingsButtonSitsTopRightAtFourFifthsOfTheAdaptedScale) {
    for (engine::Size window : {engine::Size(768, 1024), engine::Size(640, 1136)}) {
        Overlay o(true, window);
        engine::MenuItem* b = o.item(game::Settings::kSettingsTag);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name(), "settingsButton");
        EXPECT_EQ(b->zOrder(), 3);
        // The design position is 0.85 of 768 and 0.89 of 1024, converted to the window in use by
        // the Utils helpers.
        EXPECT_NEAR_PT(b->position(), game::Utils::getWidth(652.8f),
                       game::Utils::getHeight(911.36f));
        // A window 1136 high is scaled as if it were 960 high. For 640 x 1136 that gives (640 /
        // 728 + 960 / 1024) / 2 = 0.908, and 0.8 of it is 0.727.
        const float H2 = window.height == 1136 ? 960 : window.height;
        EXPECT_NEAR(b->scale(), (window.width / 728 + H2 / 1024) / 2 * 0.8f, 1e-4f);
    }
}

TEST(Settings, OpeningSlidesTheSoundAndHomeButtonsOutBelow) {
    Overlay o(true);
    engine::MenuItem* settings = o.item(game::Settings::kSettingsTag);
    const engine::Vec2 at = settings->position();
    ASSERT_TRUE(o.host.tapNode("settingsButton"));
    EXPECT_TRUE(o.settings->isOpen());
    engine::MenuItem* sound = o.item(game::Settings::kSoundTag);
    engine::MenuItem* home = o.item(game::Settings::kHomeTag);
    ASSERT_TRUE(sound && home);
    // The settings button has z-order 3, so both buttons come out from behind it, with home behind
    // sound.
    EXPECT_EQ(sound->zOrder(), 2);
    EXPECT_EQ(home->zOrder(), 1);
    EXPECT_EQ(sound->normalImage()->imageName(), "sound_button.png");
    EXPECT_EQ(sound->selectedImage()->imageName(), "sound_button_hover.png");
    EXPECT_EQ(home->normalImage()->imageName(), "home_button.png");
    EXPECT_EQ(home->selectedImage()->imageName(), "home_button_hover.png");

    // Targets measured at the full adapted scale; the buttons then shrink to 0.8 of it.
    const float full = (768.0f / 728 + 1) / 2;
    EXPECT_NEAR(sound->scale(), full * 0.8f, 1e-4f);
    EXPECT_NEAR(home->scale(), full * 0.8f, 1e-4f);
    const float h = sound->contentSize().height;
    o.host.advance(0.2);
    // One step is the sound button's height at the full scale of about 1.027, not at the 0.8 it is
    // drawn with. Measuring the step after the shrink would put the buttons a fifth closer
    // together.
    EXPECT_NEAR_PT(sound->position(), at.x, at.y - h * full);
    EXPECT_NEAR_PT(home->position(), at.x, at.y - 2 * h * full);
}

TEST(Settings, ClosingSlidesThemBackAndRemovesThem) {
    Overlay o(true);
    const engine::Vec2 at = o.item(game::Settings::kSettingsTag)->position();
    ASSERT_TRUE(o.host.tapNode("settingsButton"));
    o.host.advance(0.5);
    // Taken while the button is still in the menu. The pointer may be used only until the slide
    // back ends and the button is removed; after that the test looks buttons up by name.
    engine::MenuItem* sound = o.item(game::Settings::kSoundTag);
    ASSERT_TRUE(o.host.tapNode("settingsButton"));
    EXPECT_FALSE(o.settings->isOpen());
    // Stops one frame short of the 0.2 s slide, where all three buttons must still be there; the
    // single frame that follows must remove two of them.
    o.host.advance(0.2 - kFrame);
    EXPECT_EQ(o.settings->menu()->children().size(), 3u);
    // A frame of movement is still left, so the button is only required to be within a tenth of
    // its height of the settings button.
    EXPECT_NEAR(sound->position().y, at.y, 0.1f * sound->contentSize().height);
    o.host.frame();
    EXPECT_EQ(o.settings->menu()->children().size(), 1u);
    EXPECT_EQ(o.host.find("soundButton"), nullptr);
    EXPECT_EQ(o.host.find("homeButton"), nullptr);
}

TEST(Settings, QuickTapsLeaveNoButtonBehind) {
    // Open-close within the slide, and open-close-open-close before the first slide-back ends.
    for (int taps : {2, 4}) {
        Overlay o(true);
        for (int i = 0; i < taps; ++i) {
            // Each tap takes two frames; the overlay toggles at once every time.
            o.settings->settingsClicked();
            o.host.frames(3);
        }
        // An even number of toggles ends closed.
        EXPECT_FALSE(o.settings->isOpen());
        // Every pair is still on its way back and still carries its tags until it is gone.
        size_t sliding = 0;
        // Each opening adds a new pair even if the last one is still sliding back. Two taps leave
        // one pair, so 2 buttons, and four taps leave two pairs, so 4; the expected number
        // therefore equals taps.
        for (const auto& child : o.settings->menu()->children()) {
            if (child->tag() == game::Settings::kSoundTag) ++sliding;
            if (child->tag() == game::Settings::kHomeTag) ++sliding;
            // The settings button stays in place and need not be moving. Any other child without a
            // running action would never be removed.
            EXPECT_TRUE(child->tag() == game::Settings::kSettingsTag || child->isRunningAnyAction())
                << child->name();
        }
        EXPECT_EQ(sliding, static_cast<size_t>(taps)) << taps;
        o.host.advance(0.5);
        EXPECT_EQ(o.settings->menu()->children().size(), 1u) << taps;
        EXPECT_EQ(o.item(game::Settings::kSoundTag), nullptr);
        EXPECT_EQ(o.item(game::Settings::kHomeTag), nullptr);
    }
}

TEST(Settings, TheFirstTapAlwaysOpens) {
    Overlay o(false);
    ASSERT_TRUE(o.host.tapNode("settingsButton"));
    EXPECT_TRUE(o.settings->isOpen());
    engine::MenuItem* sound = o.item(game::Settings::kSoundTag);
    ASSERT_NE(sound, nullptr);
    // With the sound stored as off, the button has to open with the off pictures, including a
    // hover picture of its own.
    EXPECT_EQ(sound->normalImage()->imageName(), "soundoff_button.png");
    EXPECT_EQ(sound->selectedImage()->imageName(), "soundoff_button_hover.png");
}

TEST(Settings, TheSoundSwitchTogglesMusicAndStoreAndDropsTheHoverPicture) {
    Overlay o(false);
    ASSERT_TRUE(o.host.tapNode("settingsButton"));
    o.host.advance(0.3);
    // Drops what creation and the first tap left in the record, such as the pause for the stored
    // false, so the lists below hold only what the switch does.
    o.host.audio().calls.clear();

    ASSERT_TRUE(o.host.tapNode("soundButton"));
    EXPECT_TRUE(o.host.defaults().getBool("sound"));
    EXPECT_EQ(o.host.audioOps(), (std::vector<std::string>{"music-resume"}));
    engine::MenuItem* sound = o.item(game::Settings::kSoundTag);
    EXPECT_EQ(sound->normalImage()->imageName(), "sound_button.png");
    // Until the first switch the selected picture is the hover one; from then on both states show
    // the same picture.
    EXPECT_EQ(sound->selectedImage()->imageName(), "sound_button.png");

    ASSERT_TRUE(o.host.tapNode("soundButton"));
    EXPECT_FALSE(o.host.defaults().getBool("sound"));
    // The record is not cleared between taps, so the list grows: the resume of the first tap, then
    // the pause of this one.
    EXPECT_EQ(o.host.audioOps(), (std::vector<std::string>{"music-resume", "music-pause"}));
    // The pointer from the first tap is still good, since the switch changes the pictures of the
    // same item and does not put a new one in its place.
    EXPECT_EQ(sound->normalImage()->imageName(), "soundoff_button.png");
    EXPECT_EQ(sound->selectedImage()->imageName(), "soundoff_button.png");

    ASSERT_TRUE(o.host.tapNode("soundButton"));
    EXPECT_TRUE(o.host.defaults().getBool("sound"));
    EXPECT_EQ(sound->normalImage()->imageName(), "sound_button.png");
    EXPECT_EQ(sound->selectedImage()->imageName(), "sound_button.png");
    // The switch leaves effects alone.
    EXPECT_EQ(o.host.audio().count("effects-pause-all"), 0u);
}

TEST(Settings, HomeClicksWritesAndFadesThroughWhiteToTheMainMenu) {
    for (bool sound : {true, false}) {
        Overlay o(sound);
        ASSERT_TRUE(o.host.tapNode("settingsButton"));
        o.host.advance(0.3);
        o.host.audio().calls.clear();
        o.host.bridge().sent.clear();
        // A baseline, so that flushes made before the tap do not count towards the two expected
        // from it.
        const int flushes = o.host.defaults().flushCount;
        ASSERT_TRUE(o.host.tapNode("homeButton"));

        // Stops the test here if nothing was played, because the next lines read the first entry.
        ASSERT_FALSE(o.host.audio().calls.empty());
        // The click must come before any other audio call, and it is expected with the sound
        // choice off as well as on.
        EXPECT_EQ(o.host.audio().calls[0].op, "effect-play") << sound;
        EXPECT_EQ(o.host.audio().calls[0].file, "Tab1.mp3") << sound;
        // at() throws when the key is absent, so this checks that the tap wrote the value and not
        // just that it reads as false.
        EXPECT_EQ(o.host.defaults().values.at("firstTime"), testhost::FakeDefaults::Value(false));
        EXPECT_EQ(o.host.defaults().values.at("is_bottom"), testhost::FakeDefaults::Value(false));
        EXPECT_EQ(o.host.defaults().flushCount, flushes + 2);
        EXPECT_EQ(o.host.bridge().count("finishFlurry"), 0u);
        const auto replaced = o.host.sceneEvents("replace");
        ASSERT_EQ(replaced.size(), 1u);
        EXPECT_EQ(replaced[0]["to"].get<std::string>(), "HelloWorld");
        EXPECT_EQ(replaced[0]["duration"].get<double>(), 0.5);
        EXPECT_EQ(replaced[0]["color"], engine::Json::array({255, 255, 255}));
        // No time is advanced after the tap, so the main menu must already count as the current
        // screen while the half-second fade is still running.
        EXPECT_EQ(o.host.screenName(), "HelloWorld");
    }
}

}  // namespace
}  // namespace gametest
