/*
 * Drives the engine's scene graph through the SceneTest host and checks child order, draw order,
 * transforms, release times and the stopping of timers and actions. Tests create nodes through
 * factories that return plain pointers, hang them under the layer from runLayer() where they must
 * run or draw, and step time with host().frame() or frames(n). A node that neither a parent nor a
 * Ref holds is gone once a frame has ended, so its pointer is good only until the next frame step.
 */
#include <cmath>

#include "engine/base/DrawList.h"
#include "tests/engine/scene/SceneTest.h"

namespace scenetest {
namespace {

using engine::Node;
using engine::Rect;

// Counts its own destruction so tests can see exactly when the release happens.
class Probe : public engine::Layer {
  public:
    // Static, so the count outlives the probes and carries over between tests; a test must set it
    // to 0 before relying on it.
    static inline int destroyed = 0;
    ~Probe() override { ++destroyed; }
};

void expectNear(Vec2 got, Vec2 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}

void expectRect(Rect got, Rect want, float eps = 1e-3f) {
    EXPECT_NEAR(got.minX(), want.minX(), eps);
    EXPECT_NEAR(got.minY(), want.minY(), eps);
    EXPECT_NEAR(got.size.width, want.size.width, eps);
    EXPECT_NEAR(got.size.height, want.size.height, eps);
}

class NodeTest : public SceneTest {};

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndFindByTagAndName) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    a->setName("a");
    parent->addChild(a, 0, 7);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->addChild(d, 1);
    auto order = [&] {
        std::vector<Node*> v;
        for (auto& ch : parent->children())
            v.push_back(ch.get());
        return v;
    };
    // b leads because of its -1 although it was added second; a and c share 0 and keep the order
    // of their adding.
    EXPECT_EQ(order(), (std::vector<Node*>{b, a, c, d}));
    a->setZOrder(1);  // joins the end of its new group
    EXPECT_EQ(order(), (std::vector<Node*>{b, c, d, a}));
    EXPECT_EQ(parent->childByTag(7), a);
    EXPECT_EQ(parent->childByName("a"), a);
    EXPECT_EQ(parent->childByTag(99), nullptr);
    EXPECT_EQ(a->parent(), parent);

    // A node with a parent is refused elsewhere, with a log line.
    Node* other = Node::create();
    other->addChild(a);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_TRUE(other->children().empty());
    EXPECT_TRUE(host().logged("already has a parent"));
    // A node cannot become its own ancestor.
    a->addChild(parent);
    EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(NodeTest, DrawingOrderPutsNegativeZBeforeTheParent) {
    engine::Layer* layer = runLayer();
    auto* parent = engine::Sprite::create(ctx(), asset("big200x80.png"));
    auto* below = engine::Sprite::create(ctx(), asset("box100x50.png"));
    auto* above = engine::Sprite::create(ctx(), asset("dot8.png"));
    auto* hidden = engine::Sprite::create(ctx(), asset("box100x50b.png"));
    layer->addChild(parent);
    parent->addChild(above, 2);
    parent->addChild(below, -3);
    above->addChild(hidden);
    engine::DrawList list;
    host().engine().buildDrawList(list);
    std::vector<std::string> drawn;
    // The four sprites use four different textures, so no two can share a batch and the batch
    // textures, read in order, give the drawing order.
    for (auto& b : list.batches())
        drawn.push_back(b.texture->name());
    EXPECT_EQ(drawn, (std::vector<std::string>{asset("box100x50.png"), asset("big200x80.png"),
                                               asset("dot8.png"), asset("box100x50b.png")}));
    above->setVisible(false);  // hides its subtree
    // The same list is filled again, so the 2 quads expected (parent and below) also show that a
    // build replaces the earlier contents.
    host().engine().buildDrawList(list);
    EXPECT_EQ(list.quadCount(), 2u);
}

TEST_F(NodeTest, RotatedChildOfNonUniformlyScaledParent) {
    Node* parent = Node::create();  // plain node: anchor (0,0), no content
    parent->setPosition(100, 200);
    parent->setScale(2.0f, 0.5f);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchor({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise: the child's +x axis points down
    parent->addChild(child);

    expectRect(child->boundingBox(), Rect(0, -10, 20, 40));
    // The corner lies (-20, -10) from the anchor. The clockwise quarter turn makes that (-10, 20),
    // the child's position makes it (0, 30), and the parent gives (100 + 2 * 0, 200 + 0.5 * 30) =
    // (100, 215).
    expectNear(child->toWorld({0, 0}), {100, 215});
    expectNear(child->toWorld({40, 0}), {100, 195});
    expectNear(child->toWorld({20, 10}), {120, 205});  // the anchor lands on the position
    expectRect(engine::Affine(child->nodeToWorld()).applyToRect(Rect(0, 0, 40, 20)),
               Rect(100, 195, 40, 20));

    // Any angle: node -> world -> node is the identity, and the box holds the four corners.
    child->setRotation(30);
    child->setScale(1.5f, 0.75f);
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 20}, Vec2{13, 7}})
        expectNear(child->toNode(child->toWorld(p)), p);
    const double r = 30 * M_PI / 180;
    const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
    // The expected transform worked out by hand: offset from the anchor (20, 10), then scale, then
    // clockwise turn, then position. Scale has to come before the turn, because 1.5 and 0.75
    // differ and the other order gives other corners.
    auto toParent = [&](Vec2 p) {
        const float x = (p.x - 20) * 1.5f, y = (p.y - 10) * 0.75f;
        return Vec2{x * c + y * s + 10, -x * s + y * c + 10};
    };
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 p : {Vec2{0, 0}, Vec2{40, 0}, Vec2{40, 20}, Vec2{0, 20}}) {
        const Vec2 q = toParent(p);
        minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        // The parent's uneven scale acts after the child's turn and skews the box into a
        // parallelogram, so multiplying the scales and adding up the angles would not reproduce
        // these points.
        expectNear(child->toWorld(p), {100 + 2 * q.x, 200 + 0.5f * q.y});
    }
    expectRect(child->boundingBox(), Rect(minX, minY, maxX - minX, maxY - minY));
}

