/*
 * Checks the engine's clock and frame loop, scene replacement with fades, back key routing,
 * application callbacks, language switching and teardown. The host runs frames on request, so each
 * test steps to an exact frame and then looks at counters, callbacks, the draw list or the JSON
 * trace. Frames last 1/60 second unless a test changes the interval, which makes a one-second
 * timer or fade exactly 60 frames. Several tests check the frame before an event as well as the
 * event's own frame, so a shift of one frame is noticed.
 */
#include <cmath>

#include "engine/base/DrawList.h"
#include "engine/scene/Application.h"
#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::Json;
namespace act = engine::act;

// A layer that reports a name chosen at run time as its type and counts its destructions. The
// scene trace shows that name in its "to" field, and the counter reveals when a whole tree is
// released.
class NamedLayer : public engine::Layer {
  public:
    // Shared by all tests in the process, so a test that reads it sets it to 0 first.
    static inline int destroyed = 0;
    ~NamedLayer() override { ++destroyed; }
    // The pointer leads into name_, so it is valid only as long as the layer lives and its name is
    // not changed.
    const char* typeName() const override { return name_.c_str(); }
    // Receives the argument given to engine::make. The name is stored before the base init runs,
    // so typeName() is already right at that point.
    bool init(std::string name) {
        name_ = std::move(name);
        return Layer::init();
    }
    static engine::Scene* scene(const std::string& name) {
        auto* s = engine::Scene::create();
        s->addChild(engine::make<NamedLayer>(name));
        return s;
    }

  private:
    std::string name_;
};

class EngineTest : public SceneTest {};

TEST_F(EngineTest, StoppedLoopRunsNothingAndResumesWithoutATimeJump) {
    engine::Layer* layer = runLayer();
    std::vector<uint64_t> fired;
    // Records the frame number at which the timer fires, so the test can tell exactly when it
    // happened and not just that it did.
    layer->scheduleOnce("t", 1.0, [&] { fired.push_back(host().engine().frameCount()); });
    host().frames(30);
    host().engine().stopLoop();
    EXPECT_FALSE(host().engine().isLoopRunning());
    EXPECT_FALSE(host().frame());
    host().advance(10);  // time passes, no frame runs
    // The frame counter stays at 30 while the clock moves on to 0.5 + 10 = 10.5 seconds. The timer
    // follows frames that were run, so it still has half a second, or 30 frames, to go and fires
    // on frame 60.
    EXPECT_EQ(host().engine().frameCount(), 30u);
    EXPECT_DOUBLE_EQ(host().engine().time(), 10.5);
    EXPECT_TRUE(fired.empty());
    host().engine().startLoop();
    host().frames(29);
    EXPECT_TRUE(fired.empty());  // the timer lost nothing and gained nothing
    host().frame();
    EXPECT_EQ(fired, (std::vector<uint64_t>{60}));

    // At the longer interval one second is only 30 frames, so the second timer fires on frame 60 +
    // 30 = 90. The clock then reads 11 + 1 = 12.
    host().engine().setAnimationInterval(1.0 / 30);
    layer->scheduleOnce("slow", 1.0, [&] { fired.push_back(host().engine().frameCount()); });
    host().advance(1.0);
    EXPECT_EQ(fired.back(), 90u);
    EXPECT_DOUBLE_EQ(host().engine().time(), 12.0);

    auto loops = host().trace("loop");
    ASSERT_EQ(loops.size(), 3u);
    EXPECT_EQ(engine::jsonLine(loops[0]), R"({"t":0.5,"ev":"loop","op":"stop"})");
    EXPECT_EQ(loops[1]["op"].get<std::string>(), "start");
    EXPECT_EQ(engine::jsonLine(loops[2]),
              R"({"t":11,"ev":"loop","op":"interval","value":0.03333333333333333})");
}

