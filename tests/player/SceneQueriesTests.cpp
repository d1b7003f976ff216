// How the player reads the running scene: which node `@name` aims at, and what `dump` and `state`
// report. In-process, on the test host's engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/backends/png/PngCodec.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/shared/SceneQueries.h"
#include "tests/support/Png.h"
#include "tests/support/TestHost.h"
#include "tests/support/TestNames.h"

namespace {

using engine::Node;
using engine::Vec2;

Node* named(const char* name, Vec2 at, engine::Size size, int z, Node* parent) {
    Node* n = Node::create();
    n->setName(name);
    n->setAnchor({0.5f, 0.5f});
    n->setContentSize(size);
    n->setPosition(at);
    parent->addChild(n, z);
    return n;
}

class StateLayer : public engine::Layer {
  public:
    const char* typeName() const override { return "StateLayer"; }
    void describeState(engine::Json& fields) const override { fields["armed"] = true; }
};

struct TargetCase {
    const char* what;
    bool hideTop;
    bool hideBottom;
    bool hideParentOfTop;
    Vec2 expected;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.what;
}

class Targets : public ::testing::TestWithParam<TargetCase> {};

// Two nodes called "spot": `bottom` at (100, 100) drawn first, `top` at (300, 500) in a group
// drawn later. The top-most shown one wins; with none shown, the top-most of all.
TEST_P(Targets, TopMostShownNodeElseTopMostHiddenOne) {
    const TargetCase& c = GetParam();
    testhost::TestHost host;
    engine::Scene* scene = engine::Scene::create();
    host.run(scene);
    Node* bottom = named("spot", {100, 100}, {20, 20}, 0, scene);
    Node* group = named("group", {0, 0}, {0, 0}, 1, scene);
    group->setAnchor({0, 0});
    Node* top = named("spot", {300, 500}, {20, 20}, 0, group);
    bottom->setVisible(!c.hideBottom);
    top->setVisible(!c.hideTop);
    group->setVisible(!c.hideParentOfTop);
    auto centre = hosts::findNodeCentre(scene, "spot");
    ASSERT_TRUE(centre) << c.what;
    EXPECT_NEAR(centre->x, c.expected.x, 1e-3) << c.what;
    EXPECT_NEAR(centre->y, c.expected.y, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Targets,
    ::testing::Values(TargetCase{"both shown: the later one", false, false, false, {300, 500}},
                      TargetCase{"top hidden", true, false, false, {100, 100}},
                      TargetCase{"top's parent hidden", false, false, true, {100, 100}},
                      TargetCase{"none shown: top-most hidden", true, true, false, {300, 500}}),
    [](const auto& info) { return testhost::testName(info.param.what); });

TEST(Targets, DrawingOrderAndTransformsDecide) {
    testhost::TestHost host;
    engine::Scene* scene = engine::Scene::create();
    host.run(scene);
    // A child below zero is drawn before its parent: the parent is on top of it.
    Node* parent = named("pair", {400, 400}, {100, 50}, 0, scene);
    named("pair", {10, 10}, {10, 10}, -1, parent);
    auto centre = hosts::findNodeCentre(scene, "pair");
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 400, 1e-3);
    EXPECT_NEAR(centre->y, 400, 1e-3);

    // The centre of the content, through a scaled and rotated parent, and an anchor off centre.
    Node* holder = named("holder", {200, 300}, {0, 0}, 0, scene);
    holder->setScale(2, 3);
    Node* child = named("child", {10, 20}, {40, 10}, 0, holder);
    child->setAnchor({0, 0});
    child->setRotation(90);  // clockwise: the content's (20, 5) turns to (5, -20)
    centre = hosts::findNodeCentre(scene, "child");
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 200 + 2 * (10 + 5), 1e-3);
    EXPECT_NEAR(centre->y, 300 + 3 * (20 - 20), 1e-3);

    EXPECT_FALSE(hosts::findNodeCentre(scene, "nobody"));
    EXPECT_FALSE(hosts::findNodeCentre(nullptr, "pair"));
}

TEST(SceneFields, MainLayerIsTheFirstLayerAndNamesDumpAndState) {
    testhost::TestHost host;
    engine::Scene* scene = engine::Scene::create();
    host.run(scene);
    EXPECT_TRUE(hosts::stateFields(scene)["layer"].is_null());
    EXPECT_EQ(hosts::dumpFields(scene)["scene"].get<std::string>(), "Scene");

    named("decor", {0, 0}, {1, 1}, -5, scene);
    StateLayer* main = engine::make<StateLayer>();
    scene->addChild(main, 0);
    // A pop-up layer above it is not the screen.
    scene->addChild(engine::Layer::create(), 100);
    EXPECT_EQ(hosts::mainLayer(scene), main);
    engine::Json state = hosts::stateFields(scene);
    EXPECT_EQ(state["layer"].get<std::string>(), "StateLayer");
    EXPECT_TRUE(state["fields"]["armed"].get<bool>());
    engine::Json dump = hosts::dumpFields(scene);
    EXPECT_EQ(dump["scene"].get<std::string>(), "StateLayer");
    EXPECT_EQ(dump["nodes"]["type"].get<std::string>(), "Scene");
    EXPECT_EQ(dump["nodes"]["children"].size(), 3u);

    EXPECT_TRUE(hosts::dumpFields(nullptr)["nodes"].is_null());
}

