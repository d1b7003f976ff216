#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <thread>

#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::Touch;
using P = engine::TouchPhase;

const char* phaseName(engine::TouchPhase phase) {
    switch (phase) {
        case P::Began:
            return "began";
        case P::Moved:
            return "moved";
        case P::Ended:
            return "ended";
        case P::Cancelled:
            return "cancelled";
    }
    return "?";
}

// Records the touches it receives by their phase ("began", "cancelled", ...).
class RecLayer : public engine::Layer {
  public:
    std::vector<std::string> events;
    std::vector<Touch> touches;
    std::function<void(const char*)> onEvent;
    void onTouch(const Touch& t) override {
        const char* what = phaseName(t.phase);
        events.push_back(what);
        touches.push_back(t);
        if (onEvent) onEvent(what);
    }
};

class TouchTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto* scene = engine::Scene::create();
        layer = engine::make<RecLayer>();
        layer->setTouchEnabled(true);
        scene->addChild(layer);
        menu = engine::Menu::create();
        item = engine::MenuItem::create(
            ctx(), asset("button80x40.png"), asset("button80x40-hover.png"),
            [this](engine::MenuItem* sender) { senders.push_back(sender); });
        item->setPosition(200, 200);  // covers (160..240, 180..220)
        item->setName("item");
        menu->addItem(item);
        layer->addChild(menu, 10);
        host().run(scene);
    }
    RecLayer* layer = nullptr;
    engine::Menu* menu = nullptr;
    engine::MenuItem* item = nullptr;
    std::vector<engine::MenuItem*> senders;
};

TEST_F(TouchTest, AMenuItemClaimsATouchThatBeginsOnItAndLayersGetTheRest) {
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->contentSize(), (engine::Size{80, 40}));
    host().tapNode("item");
    EXPECT_EQ(senders, (std::vector<engine::MenuItem*>{item}));
    EXPECT_TRUE(layer->events.empty());

    host().tap({300, 300});
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "ended"}));

    // Edges count as on the item; just outside does not.
    host().tap({160, 180});
    EXPECT_EQ(senders.size(), 2u);
    host().tap({159, 200});
    EXPECT_EQ(senders.size(), 2u);
}

// Receivers are known by what they do, not by their class: a node of its own kind that claims
// touches is asked among the menus, top-most first, before any layer.
class Claimer : public engine::Node, public engine::TouchReceiver {
  public:
    bool claim = true;
    std::vector<std::string> events;
    engine::TouchReceiver* touchReceiver() override { return this; }
    Role touchRole() const override { return Role::Claims; }
    bool takesTouches() const override { return isRunning(); }
    bool stillTakes(uint32_t) const override { return isRunning(); }
    bool touch(const Touch& t) override {
        events.push_back(phaseName(t.phase));
        return claim;
    }
};

TEST_F(TouchTest, AnyClaimingReceiverIsAskedAmongTheMenusTopMostFirst) {
    auto* claimer = engine::make<Claimer>();
    layer->addChild(claimer, 20);  // above the menu (z 10)
    host().tapNode("item");
    EXPECT_EQ(claimer->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(layer->events.empty());

    claimer->claim = false;  // asked first, it declines: the menu's item fires
    claimer->events.clear();
    host().tapNode("item");
    EXPECT_EQ(claimer->events, (std::vector<std::string>{"began"}));
    EXPECT_EQ(senders.size(), 1u);

    claimer->claim = true;  // below the menu, it is asked only for what the menu leaves
    claimer->setZOrder(5);
    claimer->events.clear();
    host().tapNode("item");
    EXPECT_TRUE(claimer->events.empty());
    EXPECT_EQ(senders.size(), 2u);
    host().tap({300, 300});
    EXPECT_EQ(claimer->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_TRUE(layer->events.empty()) << "a claimed touch reaches no layer";
}

// A button parked off screen (sliding in later) cannot be pressed: no finger lands there.
TEST_F(TouchTest, TouchesThatBeginOutsideTheWindowReachNothing) {
    const engine::Size w = host().window();
    struct Case {
        engine::Vec2 where;
        bool inside;
    };
    const Case cases[] = {
        {{200, -100}, false},
        {{-1, 500}, false},
        {{w.width + 1, 500}, false},
        {{300, w.height + 0.5f}, false},
        {{0, 0}, true},
        {{w.width, w.height}, true},
    };
    for (const Case& c : cases) {
        layer->events.clear();
        item->setPosition(c.where);
        host().tap(c.where);
        EXPECT_EQ(senders.size(), c.inside ? 1u : 0u) << c.where.x << "," << c.where.y;
        EXPECT_TRUE(layer->events.empty()) << c.where.x << "," << c.where.y;
        senders.clear();
    }
}

TEST_F(TouchTest, SelectedImageShowsWhileTheFingerIsOnTheItem) {
    host().down({200, 200});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->selectedImage()->visible());
    EXPECT_FALSE(item->normalImage()->visible());
    host().move({400, 400});  // off the item: normal image again, no callback at the end
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->visible());
    host().move({210, 210});
    EXPECT_TRUE(item->isSelected());
    host().move({500, 500});
    host().up({500, 500});
    EXPECT_TRUE(senders.empty());
    EXPECT_TRUE(layer->events.empty());  // the menu kept the touch it claimed
}

