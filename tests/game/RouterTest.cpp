// The screen router: every name builds its screen, a scenario number outside 1..4 opens the
// first, and every way from one screen to the next asks the router the screen was built with.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/app/GameRouter.h"
#include "game/scenes/CharacterSelect.h"
#include "game/scenes/HelloWorld.h"
#include "game/treatment/ScenarioScenes.h"
#include "tests/game/GameHost.h"

namespace gametest {
namespace {

using game::ScreenName;

// One row of the table below: a router name and the text that GameHost::screenName() must give
// once the scene built for that name is running.
struct NamedScreen {
    ScreenName name;
    const char* screen;
};

TEST(Router, EveryNameBuildsItsScreen) {
    const NamedScreen kScreens[] = {
        {ScreenName::MainMenu, "HelloWorld"},     {ScreenName::PatientSelection, "CharacterSelect"},
        {ScreenName::Scenario1, "char1GamePlay"}, {ScreenName::Scenario2, "char2GamePlay"},
        {ScreenName::Scenario3, "char3GamePlay"}, {ScreenName::Scenario4, "char4GamePlay"}};
    for (const NamedScreen& c : kScreens) {
        // A new host for each row, so a screen never starts in a host that has already run another
        // one.
        GameHost host;
        host.run(game::gameRouter().build(c.name));
        EXPECT_EQ(host.screenName(), c.screen);
    }
}

TEST(Router, AScenarioOutsideOneToFourOpensTheFirstAndSaysSo) {
    GameHost host;
    const ScreenName kScenarios[] = {ScreenName::Scenario1, ScreenName::Scenario2,
                                     ScreenName::Scenario3, ScreenName::Scenario4};
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(game::scenarioScreen(n), kScenarios[n - 1]) << n;
    // Counted after the four valid numbers and before the bad ones, so a message logged for 1 to 4
    // would show up here.
    EXPECT_EQ(host.logCount("no scenario"), 0u);
    for (int n : {0, 5, -1}) {
        EXPECT_EQ(game::scenarioScreen(n), ScreenName::Scenario1) << n;
        // The message carries the number, so each bad value counts its own line although the host
        // is shared. The call just above is the one that logs it; a second call with the same n
        // would make the count 2.
        EXPECT_EQ(host.logCount("no scenario " + std::to_string(n) + "; scenario 1 is opened"), 1u);
    }
}

// Builds what the game's router builds and writes down every name it is asked for.
class RecordingRouter final : public game::ScreenRouter {
  public:
    engine::Scene* build(ScreenName name) const override {
        asked.push_back(name);
        return game::gameRouter().build(name);
    }
    // Mutable because build() is const in the router's interface and still has to add to the list.
    mutable std::vector<ScreenName> asked;
};

// One exit to check: first builds the starting screen with the router it is given, leave drives
// the host until the screen is left, and next is the one name that must be asked for on the way.
struct WayOut {
    const char* what;
    std::function<engine::Scene*(const game::ScreenRouter&)> first;
    std::function<void(GameHost&)> leave;
    ScreenName next;
};

TEST(Router, EveryWayOutAsksTheRouterItsScreenWasBuiltWith) {
    const auto room = [](const game::ScreenRouter& r) { return game::char2GamePlay::scene(r); };
    const WayOut kWays[] = {
        {"main menu, play", [](const auto& r) { return game::HelloWorld::scene(r); },
         [](GameHost& h) {
             h.advance(1.0);
             // A failed ASSERT returns from this lambda only. The loop body goes on and compares
             // the names asked for, so a missed tap also shows as an empty list.
             ASSERT_TRUE(h.tapNode("playItem"));
         },
         ScreenName::PatientSelection},
        {"patient selection, play", [](const auto& r) { return game::CharacterSelect::scene(r); },
         [](GameHost& h) {
             h.advance(0.7);
             // Scripting the draw fixes a choice that would otherwise vary: a draw of 2 has to
             // lead to Scenario3.
             h.random().script({2});
             ASSERT_TRUE(h.tapNode("playItem"));
         },
         ScreenName::Scenario3},
        {"patient selection, back", [](const auto& r) { return game::CharacterSelect::scene(r); },
         [](GameHost& h) { h.back(); }, ScreenName::MainMenu},
        {"room, back", room, [](GameHost& h) { h.back(); }, ScreenName::MainMenu},
        {"room, next patient", room,
         [](GameHost& h) {
             h.advance(2.0);
             // Shown by hand, so the row can tap the button without playing through a treatment
             // first.
             h.find("nextPatientButton")->setVisible(true);
             ASSERT_TRUE(h.tapNode("nextPatientButton"));
         },
         ScreenName::PatientSelection},
        {"room's settings, home", room,
         [](GameHost& h) {
             h.advance(2.0);
             ASSERT_TRUE(h.tapNode("settingsButton"));
             // The home button exists only once the settings button has been pressed, and it
             // slides out for 0.2 s; the wait lets it come to rest before the tap.
             h.advance(0.5);
             ASSERT_TRUE(h.tapNode("homeButton"));
         },
         ScreenName::MainMenu},
    };
    for (const WayOut& c : kWays) {
        SCOPED_TRACE(c.what);
        GameHost host;
        host.defaults().values["characerSelect"] = int32_t{1};
        // As the main menu leaves it: the selection shows its play item.
        host.defaults().values["FirstTime"] = true;
        const RecordingRouter router;
        host.run(c.first(router));
        c.leave(host);
        // The whole list is compared, so a second request fails as well as a wrong one. The
        // starting screen is not in it, because first calls the screen's own scene() and not
        // build().
        EXPECT_EQ(router.asked, std::vector<ScreenName>{c.next});
    }
}

}  // namespace
}  // namespace gametest
