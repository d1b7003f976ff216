#pragma once
// The in-process test host: a real Engine on the virtual clock with fake services, so a test can
// build a scene, advance frames, touch points or named nodes and inspect the tree.
//
//   testhost::TestHost host;                       // 768 x 1024 window, built assets folder
//   host.run(MyLayer::scene());                    // runScene
//   host.advance(1.5);                             // 90 frames of 1/60 s
//   host.tapNode("playItem");                      // down, a frame, up, a frame
//   EXPECT_EQ(host.engine().sceneName(...), ...);
//   EXPECT_EQ(host.bridge().count("startFlurry"), 1u);
//   EXPECT_TRUE(host.find("logo")->visible());
//
// Time: frames run at the engine's animation interval; advance(s) runs the frames that fit in
// s (rounding up), or, while the drawing loop is stopped, lets the time pass with no frame (as
// the headless player does). Every input (down/move/up/back/background/foreground) is followed
// by one frame, as in the headless player. Objects released in a frame are deleted at its end.
//
// Pictures: sizes come from the PNG headers of the files in Options::assetsDir (the built
// assets by default; tests may point it at their own folder of pictures made with Png.h). No
// pixels are decoded unless a real codec is passed. No text rasteriser unless one is passed:
// labels then have an estimated size and draw nothing.
//
// Names: find/centre/tapNode look in the running scene for the top-most (last drawn) visible
// node of that name; if none of that name is visible, the top-most one. A name that matches no
// node fails the test (ADD_FAILURE) and the call does nothing.
//
// Trace and log: the host captures trace events (Trace sink, clock = engine time) and log lines
// for the test to read; stderr logging stays on unless Options::quiet.
//
// Only one TestHost (one Engine) may exist at a time. For as long as it lives its engine's context
// is the current one (engine/scene/ServiceAccess.h): tests call the game's code directly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/scene/Engine.h"
#include "engine/scene/ServiceAccess.h"
#include "tests/support/Fakes.h"

namespace testhost {

struct Options {
    engine::Size window{768, 1024};
    std::string assetsDir;    // empty: the built assets (KD_ASSETS_DIR)
    std::string writableDir;  // empty: a fresh temporary folder, removed with the host
    uint32_t seed = 1;
    std::unique_ptr<engine::ImageCodec> codec;       // null: SizeOnlyCodec
    std::unique_ptr<engine::TextRasterizer> text;    // null: no text pixels
    std::unique_ptr<engine::Random> particleRandom;  // null: particles share the random source
    bool quiet = false;                              // no log lines on stderr
    std::string promoServer;                         // the host's promotion server; none
    // A real store in place of FakeDefaults (defaults() must not be used then).
    std::unique_ptr<engine::UserDefaults> store;
};

class TestHost {
  public:
    explicit TestHost(engine::Size window = {768, 1024});
    explicit TestHost(Options options);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::Size window() const { return engine_->windowSize(); }
    engine::Scene* scene() const { return engine_->runningScene(); }
    const engine::Paths& paths() const { return engine_->paths(); }

    // --- scenes and time ------------------------------------------------------------------------
    void run(engine::Scene* scene) { engine_->runScene(scene); }
    // One frame (or, with the loop stopped, none); then releases what the frame let go.
    bool frame();
    void frames(int n);
    void advance(double seconds);

    // --- input: one frame passes after each
    // -------------------------------------------------------
    void down(engine::Vec2 p, int id = 0);
    void move(engine::Vec2 p, int id = 0);
    void up(engine::Vec2 p, int id = 0);
    void tap(engine::Vec2 p, int id = 0);
    // down at `from`, `steps` evenly spaced moves ending at `to`, up at `to`.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 5, int id = 0);
    void back();
    void background();
    void foreground();

    // --- the running scene's tree
    // ------------------------------------------------------------------
    engine::Node* find(const std::string& name) const;
    std::vector<engine::Node*> findAll(const std::string& name) const;
    // The world centre of the node's content rectangle.
    std::optional<engine::Vec2> centre(const std::string& name) const;
    // tap at centre(name); false (and a test failure) when no node has that name.
    bool tapNode(const std::string& name);
    bool downOnNode(const std::string& name, int id = 0);
    engine::Json dump() const;
    // {"layer": the state layer's typeName, "fields": its describeState()} (the `state` command).
    engine::Json state() const;
    // What `state` reads, as the player does: the top-most running modal layer (an overlay that
    // takes the touches while it is open), else the scene's first layer.
    engine::Layer* stateLayer() const;

    // --- fakes, trace and log --------------------------------------------------------------------
    FakeDefaults& defaults() { return *defaults_; }  // the fake (none with Options::store)
    FakeAudio& audio() { return *audio_; }
    FakeBridge& bridge() { return *bridge_; }
    FakeHttp& http() { return *http_; }
    FakeRandom& random() { return *random_; }
    const std::vector<engine::Json>& trace() const { return trace_; }
    // Trace events of one kind ("scene", "loop", "log", ...).
    std::vector<engine::Json> trace(const std::string& ev) const;
    const std::vector<std::string>& logs() const { return logs_; }
    bool logged(const std::string& part) const;  // some log line contains `part`
    void clearTrace() { trace_.clear(), logs_.clear(); }

  private:
    std::string tempDir_;
    FakeDefaults* defaults_ = nullptr;
    FakeAudio* audio_ = nullptr;
    FakeBridge* bridge_ = nullptr;
    FakeHttp* http_ = nullptr;
    FakeRandom* random_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::ContextScope> scope_;
    std::vector<engine::Json> trace_;
    std::vector<std::string> logs_;
    int logSink_ = 0;
};

}  // namespace testhost