// An overlay that takes the touches while it is open (a modal layer, the grown-ups' gate) is
// what `state` reads; `dump` still names the screen, with the overlay in its tree.
TEST(SceneFields, StateReadsAModalOverlayWhileItIsOpen) {
    testhost::TestHost host;
    engine::Scene* scene = engine::Scene::create();
    host.run(scene);
    StateLayer* main = engine::make<StateLayer>();
    scene->addChild(main, 0);
    class Gate : public engine::Layer {
      public:
        const char* typeName() const override { return "Gate"; }
        void describeState(engine::Json& fields) const override { fields["question"] = "q"; }
    };
    Gate* lower = engine::make<Gate>();
    Gate* upper = engine::make<Gate>();
    lower->setModal(true);
    upper->setModal(true);
    scene->addChild(upper, 50);
    scene->addChild(lower, 10);
    scene->addChild(engine::Layer::create(), 100);  // not modal: a pop-up
    EXPECT_EQ(hosts::stateLayer(scene), upper);
    const engine::Json state = hosts::stateFields(scene);
    EXPECT_EQ(state["layer"].get<std::string>(), "Gate");
    EXPECT_EQ(state["fields"]["question"].get<std::string>(), "q");
    EXPECT_EQ(hosts::dumpFields(scene)["scene"].get<std::string>(), "StateLayer");

    upper->removeFromParent();
    EXPECT_EQ(hosts::stateLayer(scene), lower);
    lower->setModal(false);
    EXPECT_EQ(hosts::stateLayer(scene), main);
    EXPECT_EQ(hosts::stateFields(scene)["layer"].get<std::string>(), "StateLayer");
}

// The boxes a layout check reads: world boxes through a scaled, rotated parent, what is shown,
// what a finger can press, a label's font height on screen; the plain dump stays without them.
TEST(SceneFields, DumpBoxesAddWorldBoxesShownTappableAndFontHeight) {
    testhost::TestHost host;
    engine::Scene* scene = engine::Scene::create();
    host.run(scene);
    Node* parent = named("parent", {100, 50}, {10, 10}, 0, scene);
    parent->setScale(2.0f, 3.0f);
    Node* child = named("child", {5, 5}, {4, 2}, 0, parent);
    child->setRotation(90);  // clockwise: the 4 x 2 content stands 2 wide and 4 high
    Node* hidden = named("hidden", {0, 0}, {1, 1}, 0, scene);
    hidden->setVisible(false);
    named("under", {0, 0}, {1, 1}, 0, hidden);
    engine::Label* label = engine::Label::create(host.engine(), "Hi", "bold", 10);
    label->setScale(1.5f);
    scene->addChild(label);
    engine::MenuItem* item = engine::MenuItem::create(nullptr, nullptr, nullptr);
    item->setContentSize({8, 8});
    engine::Menu* menu = engine::Menu::create({item});
    menu->setEnabled(false);
    scene->addChild(menu);

    const engine::Json plain = hosts::dumpFields(scene);
    EXPECT_FALSE(plain["nodes"].contains("box"));
    const engine::Json nodes = hosts::dumpFields(scene, true)["nodes"];
    const auto& kids = nodes["children"];
    const auto box = [](const engine::Json& n) {
        std::vector<double> v;
        for (const auto& c : n["box"])
            v.push_back(c.get<double>());
        return v;
    };
    // The parent's 10 x 10 centred at (100, 50) under (2, 3): 20 x 30.
    EXPECT_EQ(box(kids.at(0)), (std::vector<double>{90, 35, 110, 65}));
    // The child's centre at the parent's (5, 5) = the world (100, 50); 2 x 4 there, scaled.
    EXPECT_EQ(box(kids.at(0)["children"].at(0)), (std::vector<double>{98, 44, 102, 56}));
    EXPECT_TRUE(kids.at(0)["children"].at(0)["shown"].get<bool>());
    EXPECT_FALSE(kids.at(1)["shown"].get<bool>());
    EXPECT_FALSE(kids.at(1)["children"].at(0)["shown"].get<bool>());
    EXPECT_DOUBLE_EQ(kids.at(2)["fontPx"].get<double>(), 15.0);
    EXPECT_FALSE(kids.at(3)["children"].at(0)["tappable"].get<bool>());
    menu->setEnabled(true);
    EXPECT_TRUE(hosts::dumpFields(scene, true)["nodes"]["children"]
                    .at(3)["children"]
                    .at(0)["tappable"]
                    .get<bool>());
}