TEST_F(TouchTest, HiddenDisabledOrStoppedMenusDoNotClaim) {
    struct Case {
        const char* what;
        std::function<void()> set, reset;
    };
    const std::vector<Case> cases = {
        {"item hidden", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
        {"item disabled", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
        {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
        {"ancestor hidden", [&] { layer->setVisible(false); }, [&] { layer->setVisible(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer->events.clear();
        c.set();
        host().tap({200, 200});
        EXPECT_TRUE(senders.empty());
        // Layers take touches whether or not they are visible.
        EXPECT_EQ(layer->events.size(), 2u);
        c.reset();
    }
    host().tap({200, 200});
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(TouchTest, TheTopMostMenuClaimsFirst) {
    auto* upperMenu = engine::Menu::create();
    std::vector<std::string> got;
    auto* over = engine::MenuItem::create(ctx(), asset("button80x40.png"), "",
                                          [&](engine::MenuItem*) { got.push_back("over"); });
    over->setPosition(220, 200);
    upperMenu->addItem(over);
    layer->addChild(upperMenu, 20);
    host().tap({230, 200});
    EXPECT_EQ(got, (std::vector<std::string>{"over"}));
    EXPECT_TRUE(senders.empty());
    host().tap({170, 200});  // only the lower item is there
    EXPECT_EQ(senders.size(), 1u);
}

TEST_F(TouchTest, EveryTouchEnabledLayerGetsTheTouchTopMostFirst) {
    auto* upper = engine::make<RecLayer>();
    upper->setTouchEnabled(true);
    auto* off = engine::make<RecLayer>();  // never enabled
    host().scene()->addChild(upper, 3);
    host().scene()->addChild(off, 4);
    std::vector<std::string> order;
    upper->onEvent = [&](const char* e) { order.push_back(std::string("upper ") + e); };
    layer->onEvent = [&](const char* e) { order.push_back(std::string("lower ") + e); };
    host().down({10, 10});
    host().move({20, 30});
    host().up({25, 35});
    EXPECT_EQ(order, (std::vector<std::string>{"upper began", "lower began", "upper moved",
                                               "lower moved", "upper ended", "lower ended"}));
    EXPECT_TRUE(off->events.empty());
    const Touch& moved = layer->touches[1];
    EXPECT_EQ(moved.location, (Vec2{20, 30}));
    EXPECT_EQ(moved.previous, (Vec2{10, 10}));
    EXPECT_EQ(moved.startLocation, (Vec2{10, 10}));
    EXPECT_EQ(layer->touches[2].location, (Vec2{25, 35}));
}

TEST_F(TouchTest, ALayerThatDisablesTouchMidTouchGetsNoMoreOfIt) {
    layer->onEvent = [&](const char* e) {
        if (std::string(e) == "moved") layer->setTouchEnabled(false);
    };
    host().down({10, 10});
    host().move({11, 11});
    layer->onEvent = nullptr;
    layer->setTouchEnabled(true);  // re-enabling does not bring the touch back
    host().move({12, 12});
    host().up({12, 12});
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "moved"}));
    host().tap({50, 50});  // a new touch does arrive
    EXPECT_EQ(layer->events.size(), 4u);
}

TEST_F(TouchTest, TwoFingersAreRoutedApart) {
    host().down({200, 200}, 1);  // on the item
    host().down({400, 400}, 2);  // on the layer
    host().move({410, 410}, 2);
    host().up({200, 200}, 1);
    host().up({410, 410}, 2);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "moved", "ended"}));
    for (const Touch& t : layer->touches)
        EXPECT_EQ(t.id, 2);
}

// A layer that also counts the back key.
class BackLayer : public RecLayer {
  public:
    int backs = 0;
    void backKeyPressed() override { ++backs; }
};

// A modal overlay (a grown-ups' gate) takes every new touch and the back key; the menus and
// layers beneath get none until it goes, and a finger already down beneath keeps its touch.
TEST_F(TouchTest, AModalLayerTakesEveryNewTouchAndTheBackKeyWhileItRuns) {
    auto* below = engine::make<BackLayer>();
    below->setBackKeyEnabled(true);
    host().scene()->addChild(below, 1);
    host().down({400, 400}, 1);  // under way beneath when the overlay opens

    auto* modal = engine::make<BackLayer>();
    modal->setTouchEnabled(true);
    modal->setBackKeyEnabled(true);
    modal->setModal(true);
    host().scene()->addChild(modal, 5);
    std::vector<std::string> inside;
    auto* own = engine::Menu::create();
    auto* ownItem = engine::MenuItem::create(ctx(), asset("button80x40.png"), "",
                                             [&](engine::MenuItem*) { inside.push_back("own"); });
    ownItem->setPosition(500, 500);
    own->addItem(ownItem);
    modal->addChild(own);

    host().tap({200, 200});  // on the item beneath
    host().down({300, 300}, 2);
    host().down({310, 310}, 3);  // a second new finger: still the overlay's
    host().up({300, 300}, 2);
    host().up({310, 310}, 3);
    host().tap({500, 500});  // the overlay's own menu claims first, as anywhere
    host().back();
    host().move({410, 410}, 1);
    host().up({410, 410}, 1);

    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(inside, (std::vector<std::string>{"own"}));
    EXPECT_EQ(modal->events.size(), 6u);  // three fingers' began and ended
    EXPECT_EQ(modal->backs, 1);
    EXPECT_EQ(below->backs, 0);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began", "moved", "ended"}));
    for (const Touch& t : layer->touches)
        EXPECT_EQ(t.id, 1);

    // A modal layer that is hidden still holds the input; one that is gone lets it through.
    modal->setVisible(false);
    host().tap({200, 200});
    EXPECT_TRUE(senders.empty());
    modal->removeFromParent();
    host().tap({200, 200});
    host().back();
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_EQ(below->backs, 1);
}

TEST_F(TouchTest, NoTouchesReachTheIncomingSceneUntilTheFadeEnds) {
    host().down({10, 10});  // a touch under way on the outgoing scene
    // Made after that frame: objects nobody owns are released when a frame ends.
    auto* scene = engine::Scene::create();
    auto* next = engine::make<RecLayer>();
    next->setTouchEnabled(true);
    scene->addChild(next);
    host().engine().replaceScene(scene, {0.5, {}});
    host().move({20, 20});
    host().up({20, 20});
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began"}));  // it stopped at the call
    host().tap({30, 30});
    EXPECT_TRUE(next->events.empty());
    host().advance(0.5);
    host().tap({30, 30});
    EXPECT_EQ(next->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TouchTest, CallbacksAndHandlersMayRemoveTheirMenuOrScene) {
    item->setCallback([&](engine::MenuItem* sender) {
        senders.push_back(sender);
        engine::Stage* stage = sender->stage();
        sender->parent()->removeFromParent();  // the whole menu, item included
        stage->replaceScene(engine::Scene::create(), {0.2, {}});
    });
    host().tap({200, 200});
    EXPECT_EQ(senders.size(), 1u);
    host().advance(0.3);  // the old scene (with the removed menu) is deleted: clean under ASan

    auto* scene = engine::Scene::create();
    auto* quitter = engine::make<RecLayer>();
    quitter->setTouchEnabled(true);
    quitter->onEvent = [quitter](const char*) { quitter->removeFromParent(); };
    scene->addChild(quitter);
    engine::Ref<RecLayer> watch(quitter);
    host().engine().replaceScene(scene);
    host().down({1, 1});
    host().move({2, 2});
    host().up({2, 2});
    EXPECT_EQ(quitter->events, (std::vector<std::string>{"began"}));
}

// --- the input queue: from any thread, bounded ------------------------------------------------

using engine::InputQueue;

// What the layer got of each finger, as "began 300,300", "moved 303,300", ...
std::map<int, std::vector<std::string>> byFinger(const RecLayer& layer) {
    std::map<int, std::vector<std::string>> out;
    for (size_t i = 0; i < layer.events.size(); ++i) {
        const Touch& t = layer.touches[i];
        char at[64];
        std::snprintf(at, sizeof at, " %g,%g", t.location.x, t.location.y);
        out[t.id].push_back(layer.events[i] + at);
    }
    return out;
}

// Every finger's touches are whole: began, moves, ended, again; and none is left under way.
void expectWholeTouches(const RecLayer& layer) {
    std::map<int, bool> down;
    for (size_t i = 0; i < layer.events.size(); ++i) {
        const int id = layer.touches[i].id;
        const std::string& what = layer.events[i];
        if (what == "began") {
            EXPECT_FALSE(down[id]) << "finger " << id << " began twice";
            down[id] = true;
        } else {
            EXPECT_TRUE(down[id]) << "finger " << id << " " << what << " without its began";
            if (what == "ended") down[id] = false;
        }
    }
    for (const auto& [id, under] : down)
        EXPECT_FALSE(under) << "finger " << id << " never ended";
}

TEST_F(TouchTest, AFingersConsecutiveMovesMergeIntoItsLastPosition) {
    engine::Engine& e = host().engine();
    e.touch({1, P::Began, {300, 300}});
    e.touch({1, P::Moved, {301, 300}});
    e.touch({1, P::Moved, {302, 300}});  // replaces the move before
    e.touch({2, P::Began, {400, 400}});
    e.touch({1, P::Moved, {303, 300}});  // another finger between: still finger 1's last move
    e.touch({2, P::Moved, {401, 400}});
    e.touch({1, P::Ended, {304, 300}});
    e.touch({1, P::Began, {305, 300}});
    e.touch({1, P::Moved, {306, 300}});  // a new touch of the finger: a move of its own
    e.backKey();
    e.touch({1, P::Moved, {307, 300}});  // the back key is no finger's
    EXPECT_EQ(e.queuedInput(), 8u);
    host().frame();
    EXPECT_EQ(e.queuedInput(), 0u);
    const auto got = byFinger(*layer);
    EXPECT_EQ(got.at(1),
              (std::vector<std::string>{"began 300,300", "moved 303,300", "ended 304,300",
                                        "began 305,300", "moved 307,300"}));
    EXPECT_EQ(got.at(2), (std::vector<std::string>{"began 400,400", "moved 401,400"}));
}

TEST_F(TouchTest, AFloodOfMovesFromManyThreadsHoldsOneMovePerFinger) {
    engine::Engine& e = host().engine();
    constexpr int kFingers = 8, kMoves = 20000;
    auto x = [](int finger) { return 300.0f + 40.0f * finger; };
    std::vector<std::thread> threads;
    for (int f = 0; f < kFingers; ++f) {
        threads.emplace_back([&, f] {
            e.touch({f, P::Began, {x(f), 300}});
            for (int i = 1; i <= kMoves; ++i)
                e.touch({f, P::Moved, {x(f), 300 + i * 0.015625f}});  // exact in a float
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(e.queuedInput(), 2u * kFingers);  // a begin and one move each
    host().frame();
    const auto got = byFinger(*layer);
    ASSERT_EQ(got.size(), static_cast<size_t>(kFingers));
    for (int f = 0; f < kFingers; ++f) {
        char began[32], moved[32];
        std::snprintf(began, sizeof began, "began %g,300", x(f));
        std::snprintf(moved, sizeof moved, "moved %g,%g", x(f), 300 + kMoves * 0.015625f);
        EXPECT_EQ(got.at(f), (std::vector<std::string>{began, moved})) << "finger " << f;
    }
}

// Hosts that push taps and moves faster than frames take them: the queue stays bounded while
// frames run, and whatever gets in makes whole touches.
TEST_F(TouchTest, EndlessTapsFromManyThreadsStayBoundedAndWhole) {
    engine::Engine& e = host().engine();
    constexpr int kFingers = 6, kTaps = 3000;
    std::atomic<int> running{kFingers};
    std::vector<std::thread> threads;
    for (int f = 0; f < kFingers; ++f) {
        threads.emplace_back([&, f] {
            const engine::Vec2 p{300.0f + 40.0f * f, 400};
            for (int i = 0; i < kTaps; ++i) {
                e.touch({f, P::Began, p});
                e.touch({f, P::Moved, p + engine::Vec2{1, 1}});
                e.touch({f, P::Moved, p + engine::Vec2{2, 2}});
                e.touch({f, P::Ended, p + engine::Vec2{2, 2}});
            }
            --running;
        });
    }
    size_t longest = 0;
    while (running > 0) {
        longest = std::max(longest, e.queuedInput());
        host().frame();
    }
    for (auto& t : threads)
        t.join();
    longest = std::max(longest, e.queuedInput());
    host().frame();
    EXPECT_LE(longest, InputQueue::kMaxLength);
    EXPECT_EQ(e.queuedInput(), 0u);
    expectWholeTouches(*layer);
    // Every touch that began ended where its finger lifted.
    for (size_t i = 0; i < layer->events.size(); ++i) {
        if (layer->events[i] != "ended") continue;
        const Touch& t = layer->touches[i];
        EXPECT_EQ(t.location, (engine::Vec2{302.0f + 40.0f * t.id, 402}));
    }
}

TEST_F(TouchTest, AFullQueueDropsTheNewestWithOneLogLinePerBurst) {
    engine::Engine& e = host().engine();
    auto taps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            e.touch({1, P::Began, {300, 300}});
            e.touch({1, P::Ended, {300, 300}});
        }
    };
    auto floodLines = [&] {
        return std::count_if(host().logs().begin(), host().logs().end(), [](const std::string& l) {
            return l.find("input flood") != std::string::npos;
        });
    };
    taps(1000);
    EXPECT_EQ(e.queuedInput(), InputQueue::kCapacity);
    host().frame();
    // Begins stop where the queue is full; each begin that got in has its end.
    const auto got = byFinger(*layer);
    EXPECT_EQ(got.at(1).size(), InputQueue::kCapacity);
    expectWholeTouches(*layer);
    EXPECT_EQ(floodLines(), 1);
    EXPECT_TRUE(host().logged("872 events dropped")) << host().logs().back();

    taps(1000);  // the flood goes on over the next frames: no more lines
    host().frame();
    for (int i = 0; i < 300; ++i)
        e.backKey();
    EXPECT_EQ(e.queuedInput(), InputQueue::kCapacity);
    host().frame();
    EXPECT_EQ(floodLines(), 1);
    host().frame();  // a frame without drops ends the burst
    taps(1000);
    host().frame();
    EXPECT_EQ(floodLines(), 2);
}

TEST_F(TouchTest, MoreFingersThanAHandCancelTheOldestTouch) {
    engine::Engine& e = host().engine();
    const int n = static_cast<int>(InputQueue::kMaxFingers);
    for (int f = 0; f <= n; ++f)
        e.touch({f, P::Began, {300.0f + f, 400}});
    // Finger 0 is no longer down: nothing to move.
    e.touch({0, P::Moved, {500, 500}});
    e.touch({n, P::Moved, {510, 510}});
    e.touch({0, P::Ended, {500, 500}});
    EXPECT_EQ(e.queuedInput(), static_cast<size_t>(n + 3));  // n+1 begins, a cancel, a move
    host().frame();
    const auto got = byFinger(*layer);
    EXPECT_EQ(got.at(0), (std::vector<std::string>{"began 300,400", "cancelled 300,400"}));
    EXPECT_EQ(got.at(n).back(), "moved 510,510");
    EXPECT_TRUE(host().logged("oldest touches cancelled"));
}

TEST_F(TouchTest, PointsThatAreNotNumbersAreRefusedAndFarOnesClamped) {
    engine::Engine& e = host().engine();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Step {
        enum { Began, Moved, Ended } what;
        engine::Vec2 at;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> got;  // by the layer
    };
    const Case cases[] = {
        {"a begin at no number reaches nothing, nor its touch",
         {{Step::Began, {nan, 300}}, {Step::Moved, {310, 310}}, {Step::Ended, {310, 310}}},
         {}},
        {"a move at no number is dropped",
         {{Step::Began, {300, 300}}, {Step::Moved, {inf, 300}}, {Step::Ended, {305, 305}}},
         {"began 300,300", "ended 305,305"}},
        {"an end at no number cancels",
         {{Step::Began, {300, 300}}, {Step::Moved, {302, 302}}, {Step::Ended, {300, nan}}},
         {"began 300,300", "moved 302,302", "cancelled 302,302"}},
        {"far points are clamped",
         {{Step::Began, {300, 300}}, {Step::Moved, {1e30f, -1e30f}}, {Step::Ended, {1e9f, 300}}},
         {"began 300,300", "moved 65536,-65536", "ended 65536,300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->events.clear();
        layer->touches.clear();
        for (const Step& s : c.steps) {
            if (s.what == Step::Began) e.touch({5, P::Began, s.at});
            if (s.what == Step::Moved) e.touch({5, P::Moved, s.at});
            if (s.what == Step::Ended) e.touch({5, P::Ended, s.at});
            host().frame();
        }
        const auto got = byFinger(*layer);
        EXPECT_EQ(got.count(5) ? got.at(5) : std::vector<std::string>{}, c.got);
    }
    // A finger lifted at no number fires no button it was pressing.
    e.touch({6, P::Began, {200, 200}});
    host().frame();
    e.touch({6, P::Ended, {nan, nan}});
    host().frame();
    EXPECT_TRUE(senders.empty());
    host().tap({200, 200}, 6);
    EXPECT_EQ(senders.size(), 1u);
    EXPECT_TRUE(host().logged("touch points refused (not a number)"));
}

// A layer for which a lift is a tap tells a cancel from an end: every way a touch is taken
// away reaches it as cancelled, where the finger was last seen, and never as ended.
TEST_F(TouchTest, ALayerGetsEveryTakenTouchAsACancelWhereItWasLastSeen) {
    engine::Engine& e = host().engine();
    const int fingers = static_cast<int>(InputQueue::kMaxFingers);
    struct Case {
        const char* name;
        std::function<void()> act;  // finger 1 is down at 300,300 and moved to 302,302
        bool beginsAgain = false;
    };
    const Case cases[] = {
        {"the host cancels it",
         [&] {
             e.touch({1, P::Cancelled});
         }},
        {"its finger begins anew",
         [&] {
             e.touch({1, P::Began, {500, 500}});
         },
         true},
        {"it ends at no number",
         [&] {
             e.touch({1, P::Ended, {std::numeric_limits<float>::quiet_NaN(), 302}});
         }},
        {"a finger past the limit pushes it out",
         [&] {
             for (int f = 2; f <= fingers + 1; ++f)
                 e.touch({f, P::Began, {100, 100}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* scene = engine::Scene::create();
        auto* cancelling = engine::make<RecLayer>();
        cancelling->setTouchEnabled(true);
        scene->addChild(cancelling);
        host().run(scene);
        e.touch({1, P::Began, {300, 300}});
        e.touch({1, P::Moved, {302, 302}});
        host().frame();
        c.act();
        host().frame();
        std::vector<std::string> want{"began 300,300", "moved 302,302", "cancelled 302,302"};
        if (c.beginsAgain) want.push_back("began 500,500");
        EXPECT_EQ(byFinger(*cancelling).at(1), want);
        for (int f = 1; f <= fingers + 1; ++f)
            e.touch({f, P::Cancelled});
        host().frame();
    }
}

TEST_F(TouchTest, ViewPixelsAreFlippedByTheViewOnceItExists) {
    engine::Engine& e = host().engine();
    constexpr auto kView = engine::Engine::Origin::TopLeft;
    e.touch({1, P::Began, {300, 100}},
            kView);  // no view yet: nothing to count from
    e.touch({1, P::Ended, {300, 100}}, kView);
    host().frame();
    EXPECT_TRUE(layer->events.empty());
    EXPECT_TRUE(host().logged("before the view exists"));
    e.createView({768, 1000});
    e.touch({1, P::Began, {300, 100}}, kView);
    e.touch({1, P::Moved, {310, 0}}, kView);
    e.touch({1, P::Ended, {310, 1000}}, kView);
    host().frame();
    EXPECT_EQ(byFinger(*layer).at(1),
              (std::vector<std::string>{"began 300,900", "moved 310,1000", "ended 310,0"}));
}

}  // namespace
}  // namespace scenetest
