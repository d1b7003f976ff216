// The grown-ups' gate before every way out of the game, switched on through the library's entry:
// the right two taps send what the way out would have sent, with its sounds, in order; a wrong
// tap, the close button or the back key send nothing and leave the screen as it was; nothing
// beneath takes a touch while the timers go on; holding, dragging or a second finger never
// answer; a new question at each opening; and the odds of random taps, over the question
// generator and through the gate itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "engine/backends/random/Randoms.h"
#include "game/app/KidsDoctorApp.h"
#include "game/app/Library.h"
#include "game/promo/ShowCrossPromo.h"
#include "game/scenes/HelloWorld.h"
#include "game/support/GateQuestion.h"
#include "game/support/Nodes.h"
#include "game/support/ParentalGate.h"
#include "tests/game/FieldCheck.h"
#include "tests/game/GameHost.h"
#include "tests/game/RoomFixture.h"
#include "tests/support/Png.h"

namespace gametest {
namespace {

using game::GateQuestion;
using game::ParentalGate;

// The app maker's switch on for one test; the application object keeps it for the process.
struct GateOn {
    GateOn() { game::setParentalGate(true); }
    ~GateOn() { game::setParentalGate(false); }
    GateOn(const GateOn&) = delete;
    GateOn& operator=(const GateOn&) = delete;
};

// The top-most gate open over the running scene, or null.
ParentalGate* openGate(GameHost& host) {
    ParentalGate* top = nullptr;
    if (host.scene())
        for (const auto& child : host.scene()->children())
            if (auto* g = dynamic_cast<ParentalGate*>(child.get())) top = g;
    return top;
}

size_t gatesOpen(GameHost& host) {
    size_t n = 0;
    for (const auto& child : host.scene()->children())
        n += dynamic_cast<ParentalGate*>(child.get()) != nullptr;
    return n;
}

std::string button(int k) {
    return "gateAnswer" + std::to_string(k);
}

// A button that is not the first to tap.
int wrongFirst(const ParentalGate& g) {
    for (int k = 1; k <= GateQuestion::kButtons; ++k)
        if (k != g.answer[0]) return k;
    return 0;
}

// Every sound call and bridge message from its making on, in the order they happened:
// "effect-play FILE", "effect-stop #ID", "send NAME" (with "{k=v}" when it has parameters).
class Steps {
  public:
    explicit Steps(GameHost& host) : host_(host), seen_(host.audio().calls.size()) {
        host.bridge().onSend = [this](const testhost::BridgeMessage& m) {
            catchUp();
            std::string step = "send " + m.message;
            if (m.params) {
                step += " {";
                for (const auto& [k, v] : *m.params)
                    step += k + "=" + v;
                step += "}";
            }
            steps_.push_back(step);
        };
    }
    ~Steps() { host_.bridge().onSend = nullptr; }
    Steps(const Steps&) = delete;
    Steps& operator=(const Steps&) = delete;
    std::vector<std::string> taken() {
        catchUp();
        return steps_;
    }

