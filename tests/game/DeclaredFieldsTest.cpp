// Every screen's fields come from one declaration: the `state` line lists exactly the declared
// fields in their order, and the nodes made into them carry their names. The check is shown to
// fail on a screen that breaks each promise, then held against the game's screens at every
// `state` line of the regression corpus, played in-process.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "engine/backends/random/Randoms.h"
#include "engine/scene/Engine.h"
#include "game/app/Library.h"
#include "game/support/Nodes.h"
#include "game/treatment/TreatmentScene.h"
#include "hosts/player/Script.h"
#include "tests/game/FieldCheck.h"
#include "tests/game/GameHost.h"

#ifndef KD_CORPUS_DIR
#define KD_CORPUS_DIR ""
#endif

namespace gametest {
namespace {

// Declares four fields and keeps none of its promises but the count's.
class BrokenScreen : public game::ScreenLayer {
  public:
    BrokenScreen() : ScreenLayer("BrokenScreen") {
        fields_.declare({node("badge", badge), node("frame", frame), node("lost", lost),
                         value("count", count)});
    }
    static BrokenScreen* create() { return engine::make<BrokenScreen>(); }
    bool init() {
        if (!Layer::init()) return false;
        addChild(fields_.put(badge, game::newSprite("logo.png")));
        frame = game::newSprite("logo.png", "border");  // not through its field
        addChild(frame);
        fields_.put(lost, game::newSprite("logo.png"));  // never joins the scene
        keepLost = lost;
        return true;
    }
    // Leaves out the badge and writes a field nobody declared.
    void describeState(engine::Json& f) const override {
        f["frame"] = "border";
        f["lost"] = "lost";
        f["count"] = count;
        f["extra"] = 1;
    }

    engine::Sprite* badge = nullptr;
    engine::Sprite* frame = nullptr;
    engine::Sprite* lost = nullptr;
    engine::Ref<engine::Sprite> keepLost;
    int32_t count = 0;
};

TEST(DeclaredFields, TheCheckFindsEveryBrokenPromise) {
    GameHost host;
    host.run(game::sceneOf<BrokenScreen>());
    host.frame();
    const auto* screen = host.screen<BrokenScreen>();
    ASSERT_NE(screen, nullptr);
    const std::vector<std::string> problems = fieldProblems(*screen, host.dump());
    EXPECT_EQ(problems, (std::vector<std::string>{"badge: declared, not in the state line",
                                                  "extra: in the state line, not declared",
                                                  "frame: its node is named 'border'",
                                                  "lost: no node of that name in the dump"}));
}

// A screen that writes its line from its declaration, with fields of every kind.
class TidyScreen : public game::ScreenLayer {
  public:
    TidyScreen() : ScreenLayer("TidyScreen") {
        fields_.at(2, {value("late", late)});
        fields_.at(1, 5, {nodes("spot", spots), eachOf(spots)});
        fields_.at(1, 1, {node("frame", frame), shows("held", held), computed("sum", [this] {
                              return count + 1;
                          })});
        fields_.at(0, {found("finder", [this] { return childByTag(7); }), value("count", count)});
    }
    static TidyScreen* create() { return engine::make<TidyScreen>(); }
    bool init() {
        if (!Layer::init()) return false;
        addChild(fields_.put(frame, game::newSprite("logo.png")));
        for (engine::Sprite*& spot : spots)
            addChild(fields_.put(spot, game::newSprite("logo.png")));
        held = game::newSprite("logo.png", "tool");
        addChild(held);
        addChild(fields_.put(stray, game::newSprite("logo.png")));
        addChild(game::newSprite("logo.png", "finder"), 0, 7);  // found by its tag
        return true;
    }