TEST_F(NodeTest, LayersPlaceChildrenFromTheirOriginButScaleAboutTheirCentre) {
    engine::Layer* layer = runLayer();
    EXPECT_EQ(layer->contentSize(), (engine::Size{768, 1024}));
    EXPECT_EQ(host().engine().windowSize(), (engine::Size{768, 1024}));
    Node* child = Node::create();
    child->setPosition(10, 20);
    layer->addChild(child);
    expectNear(child->toWorld({0, 0}), {10, 20});
    layer->setScale(0.5f);  // a pop-up shrinking towards the window's centre
    // The distance from the centre (384, 512) halves: x is 384 - 187 = 197 and y is 512 - 246 =
    // 266.
    expectNear(child->toWorld({0, 0}), {384 + (10 - 384) * 0.5f, 512 + (20 - 512) * 0.5f});
    expectNear(layer->toWorld({384, 512}), {384, 512});
}

TEST_F(NodeTest, UnaddedNodesAreReleasedAtTheEndOfTheFrame) {
    Probe::destroyed = 0;
    engine::Layer* layer = runLayer();
    auto* kept = engine::make<Probe>();
    engine::make<Probe>();  // never added
    layer->addChild(kept);
    EXPECT_EQ(Probe::destroyed, 0);
    host().frame();
    EXPECT_EQ(Probe::destroyed, 1);
    kept->removeFromParent();
    EXPECT_EQ(Probe::destroyed, 1);  // deferred to the end of the frame
    host().frame();
    EXPECT_EQ(Probe::destroyed, 2);
}

TEST_F(NodeTest, RemovalStopsTimersAndActionsOfTheSubtree) {
    engine::Layer* layer = runLayer();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    layer->addChild(parent);
    int fired = 0;
    // An interval of 0 fires once a frame, hence 2 after two frames.
    child->scheduleEvery("tick", 0, [&] { ++fired; });
    child->run(engine::act::moveTo(1, {100, 0}));
    host().frames(2);
    EXPECT_EQ(fired, 2);
    // Keeps parent, and through it child, alive while it has no parent, so the checks and the
    // re-adding do not depend on when the release happens.
    engine::Ref<Node> keep(parent);
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_FALSE(child->isRunningAnyAction());
    layer->addChild(parent);  // re-added: the cleaned-up timers do not come back
    EXPECT_TRUE(child->isRunning());
    host().frames(3);
    EXPECT_EQ(fired, 2);
}

TEST_F(NodeTest, NodesRemovingThemselvesOrTheirSceneFromCallbacksAreSafe) {
    Probe::destroyed = 0;
    engine::Layer* layer = runLayer();
    auto* byTimer = engine::make<Probe>();
    auto* byAction = engine::make<Probe>();
    auto* byScene = engine::make<Probe>();
    layer->addChild(byTimer);
    layer->addChild(byAction);
    layer->addChild(byScene);
    int after = 0;
    byTimer->scheduleOnce("gone", 0.1, [byTimer, &after] {
        byTimer->removeFromParent();
        byTimer->scheduleOnce("again", 0.1, [&after] { ++after; });  // on a removed node
        byTimer->setPosition(1, 1);  // still alive until the frame ends
    });
    byAction->run(engine::act::sequence(
        engine::act::delay(0.2), engine::act::call([byAction] { byAction->removeFromParent(); }),
        engine::act::moveTo(0.1, {50, 50})));
    // Six frames reach the timer at 0.1 s but not the action's call at 0.2 s; the next six reach
    // that one.
    host().frames(6);
    EXPECT_EQ(Probe::destroyed, 1);
    host().frames(6);
    EXPECT_EQ(Probe::destroyed, 2);
    // The whole scene goes from a callback of a node inside it.
    engine::Scene* scene = host().scene();
    byScene->scheduleOnce("all", 0.1, [scene] {
        engine::Stage* stage = scene->stage();
        scene->removeAllChildren();
        stage->replaceScene(engine::Scene::create(), {});
    });
    host().frames(12);
    EXPECT_EQ(Probe::destroyed, 3);  // byScene went with its scene
    // By now 24 frames have run, well past the moment the "again" timer would have fired, so 0
    // shows that a removed node's new timer does not run.
    EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace scenetest
