// The grown-ups' gate before every way out of the game, switched on through the library's entry:
// the right digits send what the way out would have sent, with its sounds, in order; a wrong
// digit, the close cross or the back key send nothing and leave the screen as it was; nothing
// beneath takes a touch while the timers go on; holding, dragging, a second finger and every
// touch the system takes away never answer; a new question at each opening; two wrong answers
// in a row shut the ways out for 10 s; the board fits every window; and the odds of random taps
// over the board.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "engine/backends/random/Randoms.h"
#include "engine/scene/InputQueue.h"
#include "game/app/KidsDoctorApp.h"
#include "game/app/Library.h"
#include "game/promo/ShowCrossPromo.h"
#include "game/scenes/HelloWorld.h"
#include "game/support/GateQuestion.h"
#include "game/support/GateSetting.h"
#include "game/support/Nodes.h"
#include "game/support/ParentalGate.h"
#include "tests/game/DeviceWindows.h"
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

std::string key(int digit) {
    return "gateKey" + std::to_string(digit);
}
engine::Vec2 at(GameHost& h, const std::string& node) {
    return h.centre(node).value_or(engine::Vec2{});
}
engine::Vec2 keyAt(GameHost& h, int digit) {
    return at(h, key(digit));
}
// A digit that is not `d`.
int otherThan(int d) {
    return (d + 1) % 10;
}
// Types the gate's answer, key by key (the gate is gone once it passes).
void typeAnswer(GameHost& h, const ParentalGate& g) {
    const auto answer = g.answer;
    for (int d : answer)
        h.tapNode(key(d));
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
    explicit Menu(engine::Size window = {768, 1024}) : host(window) {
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

TEST(ParentalGate, TheRightDigitsSendWhatTheMenusWayOutWouldHaveSentWithItsSoundsInOrder) {
    for (const WayOut& w : kMenuWaysOut) {
        Menu m;
        Steps steps(m.host);
        ASSERT_TRUE(m.host.tapNode(w.item));
        ParentalGate* gate = openGate(m.host);
        ASSERT_NE(gate, nullptr) << w.item;
        // The tap alone neither sends nor plays anything: the siren goes on.
        EXPECT_EQ(steps.taken(), std::vector<std::string>{}) << w.item;
        EXPECT_EQ(gate->zOrder(), INT_MAX);
        const engine::Json state = m.host.state();
        EXPECT_EQ(state["layer"].get<std::string>(), "ParentalGate");
        EXPECT_EQ(state["fields"]["question"].get<std::string>(), gate->question);
        EXPECT_EQ(state["fields"]["answer"],
                  engine::Json::array({gate->answer[0], gate->answer[1]}));
        EXPECT_EQ(fieldProblems(*gate, m.host.dump()), std::vector<std::string>{});
        EXPECT_EQ(gate->gateQuestion->text(), gate->question);
        EXPECT_EQ(gate->gateDigit[0]->text(), "");

        const auto answer = gate->answer;
        EXPECT_TRUE(m.host.tapNode(key(answer[0])));
        EXPECT_EQ(openGate(m.host), gate);
        // The display shows the digit typed.
        EXPECT_EQ(gate->typed, std::to_string(answer[0]));
        EXPECT_EQ(gate->gateDigit[0]->text(), std::to_string(answer[0]));
        EXPECT_EQ(gate->gateDigit[1]->text(), "");
        EXPECT_EQ(steps.taken(), std::vector<std::string>{}) << w.item;
        EXPECT_TRUE(m.host.tapNode(key(answer[1])));
        EXPECT_EQ(openGate(m.host), nullptr) << w.item;
        EXPECT_EQ(steps.taken(), withSiren(w.steps, m.siren())) << w.item;
        EXPECT_EQ(m.host.logCount("parental gate: passed"), 1u);
        EXPECT_EQ(m.host.state()["layer"].get<std::string>(), "HelloWorld");
    }
}

// What closes a gate without an answer: the taps, and the log line it gives.
struct Refusal {
    const char* what;
    std::function<void(GameHost&, ParentalGate&)> act;
    const char* log;
};
const std::vector<Refusal> kRefusals = {
    {"a wrong first digit",
     [](GameHost& h, ParentalGate& g) { h.tapNode(key(otherThan(g.answer[0]))); },
     "parental gate: failed"},
    {"the right first digit, then a wrong one",
     [](GameHost& h, ParentalGate& g) {
         const int second = otherThan(g.answer[1]);
         h.tapNode(key(g.answer[0]));
         h.tapNode(key(second));
     },
     "parental gate: failed"},
    {"the digits the wrong way round",
     [](GameHost& h, ParentalGate& g) {
         // Forty-four read backwards is right: the second digit then stands for another one.
         const int first = g.answer[1] != g.answer[0] ? g.answer[1] : otherThan(g.answer[0]);
         h.tapNode(key(first));
     },
     "parental gate: failed"},
    {"the close cross", [](GameHost& h, ParentalGate&) { h.tapNode("gateCloseButton"); },
     "parental gate: closed"},
    {"the close cross after a right digit",
     [](GameHost& h, ParentalGate& g) {
         h.tapNode(key(g.answer[0]));
         h.tapNode("gateCloseButton");
     },
     "parental gate: closed"},
    {"the back key", [](GameHost& h, ParentalGate&) { h.back(); }, "parental gate: closed"},
};

TEST(ParentalGate, AWrongDigitTheCloseCrossOrTheBackKeySendNothingAndLeaveTheMenuAsItWas) {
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
            // One wrong answer is no pause: the button asks again, with another question.
            EXPECT_EQ(m.host.logCount("parental gate: locked"), 0u) << r.what;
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
    EXPECT_EQ(m.host.logCount("parental gate:"), 0u);
    // The eyes blink, the logo flashes and play wobbles beneath the gate.
    EXPECT_EQ(blinks, (std::set<bool>{false, true}));
    EXPECT_EQ(logos, (std::set<std::string>{"logo.png", "logo-1.png"}));
    EXPECT_GT(wobble.size(), 1u);
}

// Touches that are no tap, on a button of the gate: each leaves the gate open with nothing typed
// and nothing logged. `target` is the button's centre; `elsewhere` a point on another key.
struct NoTap {
    const char* what;
    std::function<void(GameHost&, engine::Vec2 target, engine::Vec2 elsewhere)> act;
};
const std::vector<NoTap> kNoTaps = {
    {"held, moved on it, then slid off and lifted on another key",
     [](GameHost& h, engine::Vec2 target, engine::Vec2 elsewhere) {
         h.down(target);
         h.advance(10);
         h.move(target + engine::Vec2{2, 2});  // still on it
         h.advance(5);
         h.move(elsewhere);
         h.up(elsewhere);
     }},
    {"lifted on another key with no move between",
     [](GameHost& h, engine::Vec2 target, engine::Vec2 elsewhere) {
         h.down(target);
         h.up(elsewhere);
     }},
    {"dragged onto it from another key",
     [](GameHost& h, engine::Vec2 target, engine::Vec2 elsewhere) {
         h.drag(elsewhere, target, 8);
     }},
    {"dragged onto it from the question",
     [](GameHost& h, engine::Vec2 target, engine::Vec2) {
         h.drag(at(h, "gateQuestion"), target, 8);
     }},
    {"left and come back to",
     [](GameHost& h, engine::Vec2 target, engine::Vec2) {
         h.down(target);
         h.move(at(h, "gateQuestion"));
         h.move(target);
         h.up(target);
     }},
    {"cancelled by the system",
     [](GameHost& h, engine::Vec2 target, engine::Vec2) {
         h.down(target);
         h.engine().touch(engine::Touch(0, engine::TouchPhase::Cancelled));
         h.frame();
     }},
    {"the same finger going down again elsewhere, twice",
     [](GameHost& h, engine::Vec2 target, engine::Vec2 elsewhere) {
         h.down(target);
         h.down(elsewhere);
         h.down({5, 5});
     }},
    {"lifted at no point",
     [](GameHost& h, engine::Vec2 target, engine::Vec2) {
         h.down(target);
         h.engine().touch(engine::Touch(0, engine::TouchPhase::Ended,
                                        {std::numeric_limits<float>::quiet_NaN(), target.y}));
         h.frame();
     }},
    {"lifted at an infinite point",
     [](GameHost& h, engine::Vec2 target, engine::Vec2) {
         h.down(target);
         h.engine().touch(engine::Touch(0, engine::TouchPhase::Ended,
                                        {target.x, std::numeric_limits<float>::infinity()}));
         h.frame();
     }},
    {"pushed out by one finger more than the engine keeps",
     [](GameHost& h, engine::Vec2 target, engine::Vec2) {
         h.down(target, 1);
         const int fingers = static_cast<int>(engine::InputQueue::kMaxFingers);
         for (int f = 2; f <= fingers + 1; ++f)
             h.engine().touch(engine::Touch(f, engine::TouchPhase::Began, {5, 5}));
         h.frame();
         EXPECT_TRUE(h.logged("oldest touches cancelled"));
         for (int f = 2; f <= fingers + 1; ++f)
             h.engine().touch(engine::Touch(f, engine::TouchPhase::Ended, {5, 5}));
         h.frame();
     }},
    {"a second finger tapping it while the first holds another key",
     [](GameHost& h, engine::Vec2 target, engine::Vec2 elsewhere) {
         h.down(elsewhere, 1);
         h.tap(target, 2);
         h.engine().touch(engine::Touch(1, engine::TouchPhase::Cancelled));
         h.frame();
     }},
};

TEST(ParentalGate, NoTouchButADownAndUpOnOneButtonCountsNorDoesATouchTheSystemTookAway) {
    // On the first right key (which would type it), on a wrong key (which would fail the gate)
    // and on the close cross (which would close it).
    enum class Target { RightKey, WrongKey, Close };
    for (const NoTap& c : kNoTaps) {
        for (Target target : {Target::RightKey, Target::WrongKey, Target::Close}) {
            SCOPED_TRACE(std::string(c.what) + " on " +
                         (target == Target::RightKey   ? "the right key"
                          : target == Target::WrongKey ? "a wrong key"
                                                       : "the close cross"));
            Menu m;
            Steps steps(m.host);
            m.host.tapNode("moreGamesItem");
            ParentalGate* gate = openGate(m.host);
            ASSERT_NE(gate, nullptr);
            const int right = gate->answer[0];
            const int wrong = otherThan(right);
            const engine::Vec2 aim = target == Target::RightKey   ? keyAt(m.host, right)
                                     : target == Target::WrongKey ? keyAt(m.host, wrong)
                                                                  : at(m.host, "gateCloseButton");
            const engine::Vec2 elsewhere = keyAt(m.host, otherThan(wrong));
            c.act(m.host, aim, elsewhere);
            EXPECT_EQ(openGate(m.host), gate);
            EXPECT_EQ(gate->typed, "");
            EXPECT_EQ(gate->gateDigit[0]->text(), "");
            EXPECT_EQ(steps.taken(), std::vector<std::string>{});
            EXPECT_EQ(m.host.logCount("parental gate:"), 0u);
            // Every key is up again, and the gate still answers real taps.
            for (int d = 0; d < ParentalGate::kKeys; ++d)
                EXPECT_EQ(gate->gateKey[d]->imageName(), game::withNumber("gate_key_%d.png", d));
            typeAnswer(m.host, *gate);
            EXPECT_EQ(m.host.bridge().count("calMoreGame"), 1u);
        }
    }
}

TEST(ParentalGate, APassNeedsSeparateTapsEachDownAndUpOnItsKey) {
    Menu m;
    m.host.tapNode("moreGamesItem");
    ParentalGate* gate = openGate(m.host);
    ASSERT_NE(gate, nullptr);
    const auto answer = gate->answer;
    // Two fingers on the two right keys at once: the second presses nothing.
    m.host.down(keyAt(m.host, answer[0]), 1);
    m.host.down(keyAt(m.host, answer[1]), 2);
    m.host.up(keyAt(m.host, answer[0]), 1);
    m.host.up(keyAt(m.host, answer[1]), 2);
    EXPECT_EQ(gate->typed, std::to_string(answer[0]));
    EXPECT_EQ(openGate(m.host), gate);
    // The second right key held down answers nothing until it is let go.
    m.host.down(keyAt(m.host, answer[1]));
    m.host.advance(5);
    EXPECT_EQ(openGate(m.host), gate);
    EXPECT_EQ(m.host.bridge().count("calMoreGame"), 0u);
    m.host.up(keyAt(m.host, answer[1]));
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
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 25u);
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

// --- the pause after wrong answers ----------------------------------------------------------

// Answers given at the menu's ways out, one opening each.
enum class Try { Wrong, Right, Cross, Back };
void answer(Menu& m, Try how, const char* item = "privacyPolicyItem") {
    ASSERT_TRUE(m.host.tapNode(item));
    ParentalGate* gate = openGate(m.host);
    ASSERT_NE(gate, nullptr) << item;
    switch (how) {
        case Try::Wrong:
            m.host.tapNode(key(otherThan(gate->answer[0])));
            break;
        case Try::Right:
            typeAnswer(m.host, *gate);
            break;
        case Try::Cross:
            m.host.tapNode("gateCloseButton");
            break;
        case Try::Back:
            m.host.back();
            break;
    }
    ASSERT_EQ(openGate(m.host), nullptr);
}

TEST(ParentalGate, TheSecondWrongAnswerInARowShutsTheWaysOutForTenSeconds) {
    struct Case {
        const char* what;
        std::vector<Try> tries;
        bool locks;
    };
    const Case cases[] = {
        {"two wrong answers", {Try::Wrong, Try::Wrong}, true},
        {"a close between them", {Try::Wrong, Try::Cross, Try::Back, Try::Wrong}, true},
        {"a right answer between them", {Try::Wrong, Try::Right, Try::Wrong}, false},
        {"one wrong answer after a right one", {Try::Right, Try::Wrong}, false},
        {"closes only", {Try::Cross, Try::Back, Try::Cross}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu m;
        for (Try t : c.tries)
            answer(m, t);
        EXPECT_EQ(m.host.logCount("parental gate: locked"), c.locks ? 1u : 0u);
        if (!c.locks) {
            ASSERT_TRUE(m.host.tapNode("rateUsItem"));
            EXPECT_NE(openGate(m.host), nullptr);
            continue;
        }
        // The line comes with the failure that starts the pause.
        const std::vector<std::string>& logs = m.host.logs();
        const auto failed = std::find(logs.rbegin(), logs.rend(), "parental gate: failed");
        ASSERT_NE(failed, logs.rend());
        ASSERT_NE(failed, logs.rbegin());
        EXPECT_EQ(*std::prev(failed), "parental gate: locked");
        const double lockedAt = m.host.now();
        // Every way out is shut: no gate, nothing sent or played, one line a tap.
        const size_t sent = m.host.bridge().sent.size();
        const size_t sounds = m.host.audio().calls.size();
        for (const WayOut& w : kMenuWaysOut) {
            ASSERT_TRUE(m.host.tapNode(w.item));
            EXPECT_EQ(openGate(m.host), nullptr) << w.item;
        }
        EXPECT_EQ(m.host.bridge().sent.size(), sent);
        EXPECT_EQ(m.host.audio().calls.size(), sounds);
        EXPECT_EQ(m.host.logCount("parental gate: the ways out stay shut for another "), 3u);
        // Until ten seconds of game time have passed.
        m.host.advanceTo(lockedAt + game::GateSetting::kLockSeconds - 0.1);
        ASSERT_TRUE(m.host.tapNode("moreGamesItem"));
        EXPECT_EQ(openGate(m.host), nullptr);
        EXPECT_TRUE(m.host.logged("shut for another 1 s"));
        m.host.advanceTo(lockedAt + game::GateSetting::kLockSeconds);
        // Then the gate asks again, and the count of wrong answers starts over: one more is
        // no pause, the next is.
        answer(m, Try::Wrong, "moreGamesItem");
        EXPECT_EQ(m.host.logCount("parental gate: locked"), 1u);
        answer(m, Try::Wrong, "rateUsItem");
        EXPECT_EQ(m.host.logCount("parental gate: locked"), 2u);
        EXPECT_EQ(m.host.bridge().sent.size(), sent);
    }
}

TEST(ParentalGate, APauseStartsNoMatterWhichWayOutWasAskedAndEndsWithTheRun) {
    {
        Menu m;
        answer(m, Try::Wrong, "moreGamesItem");
        answer(m, Try::Wrong, "rateUsItem");
        m.host.tapNode("privacyPolicyItem");
        EXPECT_EQ(openGate(m.host), nullptr);
        EXPECT_EQ(m.host.bridge().count("calPrivatePolicy"), 0u);
    }
    // A new game on a new clock starts with the ways out open.
    Menu next;
    next.host.tapNode("privacyPolicyItem");
    EXPECT_NE(openGate(next.host), nullptr);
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
        app()->callToScene(host.engine());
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
            typeAnswer(p.host, *gate);
            EXPECT_EQ(steps.taken(),
                      std::vector<std::string>{
                          "send openCrossPromoteApp {appURL=https://store.test/vet}"});
            // Then the report (no server here) and the pop-up gone at once.
            EXPECT_TRUE(p.host.logged("no promotion server is set"));
            EXPECT_EQ(p.popup(), nullptr);
        } else {
            p.host.tapNode(key(otherThan(gate->answer[0])));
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
    p.app()->callToScene(p.host.engine());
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
    typeAnswer(m.host, *upper);
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_EQ(m.host.logCount("parental gate: passed"), 1u);
    EXPECT_EQ(m.host.logCount("the screen that asked is gone; nothing is sent"), 1u);
    EXPECT_EQ(openGate(m.host), lower);
    typeAnswer(m.host, *lower);
    EXPECT_EQ(left, std::vector<std::string>{"menu"});
    EXPECT_EQ(openGate(m.host), nullptr);
}

// The pause shuts the gates still open beneath too: they could otherwise go on being guessed.
TEST(ParentalGate, ThePauseClosesEveryGateStillOpen) {
    Menu m;
    std::vector<std::string> left;
    answer(m, Try::Wrong);
    ParentalGate::guard(m.menu(), [&] { left.push_back("lower"); });
    ParentalGate::guard(m.menu(), [&] { left.push_back("upper"); });
    ASSERT_EQ(gatesOpen(m.host), 2u);
    m.host.tapNode(key(otherThan(openGate(m.host)->answer[0])));
    EXPECT_EQ(m.host.logCount("parental gate: locked"), 1u);
    EXPECT_EQ(gatesOpen(m.host), 0u);
    EXPECT_EQ(m.host.logCount("parental gate: closed"), 1u);
    EXPECT_EQ(left, std::vector<std::string>{});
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
        host.move(centreOf(view().mouthCollider()));
        host.up(centreOf(view().mouthCollider()));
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
        EXPECT_TRUE(t.view().nextPatientButton()->isRunningAnyAction());
        t.host.tapNode("nextPatientButton");
        t.host.tapNode("settingsButton");
        t.host.advance(1.5);
        EXPECT_EQ(t.host.sceneEvents("replace").size(), replaced);
        EXPECT_EQ(t.host.messages().back(), "startFlurry");
        EXPECT_EQ(openGate(t.host), gate);
        const auto sent = t.host.bridge().sent.size();
        if (right) {
            typeAnswer(t.host, *gate);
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

// --- the board on every window ------------------------------------------------------------------

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

TEST(ParentalGate, TheBoardFitsEveryWindowWithEveryButtonWholeAndTappable) {
    for (const engine::Size window : kDeviceWindows) {
        SCOPED_TRACE(windowName(window));
        Menu m(window);
        m.host.tapNode("moreGamesItem");
        ParentalGate* gate = openGate(m.host);
        ASSERT_NE(gate, nullptr);
        const engine::Rect board = worldBox(gate->gateBoard);
        EXPECT_LE(board.size.width, 0.96f * window.width + 0.5f);
        EXPECT_TRUE(insideWindow(board, window));
        std::vector<engine::Rect> buttons;
        for (engine::Sprite* k : gate->gateKey)
            buttons.push_back(worldBox(k));
        buttons.push_back(worldBox(gate->gateCloseButton));
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(insideWindow(buttons[i], window)) << i;
            EXPECT_GE(std::min(buttons[i].size.width, buttons[i].size.height), 44.0f) << i;
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(buttons[i], buttons[j])) << i << " and " << j;
        }
        // Words a grown-up reads without leaning in.
        const float scale = gate->gateBoard->scale() * gate->gateQuestion->scale();
        EXPECT_GE(gate->gateQuestion->style().size * scale, 12.0f);
        // On windows it is not too wide for, the board keeps the scale of the game's pictures.
        if (window.width == 768) {
            EXPECT_FLOAT_EQ(gate->gateBoard->scale(), (768.0f / 728 + 1) / 2);
        }
        // Each key types its digit where a finger lands on it.
        typeAnswer(m.host, *gate);
        EXPECT_EQ(m.host.bridge().count("calMoreGame"), 1u);
    }
}

// --- the question and the odds ------------------------------------------------------------------

TEST(GateQuestion, AsksForANumberFromTwentyOneToNinetyNineInWordsEachAsOftenAsAnother) {
    engine::SeededRandom source(2024);
    std::map<int, int> asked;
    constexpr int kDraws = 79000;
    for (int i = 0; i < kDraws; ++i) {
        const GateQuestion q = GateQuestion::draw(source);
        ASSERT_GE(q.number, 21);
        ASSERT_LE(q.number, 99);
        ASSERT_EQ(q.answer, (std::array<int, 2>{q.number / 10, q.number % 10}));
        ASSERT_EQ(q.text, "Type " + GateQuestion::numberWord(q.number));
        ++asked[q.number];
    }
    EXPECT_EQ(asked.size(), 79u);
    for (const auto& [number, count] : asked) {
        EXPECT_GT(count, 1000 * 0.85) << number;
        EXPECT_LT(count, 1000 * 1.15) << number;
    }
}

TEST(GateQuestion, NumbersInWords) {
    const std::pair<int, const char*> cases[] = {{47, "forty-seven"},
                                                 {21, "twenty-one"},
                                                 {30, "thirty"},
                                                 {99, "ninety-nine"},
                                                 {80, "eighty"},
                                                 {58, "fifty-eight"},
                                                 {13, "thirteen"},
                                                 {1, "one"},
                                                 {0, ""},
                                                 {100, ""},
                                                 {-3, ""}};
    for (const auto& [n, word] : cases)
        EXPECT_EQ(GateQuestion::numberWord(n), word) << n;
    EXPECT_EQ(GateQuestion::ask(47), "Type forty-seven");
}

TEST(GateQuestion, EveryKeyHasItsPictures) {
    GameHost host;
    for (int d = 0; d < ParentalGate::kKeys; ++d)
        for (const char* pattern : {"gate_key_%d.png", "gate_key_%d_hover.png"}) {
            const std::string file = game::withNumber(pattern, d);
            EXPECT_TRUE(std::filesystem::is_regular_file(host.paths().assets + file)) << file;
        }
}

// A child tapping random points over the whole board (keys, the gaps between them, the close
// cross) until the gate closes, opening after opening, through the menu's more games. A key is
// 136 x 100 and the cross 120 x 120 on the board's picture, so a tap that lands on either lands on
// a given key 13600 times in 150400; the first digit and then the second must each be that lucky:
// about 1 pass in 122 openings. Measured over 20,000 openings: on 2,000 the count of passes
// (about 16) spreads by 4 either way, which is as much as the bound leaves; on 20,000 by 13 out
// of 164, so the measurement, not the luck of the seed, decides.
TEST(ParentalGate, RandomTapsOverTheBoardPassAtMostOneOpeningInAHundred) {
    Menu m;
    std::mt19937 child(7);
    constexpr int kOpenings = 20000;
    int openings = 0, passed = 0, failed = 0, closed = 0;
    while (openings < kOpenings) {
        m.host.tapNode("moreGamesItem");
        ParentalGate* gate = openGate(m.host);
        if (!gate) {
            m.host.advance(1.0);  // shut after two wrong answers: the child tries again later
            continue;
        }
        ++openings;
        const engine::Rect board = worldBox(gate->gateBoard);
        std::uniform_real_distribution<float> x(board.origin.x, board.origin.x + board.size.width);
        std::uniform_real_distribution<float> y(board.origin.y, board.origin.y + board.size.height);
        const size_t before = m.host.logs().size();
        for (int taps = 0; openGate(m.host) == gate; ++taps) {
            ASSERT_LT(taps, 1000);
            m.host.tap({x(child), y(child)});
        }
        const std::vector<std::string>& logs = m.host.logs();
        passed += std::count(logs.begin() + before, logs.end(), "parental gate: passed");
        failed += std::count(logs.begin() + before, logs.end(), "parental gate: failed");
        closed += std::count(logs.begin() + before, logs.end(), "parental gate: closed");
    }
    RecordProperty("passes", passed);
    RecordProperty("failures", failed);
    RecordProperty("closes", closed);
    EXPECT_EQ(passed + failed + closed, kOpenings);
    EXPECT_EQ(static_cast<int>(m.host.bridge().count("calMoreGame")), passed);
    EXPECT_LE(passed, kOpenings / 100);
    // The pause came after every second failure in a row.
    EXPECT_GT(m.host.logCount("parental gate: locked"), static_cast<size_t>(failed) / 4);
}

}  // namespace
}  // namespace gametest