// Traces compare times as text: a time reached partly while stopped must print exactly as the
// same number of frames run one by one (3 + 1 + 3 frames of 1/60 s, against 7 frames).
TEST_F(EngineTest, WholeFramesPassedWhileStoppedStayOnTheFrameGrid) {
    engine::Engine& e = host().engine();
    const double interval = e.animationInterval();
    host().frames(3);
    e.stopLoop();
    // Passes exactly one frame's time while the loop is stopped. With 3 frames before and 3 after,
    // the clock must equal 7 * interval to the last printed digit, which adding the steps up in
    // floating point would not guarantee.
    e.passTime(interval);
    e.startLoop();
    host().frames(3);
    EXPECT_EQ(engine::jsonLine(Json(e.time())), engine::jsonLine(Json(7 * interval)));
    e.stopLoop();
    e.passTime(118 * interval);  // 2 s less the 7 frames, as a sum
    EXPECT_EQ(engine::jsonLine(Json(e.time())), engine::jsonLine(Json(125 * interval)));
    // Time that is not whole frames still passes in full.
    e.passTime(0.005);
    // Off the frame grid no exact text is promised, so a small tolerance is used. The same check
    // after the two refused calls shows that they left the clock alone.
    EXPECT_NEAR(e.time(), 125 * interval + 0.005, 1e-12);
    e.passTime(-1);  // refused: time never runs back
    e.passTime(std::nan(""));
    EXPECT_NEAR(e.time(), 125 * interval + 0.005, 1e-12);
}

TEST_F(EngineTest, ReplacedSceneStopsAtOnceAndIsReleasedWhenTheFadeEnds) {
    NamedLayer::destroyed = 0;
    host().run(NamedLayer::scene("HelloWorld"));
    engine::Scene* first = host().scene();
    int oldTicks = 0, newTicks = 0;
    // An interval of 0 means once per frame, so the counter equals the number of frames during
    // which this scene was running.
    first->children()[0]->scheduleEvery("tick", 0, [&] { ++oldTicks; });
    host().frames(2);
    EXPECT_EQ(oldTicks, 2);

    engine::Scene* next = NamedLayer::scene("CharacterSelect");
    next->children()[0]->scheduleEvery("tick", 0, [&] { ++newTicks; });
    host().engine().replaceScene(next, {1.0, {255, 255, 255}});
    EXPECT_FALSE(first->isRunning());  // at the moment of the call
    EXPECT_TRUE(next->isRunning());
    EXPECT_EQ(host().scene(), next);
    EXPECT_TRUE(host().engine().isInTransition());
    // One frame short of the one-second fade. The new scene has ticked 59 times, the old one not
    // at all since the call, and its tree is still alive because the fade has yet to finish.
    host().frames(59);
    EXPECT_EQ(oldTicks, 2);
    EXPECT_EQ(newTicks, 59);
    EXPECT_EQ(NamedLayer::destroyed, 0);
    EXPECT_TRUE(host().trace("scene").back()["op"].get<std::string>() == "replace");
    host().frame();
    EXPECT_FALSE(host().engine().isInTransition());
    EXPECT_EQ(NamedLayer::destroyed, 1);  // the outgoing tree, at the fade's end

    auto scenes = host().trace("scene");
    // Two entries for the first scene and two for the second. A scene run without a transition is
    // entered at time 0 together with its run line, while the replaced one is entered only when
    // the fade ends, 2 + 60 frames in.
    ASSERT_EQ(scenes.size(), 4u);
    EXPECT_EQ(engine::jsonLine(scenes[0]), R"({"t":0,"ev":"scene","op":"run","to":"HelloWorld"})");
    EXPECT_EQ(engine::jsonLine(scenes[1]),
              R"({"t":0,"ev":"scene","op":"entered","to":"HelloWorld"})");
    EXPECT_EQ(engine::jsonLine(scenes[2]),
              R"({"t":0.03333333333333333,"ev":"scene","op":"replace","to":"CharacterSelect",)"
              R"("transition":"fade","duration":1,"color":[255,255,255]})");
    EXPECT_DOUBLE_EQ(scenes[3]["t"].get<double>(), 62.0 / 60);  // the fade's last frame
    EXPECT_EQ(scenes[3]["op"].get<std::string>(), "entered");
    EXPECT_EQ(scenes[3]["to"].get<std::string>(), "CharacterSelect");

    // A cut (no duration): entered at once, the old tree goes at the end of the frame.
    host().engine().replaceScene(engine::Scene::create());
    // A scene without children appears in the trace under its own type name. The entry is there
    // before any frame has run, as a cut has nothing to wait for.
    EXPECT_EQ(host().trace("scene").back()["to"].get<std::string>(), "Scene");
    EXPECT_EQ(host().trace("scene").back()["op"].get<std::string>(), "entered");
    host().frame();
    EXPECT_EQ(NamedLayer::destroyed, 2);
}

