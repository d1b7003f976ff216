// The context an engine hands its nodes, and the stage it runs their scene on: nothing is looked
// up, so two engines in one process each reach their own.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Stage.h"

namespace {

using engine::Context;
using engine::Engine;
using engine::Size;

// An engine with no services: enough for window-sized nodes and labels without pixels.
struct Bare {
    explicit Bare(Size window) : engine(engine::Services{}, window) {}
    Engine engine;
};

TEST(Context, EveryNodeTakesTheContextAndWindowOfTheSceneItEnters) {
    Bare a({300, 400}), b({500, 700});
    // Made with the first engine's context, shown by the second.
    engine::Label* label = engine::Label::create(a.engine, "hi", "bold", 10);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->context(), &a.engine);
    engine::Node* plain = engine::Node::create();
    EXPECT_EQ(plain->context(), nullptr);
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    engine::Menu* menu = engine::Menu::create();
    layer->addChild(menu);
    layer->addChild(label);
    layer->addChild(plain);
    scene->addChild(layer);
    // Window-sized nodes have no size before a scene shows them.
    EXPECT_EQ(layer->contentSize(), Size{});
    EXPECT_EQ(scene->stage(), nullptr);

    b.engine.runScene(scene);
    for (engine::Node* n : std::vector<engine::Node*>{scene, layer, menu, label, plain})
        EXPECT_EQ(n->context(), static_cast<Context*>(&b.engine)) << n->typeName();
    EXPECT_EQ(scene->stage(), static_cast<engine::Stage*>(&b.engine));
    EXPECT_EQ(plain->stage(), scene->stage());
    for (engine::Node* n : std::vector<engine::Node*>{scene, layer, menu})
        EXPECT_EQ(n->contentSize(), (Size{500, 700})) << n->typeName();

    // A node added later to the running scene enters at once.
    engine::Layer* late = engine::Layer::create();
    scene->addChild(late);
    EXPECT_EQ(late->contentSize(), (Size{500, 700}));
    EXPECT_EQ(a.engine.runningScene(), nullptr);
}

TEST(Context, TheCurrentContextIsTheEnginesOnlyWhileItCallsIn) {
    Bare bare({320, 480});
    Engine& e = bare.engine;
    EXPECT_EQ(engine::currentContext(), nullptr);
    EXPECT_EQ(engine::windowSize(), Size{});

    struct App : engine::Application {
        std::vector<Context*> seen;
        bool onLaunch(Engine& engine) override {
            seen.push_back(engine::currentContext());
            engine.runScene(engine::Scene::create());
            return true;
        }
        void onBackground(Engine&) override { seen.push_back(engine::currentContext()); }
        void onForeground(Engine&) override { seen.push_back(engine::currentContext()); }
    } app;
    e.runApplication(&app);
    e.enterBackground();
    e.enterForeground();
    EXPECT_EQ(app.seen, (std::vector<Context*>{&e, &e, &e}));

    Context* inTimer = nullptr;
    Size window;
    e.runningScene()->scheduleOnce("look", 0, [&] {
        inTimer = engine::currentContext();
        window = engine::windowSize();
    });
    e.frame();
    e.frame();
    EXPECT_EQ(inTimer, &e);
    EXPECT_EQ(window, (Size{320, 480}));
    EXPECT_EQ(engine::currentContext(), nullptr);

    // A host that calls the game outside the engine's calls installs one, and it ends with its
    // scope; scopes nest.
    Bare other({10, 10});
    {
        engine::ContextScope outer(e);
        {
            engine::ContextScope inner(other.engine);
            EXPECT_EQ(engine::currentContext(), &other.engine);
            other.engine.frame();  // its own calls put back what was current
            EXPECT_EQ(engine::currentContext(), &other.engine);
        }
        EXPECT_EQ(engine::currentContext(), &e);
    }
    EXPECT_EQ(engine::currentContext(), nullptr);
}

}  // namespace
