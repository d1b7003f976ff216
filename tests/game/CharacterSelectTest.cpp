// The patient selection: opened from the main menu and from elsewhere, the patient buttons and
// their touch lock, and play with each scenario draw.

#include <gtest/gtest.h>

#include "engine/scene/Menu.h"
#include "game/app/GameRouter.h"
#include "game/scenes/CharacterSelect.h"
#include "tests/game/GameHost.h"

namespace gametest {
namespace {

constexpr float W = 768, H = 1024;

// Opens the selection directly, as the main menu's play or a treatment room's next-patient
// button does (FirstTime tells them apart).
struct Selection {
    explicit Selection(bool fromMainMenu, bool sound = true) {
        host.defaults().values["FirstTime"] = fromMainMenu;
        host.defaults().values["sound"] = sound;
        host.defaults().values["characerSelect"] = int32_t{1};
        // The defaults must be written before this: the screen takes its opening state from
        // FirstTime and, coming from the main menu, has set it back to false by the time the first
        // test looks.
        host.run(game::gameRouter().build(game::ScreenName::PatientSelection));
        opened = host.now();
    }
    game::CharacterSelect* screen() { return host.screen<game::CharacterSelect>(); }
    GameHost host;
    double opened = 0;
};

TEST(CharacterSelect, FromTheMainMenuPatientOneStandsReadyAndPlayShowsAfterSixTenths) {
    Selection s(true);
    EXPECT_NEAR_PT(s.host.find("patient1Item")->position(), 0.35f * W, 0.3f * H);
    EXPECT_NEAR_PT(s.host.find("patient2Item")->position(), -1.2f * W, 0.3f * H);
    EXPECT_EQ(s.host.defaults().getInt("characerSelect"), 1);
    EXPECT_FALSE(s.host.defaults().getBool("FirstTime"));
    EXPECT_TRUE(s.screen()->patient1Entry);
    // Both flags are true although patient 1 already stands on stage. A tap on a patient's button
    // is what turns that patient's flag false, as ATapWithinTheLockIsIgnored checks for patient 2.
    EXPECT_TRUE(s.screen()->patient2Entry);

    engine::Node* play = s.host.find("playItem");
    // advanceTo goes to a time on the host's clock, not by a length. Stopping one frame short and
    // then running one frame pins the moment to a single frame, so a delay that is slightly early
    // fails as surely as a late one.
    s.host.advanceTo(0.6 - kFrame);
    EXPECT_FALSE(play->visible());
    s.host.frame();
    EXPECT_TRUE(play->visible());
    // One squash-and-stretch a second later.
    s.host.advanceTo(1.6 - kFrame);
    EXPECT_FALSE(play->isRunningAnyAction());
    s.host.frame();
    s.host.frame();
    EXPECT_TRUE(play->isRunningAnyAction());
}

TEST(CharacterSelect, FromElsewhereTheStageStaysEmpty) {
    Selection s(false);
    // Written after the screen is built, so the 2 still found at the end shows that nothing stored
    // a patient during the four seconds in between.
    s.host.defaults().values["characerSelect"] = int32_t{2};
    EXPECT_NEAR_PT(s.host.find("patient1Item")->position(), -1.2f * W, 0.3f * H);
    EXPECT_NEAR_PT(s.host.find("patient2Item")->position(), -1.2f * W, 0.3f * H);
    // Far past the 0.6 seconds after which play shows when coming from the main menu, so a play
    // button that was merely late would be caught.
    s.host.advance(4);
    EXPECT_FALSE(s.host.find("playItem")->visible());
    EXPECT_EQ(s.host.defaults().getInt("characerSelect"), 2);
}

TEST(CharacterSelect, ReportsItselfAndAsksForAnAdvertAfterTwoAndAHalfSeconds) {
    Selection s(true);
    EXPECT_TRUE(s.screen()->isBackKeyEnabled());
    EXPECT_TRUE(s.screen()->isTouchEnabled());
    // An ASSERT, because last() is dereferenced next: with no such message the test has to stop
    // here.
    ASSERT_EQ(s.host.bridge().count("startFlurry"), 1u);
    EXPECT_EQ(s.host.bridge().last("startFlurry")->params->at("screenName"),
              "Velkari - CharacterSelect");
    s.host.advanceTo(2.5 - kFrame);
    EXPECT_EQ(s.host.bridge().count("callAdmobIntersitial"), 0u);
    s.host.frame();
    ASSERT_EQ(s.host.bridge().count("callAdmobIntersitial"), 1u);
    EXPECT_FALSE(s.host.bridge().last("callAdmobIntersitial")->params.has_value());
}

// One patient button and what its tap sets off. The times are seconds from the tap: how long the
// buttons stay locked, when play shows, and how long the patients move.
struct Button {
    const char* name;
    int tag;
    double lock, playDelay, move;
    const char* coming;
    const char* going;
};

class PatientButton : public ::testing::TestWithParam<std::tuple<Button, bool>> {};

TEST_P(PatientButton, BringsThePatientInWithItsOwnTimings) {
    const auto& [b, sound] = GetParam();
    Selection s(false, sound);
    s.host.advance(0.5);
    // Drops the sounds of the opening, so the list compared below holds what the tap alone caused.
    s.host.audio().calls.clear();
    ASSERT_TRUE(s.host.tapNode(b.name));
    const double tapped = s.host.now();  // the up was handled in the frame just run

    // The click sounds whatever the switch says.
    EXPECT_EQ(s.host.audioOps(), (std::vector<std::string>{"effect-play btntap.mp3"}));
    EXPECT_EQ(s.host.defaults().getInt("characerSelect"), b.tag);
    EXPECT_FALSE(s.screen()->patientButtonMenu->isEnabled());

    s.host.advanceTo(tapped + b.lock - kFrame);
    EXPECT_FALSE(s.screen()->patientButtonMenu->isEnabled());
    EXPECT_GT(s.host.find(b.coming)->position().x, -1.2f * W);
    // One frame before the end the patient is strictly between its waiting place and the stage:
    // right of -921.6 and at least a point short of 268.8. A patient that jumped there at once
    // would fail.
    EXPECT_LT(s.host.find(b.coming)->position().x, 0.35f * W - 1);
    s.host.advanceTo(tapped + b.lock);
    EXPECT_TRUE(s.screen()->patientButtonMenu->isEnabled());
    // Both patients move exactly as long as the lock lasts.
    ASSERT_EQ(b.move, b.lock);
    EXPECT_NEAR_PT(s.host.find(b.coming)->position(), 0.35f * W, 0.3f * H);
    // The stage was empty, so this patient never stood on it: the tap still moves it, from -921.6
    // to -307.2.
    EXPECT_NEAR_PT(s.host.find(b.going)->position(), -0.4f * W, 0.3f * H);
    s.host.advanceTo(tapped + b.playDelay - kFrame);
    EXPECT_FALSE(s.host.find("playItem")->visible());
    s.host.advanceTo(tapped + b.playDelay);
    EXPECT_TRUE(s.host.find("playItem")->visible());
}

// Two buttons by two sound settings make four cases. Patient 1's lock ends at 0.5 and play shows
// at 0.6; patient 2's are 0.4 and 0.5.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PatientButton,
    ::testing::Combine(::testing::Values(Button{"patient1Button", 1, 0.5, 0.6, 0.5, "patient1Item",
                                                "patient2Item"},
                                         Button{"patient2Button", 2, 0.4, 0.5, 0.4, "patient2Item",
                                                "patient1Item"}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_soundOn" : "_soundOff");
    });

TEST(CharacterSelect, ATapWithinTheLockIsIgnored) {
    Selection s(false);
    s.host.advance(0.5);
    ASSERT_TRUE(s.host.tapNode("patient2Button"));
    s.host.advance(0.2);
    // 0.2 seconds is inside patient 2's lock of 0.4. tapNode still returns true here, so the
    // single click and the stored 2 are what show that the tap was ignored.
    ASSERT_TRUE(s.host.tapNode("patient1Button"));
    EXPECT_EQ(s.host.audio().count("effect-play", "btntap.mp3"), 1u);
    EXPECT_EQ(s.host.defaults().getInt("characerSelect"), 2);
    s.host.advance(1.0);
    EXPECT_NEAR_PT(s.host.find("patient2Item")->position(), 0.35f * W, 0.3f * H);
    EXPECT_FALSE(s.screen()->patient2Entry);
    EXPECT_TRUE(s.screen()->patient1Entry);
}

TEST(CharacterSelect, SwitchingPatientsHidesPlayAtOnceAndShowsItAgain) {
    Selection s(true);
    s.host.advance(1.0);
    ASSERT_TRUE(s.host.find("playItem")->visible());
    ASSERT_TRUE(s.host.tapNode("patient2Button"));
    EXPECT_FALSE(s.host.find("playItem")->visible());
    // Patient 2's play delay is 0.5 seconds, so 0.6 is just past it.
    s.host.advance(0.6);
    EXPECT_TRUE(s.host.find("playItem")->visible());
    EXPECT_NEAR_PT(s.host.find("patient1Item")->position(), -0.4f * W, 0.3f * H);
}

TEST(CharacterSelect, TappingThePatientOnStageOnlyClicksStoresAndLocks) {
    Selection s(false);
    s.host.advance(0.2);
    ASSERT_TRUE(s.host.tapNode("patient1Button"));
    // Outlasts patient 1's lock, move and play delay (0.5, 0.5 and 0.6), so the second tap finds
    // the buttons open and the patient at rest.
    s.host.advance(1.5);
    ASSERT_TRUE(s.host.find("playItem")->visible());
    // A different value, so the 1 read back below must come from the second tap and not be left
    // from the first.
    s.host.defaults().values["characerSelect"] = int32_t{2};
    ASSERT_TRUE(s.host.tapNode("patient1Button"));
    EXPECT_EQ(s.host.audio().count("effect-play", "btntap.mp3"), 2u);
    EXPECT_EQ(s.host.defaults().getInt("characerSelect"), 1);
    EXPECT_FALSE(s.screen()->patientButtonMenu->isEnabled());
    EXPECT_TRUE(s.host.find("playItem")->visible());
    EXPECT_FALSE(s.host.find("patient1Item")->isRunningAnyAction());
    EXPECT_FALSE(s.host.find("patient2Item")->isRunningAnyAction());
}

// One press of play. The scenario comes from the draw alone, and the patient from the stored value
// alone: 1 stays 1, and the other values tried (2, 0 and 7) become 2.
struct PlayCase {
    uint32_t draw;      // the random number drawn
    int32_t stored;     // "characerSelect" when play is pressed
    const char* scene;  // the treatment scene opened
    int32_t patient;    // what play writes
};

class Play : public ::testing::TestWithParam<PlayCase> {};

TEST_P(Play, StoresThePatientDrawsTheScenarioAndReportsFirst) {
    const PlayCase& c = GetParam();
    Selection s(true);
    // Play shows at 0.6 seconds; before that there would be no visible button to tap.
    s.host.advance(0.7);
    s.host.defaults().values["characerSelect"] = c.stored;
    // Emptied so that index 0 below is the first message sent by the press.
    s.host.bridge().sent.clear();
    s.host.random().script({c.draw});
    ASSERT_TRUE(s.host.tapNode("playItem"));

    EXPECT_EQ(s.host.defaults().getInt("characerSelect"), c.patient);
    const char* smiling = c.patient == 1 ? "patient1Item" : "patient2Item";
    const char* smile = c.patient == 1 ? "char1-smile.png" : "char2-smile.png";
    // The outgoing scene is still drawn during the fade; look at its item.
    auto* old = dynamic_cast<game::CharacterSelect*>(
        engine::Engine::sceneLayer(s.host.engine().outgoingScene()));
    ASSERT_NE(old, nullptr);
    engine::MenuItem* item = c.patient == 1 ? old->patient1Item : old->patient2Item;
    EXPECT_EQ(item->name(), smiling);
    EXPECT_EQ(item->normalImage()->imageName(), smile);
    EXPECT_EQ(item->selectedImage()->imageName(), smile);

    // The logged scenario is the draw's remainder by 4, plus 1: a draw of 6 leaves 2 and logs 3,
    // which opens char3GamePlay.
    EXPECT_EQ(s.host.logCount("Rand : " + std::to_string(c.draw % 4 + 1)), 1u);
    ASSERT_GE(s.host.bridge().sent.size(), 2u);
    EXPECT_EQ(s.host.bridge().sent[0].message, "finishFlurry");
    // The old screen's finish has to come before the next start, or the two screens' reports would
    // overlap.
    EXPECT_EQ(s.host.bridge().sent[0].params->at("screenName"), "Velkari - CharacterSelect");
    EXPECT_EQ(s.host.bridge().sent[1].message, "startFlurry");
    const auto replaced = s.host.sceneEvents("replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["to"].get<std::string>(), c.scene);
    EXPECT_EQ(replaced[0]["duration"].get<double>(), 1.0);
    EXPECT_EQ(s.host.screenName(), c.scene);
}

// The draws reach all four scenarios. 0xFFFFFFFF leaves 3 and gives 4 when taken as unsigned; as a
// signed number it would be -1 and give 0, which has no scene.
INSTANTIATE_TEST_SUITE_P(Draws, Play,
                         ::testing::Values(PlayCase{0, 1, "char1GamePlay", 1},
                                           PlayCase{1, 2, "char2GamePlay", 2},
                                           PlayCase{6, 0, "char3GamePlay", 2},
                                           PlayCase{0xFFFFFFFFu, 7, "char4GamePlay", 2}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(CharacterSelect, TheBackKeyReportsAndReturnsToTheMainMenu) {
    Selection s(true);
    // Play is not showing yet at 0.3 seconds, so the back key is shown to work without waiting for
    // it.
    s.host.advance(0.3);
    s.host.bridge().sent.clear();
    s.host.back();
    ASSERT_GE(s.host.bridge().sent.size(), 1u);
    EXPECT_EQ(s.host.bridge().sent[0].message, "finishFlurry");
    EXPECT_EQ(s.host.bridge().sent[0].params->at("screenName"), "Velkari - CharacterSelect");
    const auto replaced = s.host.sceneEvents("replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["to"].get<std::string>(), "HelloWorld");
    EXPECT_EQ(replaced[0]["duration"].get<double>(), 1.0);
}

}  // namespace
}  // namespace gametest