TEST_F(EngineTest, FadeDrawsTheOutgoingSceneThenTheIncomingUnderTheColour) {
    engine::Layer* layer = runLayer();
    layer->addChild(engine::Sprite::create(ctx(), asset("box100x50.png")));
    auto* next = engine::Scene::create();
    next->addChild(engine::Sprite::create(ctx(), asset("dot8.png")));
    host().engine().replaceScene(next, {1.0, {0, 0, 0}});
    engine::DrawList list;
    // Checks that the last batch is the fade's cover, one untextured quad reaching the window's
    // top-right corner at 768x1024, and returns its alpha. It reads list by reference, so it sees
    // whatever the latest build left there.
    auto fadeAlpha = [&] {
        const auto& b = list.batches().back();
        EXPECT_EQ(b.texture, nullptr);
        EXPECT_EQ(b.quadCount, 1u);
        const auto& v = list.vertices()[b.firstQuad * 4];
        EXPECT_EQ(list.vertices()[b.firstQuad * 4 + 2].x, 768);
        EXPECT_EQ(list.vertices()[b.firstQuad * 4 + 2].y, 1024);
        return v.a;
    };
    // Fifteen of 60 frames is a quarter of the fade. The colour reaches full strength at the half,
    // so it now stands at 0.5, which is 128 of 255 after rounding.
    host().frames(15);
    host().engine().buildDrawList(list);
    EXPECT_EQ(list.batches().front().texture->name(), asset("box100x50.png"));
    EXPECT_EQ(fadeAlpha(), 128);  // a quarter through: half way to full colour
    // Now 45 frames in, or three quarters. The incoming scene is drawn and the colour is half gone
    // again, hence the same 128 over a different picture.
    host().frames(30);
    host().engine().buildDrawList(list);
    EXPECT_EQ(list.batches().front().texture->name(), asset("dot8.png"));
    EXPECT_EQ(fadeAlpha(), 128);
    host().frames(15);
    host().engine().buildDrawList(list);
    ASSERT_EQ(list.batches().size(), 1u);  // the fade is over
    EXPECT_EQ(list.batches()[0].texture->name(), asset("dot8.png"));
}

TEST_F(EngineTest, BackKeyGoesToBackEnabledLayersOfTheRunningSceneTopMostFirst) {
    struct BackLayer : engine::Layer {
        // Not owned: it points at the test's local vector and must be set before a back key
        // arrives, since the handler uses it without a null check.
        std::vector<std::string>* log = nullptr;
        std::string id;
        void backKeyPressed() override { log->push_back(id); }
    };
    std::vector<std::string> got;
    auto* scene = engine::Scene::create();
    auto* lower = engine::make<BackLayer>();
    auto* upper = engine::make<BackLayer>();
    auto* deaf = engine::make<BackLayer>();
    for (auto [l, id] : {std::pair{lower, "lower"}, {upper, "upper"}, {deaf, "deaf"}}) {
        l->log = &got;
        l->id = id;
    }
    lower->setBackKeyEnabled(true);
    upper->setBackKeyEnabled(true);
    scene->addChild(upper, 5);
    scene->addChild(lower);
    // Has the highest z but never enables the back key, so it must be passed over without stopping
    // the key from reaching the layers below.
    scene->addChild(deaf, 9);
    host().run(scene);
    host().back();
    EXPECT_EQ(got, (std::vector<std::string>{"upper", "lower"}));
    // A layer that replaces the scene from the back key: the rest of the old scene hears nothing.
    got.clear();
    // Only upper is switched off. The layer lower stays enabled in the old scene, so its id would
    // turn up in the log if the key went on after the replacement.
    upper->setBackKeyEnabled(false);
    auto* next = engine::Scene::create();
    auto* incoming = engine::make<BackLayer>();
    incoming->log = &got;
    incoming->id = "incoming";
    incoming->setBackKeyEnabled(true);
    next->addChild(incoming);
    struct Leaver : BackLayer {
        engine::Scene* next = nullptr;
        void backKeyPressed() override {
            BackLayer::backKeyPressed();
            // Replaces the scene from within the handler, while the key is still being handed out.
            // The one-second fade keeps the transition open for the second key press below.
            stage()->replaceScene(next, {1.0, {}});
        }
    };
    auto* leaver = engine::make<Leaver>();
    leaver->log = &got;
    leaver->id = "leaver";
    leaver->next = next;
    leaver->setBackKeyEnabled(true);
    scene->addChild(leaver, 10);
    host().back();
    EXPECT_EQ(got, (std::vector<std::string>{"leaver"}));
    // During the fade the key goes to the incoming scene, which is already the running one; the
    // stopped outgoing scene hears nothing.
    ASSERT_TRUE(host().engine().isInTransition());
    host().back();
    EXPECT_EQ(got, (std::vector<std::string>{"leaver", "incoming"}));
}

