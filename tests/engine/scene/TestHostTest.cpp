// The host and fakes that game tests build on.

#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

// Adds nothing to its base, which gives each test a fresh host over a temporary folder of its own
// and removes both afterwards.
class TestHostTest : public SceneTest {};

TEST_F(TestHostTest, NamesResolveToTheTopMostVisibleNodeElseTheTopMost) {
    engine::Layer* layer = runLayer();
    auto* low = engine::Sprite::create(ctx(), "box100x50.png");
    auto* high = engine::Sprite::create(ctx(), "box100x50.png");
    low->setName("spot");
    high->setName("spot");
    low->setPosition(100, 100);
    high->setPosition(300, 300);
    // Added in the reverse of their z order, so the lookups below show that z decides (2 over 1),
    // not the order of adding.
    layer->addChild(high, 2);
    layer->addChild(low, 1);
    EXPECT_EQ(host().find("spot"), high);
    EXPECT_EQ(host().findAll("spot").size(), 2u);
    high->setVisible(false);
    EXPECT_EQ(host().find("spot"), low);
    low->setVisible(false);  // none visible: hidden hit areas can still be aimed at
    EXPECT_EQ(host().find("spot"), high);
    // The centre comes from the same node that find picks: both are hidden, so it is the upper one
    // at 300,300 and not the lower at 100,100.
    EXPECT_EQ(*host().centre("spot"), (Vec2{300, 300}));
    EXPECT_EQ(host().find("nothing"), nullptr);
    EXPECT_FALSE(host().centre("nothing"));
}

TEST_F(TestHostTest, HttpAnswersAndBridgeCallsArriveInTheNextFrame) {
    engine::Layer* layer = runLayer();
    std::vector<engine::HttpResponse> got;
    engine::Engine& e = host().engine();
    e.http().get("http://127.0.0.1/cpp.php", "GET test1",
                 [&](const engine::HttpResponse& r) { got.push_back(r); });
    e.http().get("file:///etc/passwd", "bad",
                 [&](const engine::HttpResponse& r) { got.push_back(r); });
    // The file URL is recorded among the requests too, although it is refused, hence two.
    ASSERT_EQ(host().http().requests.size(), 2u);
    // Answering only queues the response; the callback runs inside the next frame, so the list is
    // still empty on the following line.
    host().http().respondOk(host().http().find("cpp.php"), "<xml/>");
    EXPECT_TRUE(got.empty());
    host().frame();
    ASSERT_EQ(got.size(), 2u);
    // The refused URL failed at once, so its answer came first.
    EXPECT_EQ(got[0].tag, "bad");
    EXPECT_FALSE(got[0].succeeded);  // only http and https
    EXPECT_FALSE(got[0].error.empty());
    EXPECT_TRUE(got[1].succeeded);
    EXPECT_EQ(got[1].tag, "GET test1");
    EXPECT_EQ(got[1].statusCode, 200);
    EXPECT_EQ(std::string(got[1].body.begin(), got[1].body.end()), "<xml/>");
    EXPECT_EQ(e.http().pendingCount(), 0u);

    int calls = 0;
    e.bridge().registerSelector("g", "n", layer, [&](engine::Node* t, const engine::BridgeParams&) {
        EXPECT_EQ(t, layer);
        ++calls;
    });
    e.bridge().send("startFlurry", engine::BridgeParams{{{"screenName", "Main"}}});
    // Like an HTTP answer, the call waits for the next frame, which runs the handler with the
    // registered layer as its target.
    e.bridge().callSelector("g", "n", std::nullopt);
    host().frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host().bridge().last("startFlurry")->params->at("screenName"), "Main");
    layer->removeFromParent();  // the target left the running scene: the call is dropped
    e.bridge().callSelector("g", "n", std::nullopt);
    host().frame();
    EXPECT_EQ(calls, 1);
    // The second call is counted as dropped, while the handler's own count stays at 1.
    EXPECT_EQ(host().bridge().droppedCalls, 1);
}

TEST_F(TestHostTest, RandomIsSeededAndScriptable) {
    testhost::FakeRandom a(7), b(7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.next(), b.next());
    // Scripted values are served first and use up none of the seeded sequence: after five shared
    // draws and two scripted ones, the sixth seeded draw of both generators still matches.
    a.script({3, 1});
    EXPECT_EQ(a.next(), 3u);
    EXPECT_EQ(a.next(), 1u);
    EXPECT_EQ(a.next(), b.next());  // back on the seeded sequence
}

TEST_F(TestHostTest, StateAndDumpDescribeTheRunningScreen) {
    struct Screen : engine::Layer {
        const char* typeName() const override { return "CharacterSelect"; }
        // What is written here comes back under "fields" in the host's state, next to the type
        // name under "layer".
        void describeState(engine::Json& f) const override { f["isTouch"] = true; }
    };
    auto* scene = engine::Scene::create();
    scene->addChild(engine::make<Screen>());
    host().run(scene);
    EXPECT_EQ(engine::jsonLine(host().state()),
              R"({"layer":"CharacterSelect","fields":{"isTouch":true}})");
    // The dump starts at the scene, so the layer is its first child.
    EXPECT_EQ(host().dump()["children"].at(0)["type"].get<std::string>(), "CharacterSelect");
}

}  // namespace
}  // namespace scenetest