// Which file drew each picture and how far its texels are magnified: a 2x variant of a
// picture with ink only in its left half serves at the picture's size in points, its ink box
// in points; rotation leaves the magnification as it is; a label has no file.
TEST(SceneFields, DumpBoxesNameThePictureFileDrawnAndItsMagnification) {
    namespace fs = std::filesystem;
    char folder[] = "/tmp/kd-dump-files-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const fs::path assets = folder;
    fs::create_directories(assets / "2x" / "9x16");
    std::vector<uint8_t> half(16 * 24 * 4, 0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 8; ++x)
            half[(y * 16 + x) * 4 + 3] = 255;
    ASSERT_TRUE(testhost::writeSolidPng((assets / "pic.png").string(), 8, 12));
    ASSERT_TRUE(testhost::writePng((assets / "2x" / "pic.png").string(), 16, 24, half));
    ASSERT_TRUE(testhost::writeSolidPng((assets / "bg.png").string(), 8, 12));
    ASSERT_TRUE(testhost::writeSolidPng((assets / "2x" / "9x16" / "bg.png").string(), 16, 24));
    std::ofstream(assets / "variants.json")
        << R"({"densities": [{"folder": "2x", "scale": 2, "minWidth": 1080}],
               "shapes": [{"folder": "9x16", "drawnFor": 0.5625}]})";
    {
        testhost::Options options;
        options.window = {1080, 1920};
        options.assetsDir = assets.string();
        options.codec = std::make_unique<engine::PngCodec>();
        options.quiet = true;
        testhost::TestHost host(std::move(options));
        host.engine().textures()->setWindow(host.window(), 1);
        engine::Scene* scene = engine::Scene::create();
        host.run(scene);
        engine::Sprite* pic = engine::Sprite::create(host.engine(), "pic.png");
        ASSERT_NE(pic, nullptr);
        pic->setPosition(100, 100);
        pic->setScale(3.0f);
        scene->addChild(pic);
        engine::Sprite* turned = engine::Sprite::create(host.engine(), "pic.png");
        turned->setRotation(40);
        turned->setScale(1.0f, 2.0f);
        scene->addChild(turned);
        engine::Sprite* bg = engine::Sprite::create(host.engine(), "bg.png");
        bg->setScale(135.0f, 160.0f);
        scene->addChild(bg);
        engine::MenuItem* item = engine::MenuItem::create(
            engine::Sprite::create(host.engine(), "pic.png"), nullptr, nullptr);
        scene->addChild(engine::Menu::create({item}));
        scene->addChild(engine::Label::create(host.engine(), "Hi", "bold", 10));

        const engine::Json kids = hosts::dumpFields(scene, true)["nodes"]["children"];
        const auto numbers = [](const engine::Json& list) {
            std::vector<double> v;
            for (const auto& c : list)
                v.push_back(c.get<double>());
            return v;
        };
        EXPECT_EQ(kids.at(0)["image"], "pic.png");  // the name the game asked for
        EXPECT_EQ(kids.at(0)["file"], "2x/pic.png");
        EXPECT_EQ(kids.at(0)["w"], 8);
        EXPECT_FLOAT_EQ(kids.at(0)["drawnFor"].get<float>(), 8.0f / 12.0f);
        EXPECT_EQ(numbers(kids.at(0)["pxPerTexel"]), (std::vector<double>{1.5, 1.5}));
        // 24 x 36 about (100, 100), inked in its left half only.
        EXPECT_EQ(numbers(kids.at(0)["box"]), (std::vector<double>{88, 82, 112, 118}));
        EXPECT_EQ(numbers(kids.at(0)["ink"]), (std::vector<double>{88, 82, 100, 118}));
        const auto turnedScale = numbers(kids.at(1)["pxPerTexel"]);
        EXPECT_NEAR(turnedScale.at(0), 0.5, 1e-6);
        EXPECT_NEAR(turnedScale.at(1), 1.0, 1e-6);
        EXPECT_EQ(kids.at(2)["file"], "2x/9x16/bg.png");
        EXPECT_FLOAT_EQ(kids.at(2)["drawnFor"].get<float>(), 0.5625f);
        EXPECT_EQ(kids.at(3)["children"].at(0)["file"], "2x/pic.png");
        EXPECT_FALSE(kids.at(4).contains("file"));
        // Without the boxes, the dump is as it always was.
        const engine::Json plain = hosts::dumpFields(scene)["nodes"]["children"];
        EXPECT_FALSE(plain.at(0).contains("file"));
        EXPECT_FALSE(plain.at(0).contains("drawnFor"));
    }
    fs::remove_all(assets);
}

}  // namespace
