#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::Touch;

// Records the touches it receives as "began@x,y" etc.
class RecLayer : public engine::Layer {
  public:
    std::vector<std::string> events;
    std::vector<Touch> touches;
    std::function<void(const char*)> onEvent;
    void touchesBegan(const std::vector<Touch>& t) override { rec("began", t); }
    void touchesMoved(const std::vector<Touch>& t) override { rec("moved", t); }
    void touchesEnded(const std::vector<Touch>& t) override { rec("ended", t); }

  private:
    void rec(const char* what, const std::vector<Touch>& t) {
        events.push_back(what);
        touches.push_back(t.at(0));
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
            asset("button80x40.png"), asset("button80x40-hover.png"),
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
    auto* over = engine::MenuItem::create(asset("button80x40.png"), "",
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
        sender->parent()->removeFromParent();  // the whole menu, item included
        engine::Engine::current()->replaceScene(engine::Scene::create(), {0.2, {}});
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

}  // namespace
}  // namespace scenetest