  private:
    void catchUp() {
        const auto& calls = host_.audio().calls;
        for (; seen_ < calls.size(); ++seen_) {
            const testhost::AudioCall& c = calls[seen_];
            steps_.push_back(c.op == "effect-stop" ? c.op + " #" + std::to_string(c.id)
                             : c.file.empty()      ? c.op
                                                   : c.op + " " + c.file);
        }
    }
    GameHost& host_;
    size_t seen_;
    std::vector<std::string> steps_;
};

// The main menu with the gate on, its buttons risen.
struct Menu {
    Menu() {
        host.launch();
        host.advanceTo(2.0);
    }
    game::HelloWorld* menu() { return host.screen<game::HelloWorld>(); }
    std::string siren() { return "effect-stop #" + std::to_string(menu()->sirenId); }
    GateOn on;
    GameHost host;
};

struct WayOut {
    const char* item;
    std::vector<std::string> steps;  // what the tap sends and plays once the gate is passed
};
const std::vector<WayOut> kMenuWaysOut = {
    {"moreGamesItem",
     {"siren", "effect-play UI_ButtonPush.mp3", "effect-play settings-clicked2.mp3",
      "send calMoreGame"}},
    {"rateUsItem", {"siren", "effect-play UI_ButtonPush.mp3", "send showRatingAlert"}},
    {"privacyPolicyItem", {"send calPrivatePolicy"}},
};

std::vector<std::string> withSiren(std::vector<std::string> steps, const std::string& siren) {
    for (std::string& s : steps)
        if (s == "siren") s = siren;
    return steps;
}

TEST(ParentalGate, TheRightTwoTapsSendWhatTheMenusWayOutWouldHaveSentWithItsSoundsInOrder) {
    for (const WayOut& w : kMenuWaysOut) {
        Menu m;
        Steps steps(m.host);
        ASSERT_TRUE(m.host.tapNode(w.item));
        ParentalGate* gate = openGate(m.host);
        ASSERT_NE(gate, nullptr) << w.item;
        // The tap alone neither sends nor plays anything: the siren goes on.
        EXPECT_EQ(steps.taken(), std::vector<std::string>{}) << w.item;
        EXPECT_EQ(gate->zOrder(), INT_MAX);
        EXPECT_EQ(m.host.state()["layer"].get<std::string>(), "ParentalGate");
        EXPECT_EQ(m.host.state()["fields"]["question"].get<std::string>(), gate->question);
        EXPECT_EQ(fieldProblems(*gate, m.host.dump()), std::vector<std::string>{});

        EXPECT_TRUE(m.host.tapNode(button(gate->answer[0])));
        EXPECT_EQ(openGate(m.host), gate);
        EXPECT_EQ(gate->rightTaps, 1);
        EXPECT_EQ(steps.taken(), std::vector<std::string>{}) << w.item;
        EXPECT_TRUE(m.host.tapNode(button(gate->answer[1])));
        EXPECT_EQ(openGate(m.host), nullptr) << w.item;
        EXPECT_EQ(steps.taken(), withSiren(w.steps, m.siren())) << w.item;
        EXPECT_EQ(m.host.logCount("parental gate: passed"), 1u);
        EXPECT_EQ(m.host.state()["layer"].get<std::string>(), "HelloWorld");
    }
}

// What closes a gate without an answer: the tap after it, and the log line it gives.
struct Refusal {
    const char* what;
    std::function<void(GameHost&, ParentalGate&)> act;
    const char* log;
};
const std::vector<Refusal> kRefusals = {
    {"a wrong first tap", [](GameHost& h, ParentalGate& g) { h.tapNode(button(wrongFirst(g))); },
     "parental gate: failed"},
    {"the right first tap, then a wrong one",
     [](GameHost& h, ParentalGate& g) {
         h.tapNode(button(g.answer[0]));
         for (int k = 1; k <= GateQuestion::kButtons; ++k)
             if (k != g.answer[1]) {
                 h.tapNode(button(k));
                 return;
             }
     },
     "parental gate: failed"},
    {"the second right button first",
     [](GameHost& h, ParentalGate& g) { h.tapNode(button(g.answer[1])); }, "parental gate: failed"},
    {"the close button", [](GameHost& h, ParentalGate&) { h.tapNode("gateCloseButton"); },
     "parental gate: closed"},
    {"the close button after a right tap",
     [](GameHost& h, ParentalGate& g) {
         h.tapNode(button(g.answer[0]));
         h.tapNode("gateCloseButton");
     },
     "parental gate: closed"},
    {"the back key", [](GameHost& h, ParentalGate&) { h.back(); }, "parental gate: closed"},
};

TEST(ParentalGate, AWrongTapTheCloseButtonOrTheBackKeySendNothingAndLeaveTheMenuAsItWas) {
    for (const Refusal& r : kRefusals) {
        for (const WayOut& w : kMenuWaysOut) {
            Menu m;
            Steps steps(m.host);
            ASSERT_TRUE(m.host.tapNode(w.item));
            ParentalGate* gate = openGate(m.host);
            ASSERT_NE(gate, nullptr);
            const std::string asked = gate->question;
            r.act(m.host, *gate);
            EXPECT_EQ(openGate(m.host), nullptr) << r.what << " " << w.item;
            EXPECT_EQ(m.host.logCount(r.log), 1u) << r.what;
            m.host.advance(1.0);
            // Nothing sent or played, the siren still on, the app still running.
            EXPECT_EQ(steps.taken(), std::vector<std::string>{}) << r.what << " " << w.item;
            EXPECT_FALSE(m.host.engine().hasEnded()) << r.what;
            EXPECT_EQ(m.host.screenName(), "HelloWorld");
            EXPECT_EQ(m.host.messages().back(), "callChartBoast");
            // The button asks again, with another question.
            ASSERT_TRUE(m.host.tapNode(w.item));
            ASSERT_NE(openGate(m.host), nullptr);
            EXPECT_NE(openGate(m.host)->question, asked);
        }
    }
}

// On the main menu the back key ends the app; with the gate open it only closes the gate.
TEST(ParentalGate, TheBackKeyClosesTheGateAndNeverReachesTheMenu) {
    Menu m;
    m.host.tapNode("rateUsItem");
    ASSERT_NE(openGate(m.host), nullptr);
    m.host.back();
    EXPECT_EQ(openGate(m.host), nullptr);
    EXPECT_FALSE(m.host.engine().hasEnded());
    EXPECT_EQ(m.host.trace("exit").size(), 0u);
    m.host.back();
    EXPECT_TRUE(m.host.engine().hasEnded());
}

TEST(ParentalGate, NothingBeneathTakesATouchWhileTheMenusTimersGoOn) {
    Menu m;
    const auto play = m.host.centre("playItem");
    const auto more = m.host.centre("moreGamesItem");
    const auto policy = m.host.centre("privacyPolicyItem");
    ASSERT_TRUE(play && more && policy);
    Steps steps(m.host);
    m.host.tapNode("rateUsItem");
    ParentalGate* gate = openGate(m.host);
    ASSERT_NE(gate, nullptr);

    const engine::Node* eyes = m.host.find("eyesClosed");
    const engine::Sprite* logo = m.host.sprite("logo");
    std::set<bool> blinks;
    std::set<std::string> logos;
    std::set<float> wobble;
    for (int i = 0; i < 6; ++i) {
        m.host.tap(*play);
        m.host.tap(*more);
        m.host.tap(*policy);
        m.host.down(*more);
        m.host.advance(0.3);
        m.host.up(*more);
        blinks.insert(eyes->visible());
        logos.insert(logo->imageName());
        wobble.insert(m.host.find("playItem")->rotation());
        m.host.advance(0.2);
    }
    EXPECT_EQ(steps.taken(), std::vector<std::string>{});
    EXPECT_EQ(m.host.sceneEvents("replace").size(), 0u);
    EXPECT_EQ(gatesOpen(m.host), 1u);
    EXPECT_EQ(openGate(m.host), gate);
    EXPECT_EQ(gate->rightTaps, 0);
    // The eyes blink, the logo flashes and play wobbles beneath the gate.
    EXPECT_EQ(blinks, (std::set<bool>{false, true}));
    EXPECT_EQ(logos, (std::set<std::string>{"logo.png", "logo-1.png"}));
    EXPECT_GT(wobble.size(), 1u);
}

// Gestures that are no tap: each leaves the gate open with nothing counted.
struct Gesture {
    const char* what;
    std::function<void(GameHost&, ParentalGate&)> act;
};
engine::Vec2 at(GameHost& h, int k) {
    return h.centre(button(k)).value_or(engine::Vec2{});
}
const std::vector<Gesture> kNoTaps = {
    {"holding the first right button, then leaving it",
     [](GameHost& h, ParentalGate& g) {
         h.down(at(h, g.answer[0]));
         h.advance(10);
         h.move(at(h, g.answer[0]) + engine::Vec2{2, 2});  // still on it
         h.advance(5);
         EXPECT_EQ(g.rightTaps, 0);
         h.move(at(h, g.answer[1]));
         h.up(at(h, g.answer[1]));
     }},
    {"a drag from the first right button to the second",
     [](GameHost& h, ParentalGate& g) { h.drag(at(h, g.answer[0]), at(h, g.answer[1]), 8); }},
    {"a drag from a wrong button onto the first right one",
     [](GameHost& h, ParentalGate& g) { h.drag(at(h, wrongFirst(g)), at(h, g.answer[0]), 8); }},
    {"leaving the first right button and coming back",
     [](GameHost& h, ParentalGate& g) {
         const engine::Vec2 right = at(h, g.answer[0]);
         h.down(right);
         h.move(h.centre("gateQuestion").value_or(engine::Vec2{}));
         h.move(right);
         h.up(right);
     }},
    {"a drag from the board onto the first right button",
     [](GameHost& h, ParentalGate& g) {
         h.drag(h.centre("gateQuestion").value_or(engine::Vec2{}), at(h, g.answer[0]), 8);
     }},
    {"one stroke across every button",
     [](GameHost& h, ParentalGate&) {
         h.down(at(h, 1));
         for (int k : {2, 3, 6, 5, 4, 1, 2, 3, 6, 5, 4})
             h.move(at(h, k));
         h.up(at(h, 4));
     }},
};

TEST(ParentalGate, HoldingOrDraggingNeverCountsAsATap) {
    for (const Gesture& g : kNoTaps) {
        Menu m;
        Steps steps(m.host);
        m.host.tapNode("moreGamesItem");
        ParentalGate* gate = openGate(m.host);
        ASSERT_NE(gate, nullptr);
        g.act(m.host, *gate);
        EXPECT_EQ(openGate(m.host), gate) << g.what;
        EXPECT_EQ(gate->rightTaps, 0) << g.what;
        EXPECT_EQ(steps.taken(), std::vector<std::string>{}) << g.what;
        EXPECT_EQ(m.host.logCount("parental gate:"), 0u) << g.what;
        // The gate still answers two real taps.
        m.host.tapNode(button(gate->answer[0]));
        m.host.tapNode(button(gate->answer[1]));
        EXPECT_EQ(m.host.bridge().count("calMoreGame"), 1u) << g.what;
    }
}

TEST(ParentalGate, APassNeedsTwoSeparateTapsEachDownAndUpOnItsButton) {
    Menu m;
    m.host.tapNode("moreGamesItem");
    ParentalGate* gate = openGate(m.host);
    ASSERT_NE(gate, nullptr);
    // Two fingers on the two right buttons at once: the second presses nothing.
    m.host.down(at(m.host, gate->answer[0]), 1);
    m.host.down(at(m.host, gate->answer[1]), 2);
    m.host.up(at(m.host, gate->answer[0]), 1);
    m.host.up(at(m.host, gate->answer[1]), 2);
    EXPECT_EQ(gate->rightTaps, 1);
    EXPECT_EQ(openGate(m.host), gate);
    // The second right button held down answers nothing until it is let go.
    m.host.down(at(m.host, gate->answer[1]));
    m.host.advance(5);
    EXPECT_EQ(openGate(m.host), gate);
    EXPECT_EQ(m.host.bridge().count("calMoreGame"), 0u);
    m.host.up(at(m.host, gate->answer[1]));
    EXPECT_EQ(openGate(m.host), nullptr);
    EXPECT_EQ(m.host.bridge().count("calMoreGame"), 1u);
}

TEST(ParentalGate, EachOpeningAsksANewQuestionDrawnFromTheSeededSource) {
    auto askAll = [](size_t times, std::vector<uint32_t> script) {
        GateOn on;
        GameHost host;
        host.random().script(std::move(script));
        host.launch();
        host.advanceTo(2.0);
        std::vector<std::string> asked;
        for (size_t i = 0; i < times; ++i) {
            host.tapNode("privacyPolicyItem");
            ParentalGate* gate = openGate(host);
            if (!gate) break;
            asked.push_back(gate->question);
            host.tapNode("gateCloseButton");
        }
        return asked;
    };
    const std::vector<std::string> first = askAll(40, {});
    ASSERT_EQ(first.size(), 40u);
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_NE(first[i], first[i - 1]) << i;
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 30u);
    // The same seed asks the same questions.
    EXPECT_EQ(askAll(40, {}), first);
    // A source stuck on one number still never asks the same twice in a row.
    const std::vector<std::string> stuck = askAll(6, std::vector<uint32_t>(2000, 7));
    ASSERT_EQ(stuck.size(), 6u);
    for (size_t i = 1; i < stuck.size(); ++i)
        EXPECT_NE(stuck[i], stuck[i - 1]) << stuck[i];
}

TEST(ParentalGate, TheSettingIsReadWhenAWayOutIsTaken) {
    GameHost host;
    host.launch();
    host.advanceTo(2.0);
    host.tapNode("privacyPolicyItem");  // off by default: straight out
    EXPECT_EQ(openGate(host), nullptr);
    EXPECT_EQ(host.bridge().count("calPrivatePolicy"), 1u);
    {
        GateOn on;  // switched on after launch
        host.tapNode("privacyPolicyItem");
        EXPECT_NE(openGate(host), nullptr);
        host.back();
    }
    host.tapNode("privacyPolicyItem");
    EXPECT_EQ(openGate(host), nullptr);
    EXPECT_EQ(host.bridge().count("calPrivatePolicy"), 2u);
}

// --- the pop-up's OK --------------------------------------------------------------------------

struct Popup : Menu {
    Popup() {
        const std::string picture = host.paths().writable + "img3.png";
        testhost::writeSolidPng(picture, 200, 160, 30, 140, 220);
        const std::map<std::string, std::string> keys = {
            {"APPP_TO_SHOW_NAME", "Happy Vet"},
            {"APPP_TO_SHOW_URL", "https://store.test/vet"},
            {"APPP_TO_SHOW_PROMO", "Care for puppies"},
            {"APPP_TO_SHOW_IMAGE_BUFFER", picture}};
        for (const auto& [k, v] : keys)
            host.defaults().values[k] = v;
        app()->callToScene();
        host.advance(1.0);  // slid in
    }
    game::KidsDoctorApp* app() {
        return dynamic_cast<game::KidsDoctorApp*>(host.engine().application());
    }
    game::ShowCrossPromo* popup() {
        for (const auto& child : host.scene()->children())
            if (auto* p = dynamic_cast<game::ShowCrossPromo*>(child.get())) return p;
        return nullptr;
    }
};

TEST(ParentalGate, ThePopupsOkOpensTheStoreLinkOnlyAfterTheRightAnswer) {
    for (bool right : {true, false}) {
        Popup p;
        ASSERT_NE(p.popup(), nullptr);
        const engine::Vec2 board = p.popup()->board->position();
        Steps steps(p.host);
        ASSERT_TRUE(p.host.tapNode("okButton"));
        ParentalGate* gate = openGate(p.host);
        ASSERT_NE(gate, nullptr);
        // In front of the pop-up, which waits as it was.
        EXPECT_EQ(p.host.scene()->children().back().get(), gate);
        EXPECT_EQ(steps.taken(), std::vector<std::string>{});
        EXPECT_FALSE(p.host.logged("no promotion server"));
        if (right) {
            p.host.tapNode(button(gate->answer[0]));
            p.host.tapNode(button(gate->answer[1]));
            EXPECT_EQ(steps.taken(),
                      std::vector<std::string>{
                          "send openCrossPromoteApp {appURL=https://store.test/vet}"});
            // Then the report (no server here) and the pop-up gone at once.
            EXPECT_TRUE(p.host.logged("no promotion server is set"));
            EXPECT_EQ(p.popup(), nullptr);
        } else {
            p.host.tapNode(button(wrongFirst(*gate)));
            p.host.advance(1.0);
            EXPECT_EQ(steps.taken(), std::vector<std::string>{});
            ASSERT_NE(p.popup(), nullptr);
            EXPECT_EQ(p.popup()->board->position(), board);
            // Not now still works beneath, as before.
            p.host.tapNode("notNowButton");
            p.host.advance(1.0);
            EXPECT_EQ(p.popup(), nullptr);
        }
    }
}

// A pop-up that comes while a gate is open waits beneath it.
TEST(ParentalGate, APopupThatComesWhileTheGateIsOpenStaysBeneathIt) {
    Popup p;
    p.popup()->removeSceneFromParent();
    p.host.tapNode("moreGamesItem");
    ParentalGate* gate = openGate(p.host);
    ASSERT_NE(gate, nullptr);
    p.app()->callToScene();
    ASSERT_NE(p.popup(), nullptr);
    EXPECT_LT(p.popup()->zOrder(), gate->zOrder());
    p.host.advance(1.0);
    EXPECT_EQ(p.host.state()["layer"].get<std::string>(), "ParentalGate");
    // A tap where OK lies reaches the gate (whatever it finds there), never the pop-up.
    game::ShowCrossPromo* popup = p.popup();
    p.host.tapNode("okButton");
    EXPECT_EQ(p.host.bridge().count("openCrossPromoteApp"), 0u);
    EXPECT_EQ(p.popup(), popup);
}

// A way out taken while a gate is open (the rating prompt comes by itself) opens a second gate
// on top, which answers first; a way out whose screen has gone by the answer sends nothing.
TEST(ParentalGate, GatesStackTheTopOneAnswersFirstAndAGoneScreenGetsNothing) {
    Menu m;
    engine::Layer* owner = engine::make<engine::Layer>();
    m.host.scene()->addChild(owner);
    std::vector<std::string> left;
    ParentalGate::guard(m.menu(), [&] { left.push_back("menu"); });
    ParentalGate* lower = openGate(m.host);
    ParentalGate::guard(owner, [&] { left.push_back("gone"); });
    ParentalGate* upper = openGate(m.host);
    ASSERT_TRUE(lower && upper && lower != upper);
    EXPECT_NE(upper->question, lower->question);
    EXPECT_EQ(m.host.stateLayer(), upper);
    owner->removeFromParent();
    m.host.tapNode(button(upper->answer[0]));
    m.host.tapNode(button(upper->answer[1]));
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_EQ(m.host.logCount("parental gate: passed"), 1u);
    EXPECT_EQ(m.host.logCount("the screen that asked is gone; nothing is sent"), 1u);
    EXPECT_EQ(openGate(m.host), lower);
    m.host.tapNode(button(lower->answer[0]));
    m.host.tapNode(button(lower->answer[1]));
    EXPECT_EQ(left, std::vector<std::string>{"menu"});
    EXPECT_EQ(openGate(m.host), nullptr);
}

// --- the rating prompt after the medicine -----------------------------------------------------

struct MedicineUnderGate : OpenRoom {
    explicit MedicineUnderGate(int scenario) : OpenRoom(scenario, 1, true, {768, 1024}, true) {
        pressContinue();
        enterAdvanced();
        onlyTask(10);
    }
    // The spoon to the mouth, let go, and the task's end.
    void finish() {
        host.down(centreOf(medicine(*room).button));
        host.move(centreOf(room->mouthCollider));
        host.up(centreOf(room->mouthCollider));
        host.advance(0.6);
    }
    GateOn on;
};

TEST(ParentalGate, TheRatingPromptAfterTheMedicineAsksThroughTheGate) {
    for (bool right : {true, false}) {
        MedicineUnderGate t(1);
        const size_t replaced = t.host.sceneEvents("replace").size();  // the menu by the room
        Steps steps(t.host);
        t.finish();
        ASSERT_TRUE(medicine(*t.room).medicineDone);
        ParentalGate* gate = openGate(t.host);
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(t.host.bridge().count("showRatingAlert"), 0u);
        // The room goes on beneath: the next-patient button jellies, and takes no touch.
        t.host.advance(1.3);
        EXPECT_TRUE(t.room->nextPatientButton->isRunningAnyAction());
        t.host.tapNode("nextPatientButton");
        t.host.tapNode("settingsButton");
        t.host.advance(1.5);
        EXPECT_EQ(t.host.sceneEvents("replace").size(), replaced);
        EXPECT_EQ(t.host.messages().back(), "startFlurry");
        EXPECT_EQ(openGate(t.host), gate);
        const auto sent = t.host.bridge().sent.size();
        if (right) {
            t.host.tapNode(button(gate->answer[0]));
            t.host.tapNode(button(gate->answer[1]));
            ASSERT_EQ(t.host.bridge().sent.size(), sent + 1);
            EXPECT_EQ(t.host.messages().back(), "showRatingAlert");
            EXPECT_FALSE(t.host.bridge().sent.back().params.has_value());
        } else {
            t.host.back();
            t.host.advance(2);
            EXPECT_EQ(t.host.bridge().sent.size(), sent);
            EXPECT_EQ(t.host.screenName(), "char1GamePlay");  // the back key stayed with the gate
        }
        EXPECT_EQ(openGate(t.host), nullptr);
        // The next patient button takes touches again.
        t.host.tapNode("nextPatientButton");
        EXPECT_EQ(t.host.sceneEvents("replace").size(), replaced + 1);
    }
}

TEST(ParentalGate, AScenarioWithoutTheRatingPromptOpensNoGate) {
    MedicineUnderGate t(2);
    t.finish();
    t.host.advance(2);
    EXPECT_EQ(openGate(t.host), nullptr);
    EXPECT_EQ(t.host.bridge().count("showRatingAlert"), 0u);
}

// --- the odds -----------------------------------------------------------------------------------

TEST(GateQuestion, AsksForTwoDifferentButtonsOfSixDifferentNumbersEveryPairAsOftenAsAnother) {
    engine::SeededRandom source(2024);
    std::map<std::pair<int, int>, int> pairs;
    std::map<int, int> shown;
    constexpr int kDraws = 60000;
    for (int i = 0; i < kDraws; ++i) {
        const GateQuestion q = GateQuestion::draw(source);
        const std::set<int> distinct(q.numbers.begin(), q.numbers.end());
        ASSERT_EQ(distinct.size(), 6u);
        ASSERT_GE(*distinct.begin(), 1);
        ASSERT_LE(*distinct.rbegin(), 20);
        ASSERT_NE(q.answer[0], q.answer[1]);
        for (int a : q.answer)
            ASSERT_TRUE(a >= 1 && a <= 6) << a;
        ASSERT_EQ(q.text, "Tap " + GateQuestion::numberWord(q.numbers[q.answer[0] - 1]) +
                              ", then " + GateQuestion::numberWord(q.numbers[q.answer[1] - 1]));
        ++pairs[{q.answer[0], q.answer[1]}];
        for (int n : q.numbers)
            ++shown[n];
    }
    // Thirty ordered pairs, each near 1 in 30: no pair of taps a child may favour does better.
    EXPECT_EQ(pairs.size(), 30u);
    for (const auto& [pair, count] : pairs) {
        EXPECT_GT(count, kDraws / 30 * 0.9) << pair.first << "," << pair.second;
        EXPECT_LT(count, kDraws / 30 * 1.1) << pair.first << "," << pair.second;
    }
    EXPECT_EQ(shown.size(), 20u);
}

TEST(GateQuestion, NumbersInWords) {
    const std::pair<int, const char*> cases[] = {
        {1, "one"},     {4, "four"}, {11, "eleven"}, {13, "thirteen"}, {17, "seventeen"},
        {20, "twenty"}, {0, ""},     {21, ""},       {-3, ""}};
    for (const auto& [n, word] : cases)
        EXPECT_EQ(GateQuestion::numberWord(n), word) << n;
}

TEST(GateQuestion, EveryNumberItCanShowHasItsPictures) {
    GameHost host;
    for (int n = GateQuestion::kLowest; n <= GateQuestion::kHighest; ++n)
        for (const char* pattern : {"gate_answer_%d.png", "gate_answer_%d_hover.png"}) {
            const std::string file = game::withNumber(pattern, n);
            EXPECT_TRUE(std::filesystem::is_regular_file(host.paths().assets + file)) << file;
        }
}

// A child tapping two of the buttons at random, attempt after attempt, through the gate itself.
TEST(ParentalGate, RandomTapsPassAboutOnceInThirtySixAttempts) {
    Menu m;
    std::mt19937 child(7);
    std::uniform_int_distribution<int> anyButton(1, GateQuestion::kButtons);
    constexpr int kAttempts = 30000;
    for (int i = 0; i < kAttempts; ++i) {
        m.host.tapNode("moreGamesItem");
        ASSERT_NE(openGate(m.host), nullptr);
        m.host.tapNode(button(anyButton(child)));
        if (!openGate(m.host)) continue;  // a wrong first tap closed it
        m.host.tapNode(button(anyButton(child)));
        ASSERT_EQ(openGate(m.host), nullptr);
    }
    const double rate = double(m.host.bridge().count("calMoreGame")) / kAttempts;
    RecordProperty("passes", static_cast<int>(m.host.bridge().count("calMoreGame")));
    // 1/36 for taps that may repeat a button; 1/30 is the most any pair of taps gets.
    EXPECT_GT(rate, 1.0 / 50);
    EXPECT_LT(rate, 1.0 / 30);
}

}  // namespace
}  // namespace gametest