TEST_F(EngineTest, EndTracesExitAndStopsFrames) {
    runLayer();
    host().engine().end();
    // Ending twice must count as once: the trace below has to hold a single exit line.
    host().engine().end();
    EXPECT_TRUE(host().engine().hasEnded());
    EXPECT_FALSE(host().frame());
    ASSERT_EQ(host().trace("exit").size(), 1u);
    EXPECT_EQ(engine::jsonLine(host().trace("exit")[0]), R"({"t":0,"ev":"exit"})");
}

TEST_F(EngineTest, ApplicationHandlersAndViewAreCalledThrough) {
    // Notes each callback in order and does the least an application needs to: launch runs a
    // scene, background stops the loop and foreground starts it again.
    struct App : engine::Application {
        std::vector<std::string> calls;
        bool onLaunch(engine::Engine& e) override {
            calls.push_back("launch");
            e.runScene(engine::Scene::create());
            return true;
        }
        void onBackground(engine::Engine& e) override {
            calls.push_back("background");
            e.stopLoop();
        }
        void onForeground(engine::Engine& e) override {
            calls.push_back("foreground");
            e.startLoop();
        }
    } app;
    EXPECT_FALSE(host().engine().hasView());
    host().engine().createView({768, 1024});
    host().engine().createView({100, 100});  // a second surface changes nothing
    EXPECT_EQ(*host().engine().viewFrame(), (engine::Size{768, 1024}));
    // The engine is given only the address, and the later background and foreground calls still
    // reach the object, so app has to outlive them.
    host().engine().runApplication(&app);
    EXPECT_NE(host().scene(), nullptr);
    host().background();
    EXPECT_FALSE(host().engine().isLoopRunning());
    host().foreground();
    EXPECT_TRUE(host().engine().isLoopRunning());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"launch", "background", "foreground"}));
}

// The language taken up at a frame's start reaches the texture cache: sprites made from then on
// draw the language's pictures of words, the sprites made before keep theirs.
TEST_F(EngineTest, TheLanguageTakenUpChoosesThePicturesOfWords) {
    std::filesystem::create_directories(asset("fr"));
    // The same 100x50 as the plain picture, so the sizes compared at the end match and only the
    // file name tells the two apart.
    testhost::writeSolidPng(asset("fr/box100x50.png"), 100, 50, 0, 255, 0);
    writeAsset("variants.json", R"({"languages": [{"language": "fr", "folder": "fr"}]})");
    engine::Layer* layer = runLayer();
    auto* before = engine::Sprite::create(ctx(), "box100x50.png");
    layer->addChild(before);

    host().engine().setLanguage("fr");
    // setLanguage alone changes nothing yet. Until the next frame begins, new sprites still get
    // the plain picture.
    EXPECT_EQ(engine::Sprite::create(ctx(), "box100x50.png")->texture()->file(), "box100x50.png");
    host().frame();
    auto* after = engine::Sprite::create(ctx(), "box100x50.png");
    layer->addChild(after);
    EXPECT_EQ(after->texture()->file(), "fr/box100x50.png");
    EXPECT_EQ(before->texture()->file(), "box100x50.png");
    EXPECT_EQ(after->contentSize(), before->contentSize());
    // The language folder holds no dot8.png, so a picture without a version of its own falls back
    // to the plain file.
    EXPECT_EQ(engine::Sprite::create(ctx(), "dot8.png")->texture()->file(), "dot8.png");
}

TEST_F(EngineTest, EngineTeardownReleasesALiveTree) {
    NamedLayer::destroyed = 0;
    host().run(NamedLayer::scene("Live"));
    // The endless action and the repeating timer are still active at teardown. Neither may keep
    // the layer alive, or the count of 1 below would not be reached.
    host().scene()->children()[0]->run(act::forever(act::rotateBy(1, 10)));
    host().scene()->children()[0]->scheduleEvery("t", 0, [] {});
    host().frames(3);
    TearDown();  // destroys the host and its engine now
    EXPECT_EQ(NamedLayer::destroyed, 1);
    SetUp();  // so the fixture's own TearDown has something to remove
}

}  // namespace
}  // namespace scenetest