    engine::Sprite* frame = nullptr;
    engine::Sprite* held = nullptr;
    std::array<engine::Sprite*, 2> spots{};
    engine::Sprite* stray = nullptr;  // no field declares it
    int32_t count = 3;
    bool late = true;
};

TEST(DeclaredFields, TheLineGoesByGroupThenOrderAndPutNamesTheNodesAfterTheirFields) {
    GameHost host;
    host.run(game::sceneOf<TidyScreen>());
    const auto* screen = host.screen<TidyScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(engine::jsonLine(host.state()["fields"]),
              R"({"finder":"finder","count":3,"frame":"frame","held":"tool","sum":4,)"
              R"("spot":["spot1","spot2"],"spot1":"spot1","spot2":"spot2","late":true})");
    EXPECT_EQ(fieldProblems(*screen, host.dump()), std::vector<std::string>{});
    // A slot that no field declares gives an unnamed node and a log line.
    EXPECT_EQ(screen->stray->name(), "");
    EXPECT_EQ(host.logCount("no field declares the slot of a new Sprite"), 1u);
}

// The app maker's gate for one script, as its `# flags: --parental-gate` first line asks.
struct GateFlag {
    explicit GateFlag(const std::string& text)
        : on(text.rfind("# flags:", 0) == 0 &&
             text.substr(0, text.find('\n')).find("--parental-gate") != std::string::npos) {
        game::setParentalGate(on);
    }
    ~GateFlag() { game::setParentalGate(false); }
    GateFlag(const GateFlag&) = delete;
    GateFlag& operator=(const GateFlag&) = delete;
    const bool on;
};

// Plays a corpus script in-process, as the headless player would, and calls `atState` at
// each of its `state` lines and once more at its end.
void play(const std::string& text, const std::function<void(GameHost&, int line)>& atState) {
    const GateFlag gate(text);
    player::ScriptError error;
    const std::optional<player::Script> script = player::parseScript(text, &error);
    ASSERT_TRUE(script) << error.line << ": " << error.message;
    engine::Size window{768, 1024};
    uint32_t seed = 0;
    for (const player::Command& c : script->commands) {
        if (c.op == player::Op::Size) window = {float(c.width), float(c.height)};
        if (c.op == player::Op::Seed) seed = c.seed;
    }
    // The player's two seeded sources: particles draw from a stream of their own, and the
    // game's draws (scenarios, the gate's questions) from the main one, number for number.
    testhost::Options options = gametest::quietOptions(window);
    options.particleRandom = std::make_unique<engine::SeededRandom>(seed);
    GameHost host(std::move(options));
    engine::SeededRandom source(seed);
    std::vector<uint32_t> draws(1 << 14);
    for (uint32_t& d : draws)
        d = source.next();
    host.random().script(draws);

    double clock = 0;
    const auto at = [&host](const player::Target& t) {
        if (!t.named()) return engine::Vec2{t.x, t.y};
        const std::optional<engine::Vec2> p = host.centre(t.name);
        EXPECT_TRUE(p) << t.name;
        return p.value_or(engine::Vec2{});
    };
    for (const player::Command& c : script->commands) {
        if (host.engine().hasEnded()) break;
        switch (c.op) {
            case player::Op::Launch:
                host.launch();
                break;
            case player::Op::Init:
                game::nativeInit(host.engine(), c.width, c.height);
                break;
            case player::Op::Wait:
                clock += c.seconds;
                host.advanceTo(clock);
                break;
            case player::Op::Down:
                host.down(at(c.targets[0]));
                break;
            case player::Op::Move:
                host.move(at(c.targets[0]));
                break;
            case player::Op::Up:
                host.up(at(c.targets[0]));
                break;
            case player::Op::Tap:
                host.tap(at(c.targets[0]));
                break;
            case player::Op::Drag:
                host.drag(at(c.targets[0]), at(c.targets[1]), c.steps);
                break;
            case player::Op::Back:
                host.back();
                break;
            case player::Op::Background:
                host.background();
                break;
            case player::Op::Foreground:
                host.foreground();
                break;
            case player::Op::State:
                atState(host, c.line);
                break;
            default:  // size, seed, shots and dumps: nothing to play
                break;
        }
        clock = std::max(clock, host.now());
    }
    atState(host, 0);
}

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The screen in front, the settings overlay and a gate over them, wherever a script asks for the
// state.
void checkScreens(GameHost& host, const std::string& script, int line,
                  std::set<std::string>& checked) {
    const engine::Json dump = host.dump();
    const auto* layer = engine::Engine::sceneLayer(host.scene());
    const auto* screen = dynamic_cast<const game::ScreenLayer*>(layer);
    if (const auto* gate = dynamic_cast<const game::ScreenLayer*>(host.stateLayer());
        gate && gate != screen) {
        for (const std::string& p : fieldProblems(*gate, dump))
            ADD_FAILURE() << script << ":" << line << " " << gate->typeName() << " " << p;
        checked.insert(gate->typeName());
    }
    if (const auto* overlay = dynamic_cast<const game::ScreenLayer*>(host.find("Settings"))) {
        for (const std::string& p : fieldProblems(*overlay, dump))
            ADD_FAILURE() << script << ":" << line << " Settings " << p;
        checked.insert("Settings");
    }
    if (!screen) return;
    for (const std::string& p : fieldProblems(*screen, dump))
        ADD_FAILURE() << script << ":" << line << " " << layer->typeName() << " " << p;
    checked.insert(layer->typeName());
}

TEST(DeclaredFields, EveryScreenKeepsItsDeclarationThroughTheCorpus) {
    size_t scripts = 0;
    std::set<std::string> checked;
    for (const auto& entry : std::filesystem::directory_iterator(KD_CORPUS_DIR)) {
        if (entry.path().extension() != ".kdscript") continue;
        const std::string text = read(entry.path());
        // The pop-up scripts need the Java side's store and selector calls; the pop-up's own
        // tests hold it to its declaration.
        if (text.find("\nreply ") != std::string::npos ||
            text.find("\nstore ") != std::string::npos)
            continue;
        const std::string name = entry.path().stem().string();
        // The playthroughs must get through the round here too, or their checks would miss
        // what the later tasks make.
        bool roundDone = false;
        play(text, [&](GameHost& host, int line) {
            checkScreens(host, name, line, checked);
            if (const auto* room = host.screen<game::TreatmentScene>())
                roundDone = roundDone || room->taskFinished(10);
        });
        if (name.rfind("play-", 0) == 0 || name == "gate-rating-prompt") {
            EXPECT_TRUE(roundDone) << name;
        }
        ++scripts;
    }
    EXPECT_GE(scripts, 20u);
    EXPECT_EQ(checked, (std::set<std::string>{"CharacterSelect", "HelloWorld", "ParentalGate",
                                              "Settings", "char1GamePlay", "char2GamePlay",
                                              "char3GamePlay", "char4GamePlay"}));
}

}  // namespace
}  // namespace gametest
