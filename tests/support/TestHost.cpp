/*
 * Builds a real engine on fake services and drives it one frame at a time, so what a test sees
 * depends only on the calls it makes. The engine owns the services, while the host keeps plain
 * pointers to the fakes for the tests to read. Inputs go through the engine and then run a frame;
 * lookups by name walk the running scene in drawing order and hand their point to the same input
 * calls. Log and trace callbacks fill the host's lists and hold its address, so the destructor
 * unhooks them after the engine is gone.
 */
#include "tests/support/TestHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

#ifndef KD_ASSETS_DIR
#define KD_ASSETS_DIR ""
#endif

namespace testhost {
namespace {

// An empty path stays empty; adding the slash would turn it into the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A node counts as shown only if its ancestors are visible too, so the walk goes up to the root.
bool shown(const engine::Node* n) {
    for (; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

// Children with a negative zOrder come before the node itself, the others after it: with children
// at -1, 0 and 2 the order is -1, the node, 0, 2. The first loop stops at the first zOrder that is
// not negative, so this relies on children() being sorted by zOrder.
void collect(engine::Node* node, const std::string& name, std::vector<engine::Node*>& out) {
    // Drawing order, so the last match is the top-most.
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        collect(kids[i].get(), name, out);
    if (node->name() == name) out.push_back(node);
    for (; i < kids.size(); ++i)
        collect(kids[i].get(), name, out);
}

// The last running modal layer in drawing order: the top-most.
void collectModal(engine::Node* node, engine::Layer*& top) {
    // The same walk as collect, but each later match overwrites `top`, so the last one drawn
    // remains.
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        collectModal(kids[i].get(), top);
    if (auto* layer = dynamic_cast<engine::Layer*>(node);
        layer && layer->isModal() && layer->isRunning())
        top = layer;
    for (; i < kids.size(); ++i)
        collectModal(kids[i].get(), top);
}

}  // namespace

TestHost::TestHost(engine::Size window)
    : TestHost([&] {
          Options o;
          o.window = window;
          return o;
      }()) {}

TestHost::TestHost(Options options) {
    if (options.writableDir.empty()) {
        std::string templ =
            (std::filesystem::temp_directory_path() / "kd-testhost-XXXXXX").string();
        // tempDir_ is set only for a folder made here, which is how the destructor knows what to
        // remove; a folder given by the caller stays.
        if (mkdtemp(templ.data())) tempDir_ = templ;
        options.writableDir = tempDir_;
    }
    engine::Services s;
    s.paths.assets = withSlash(options.assetsDir.empty() ? KD_ASSETS_DIR : options.assetsDir);
    s.paths.writable = withSlash(options.writableDir);
    s.promoServer = options.promoServer;
    auto defaults = std::make_unique<FakeDefaults>();
    auto audio = std::make_unique<FakeAudio>();
    auto bridge = std::make_unique<FakeBridge>();
    auto http = std::make_unique<FakeHttp>();
    auto random = std::make_unique<FakeRandom>(options.seed);
    // A real store of the test's own, or the fake one the test can read and write directly.
    defaults_ = options.store ? nullptr : defaults.get();
    // Taken before the moves below empty the unique_ptrs. These pointers are good only as long as
    // the engine that owns the fakes.
    audio_ = audio.get();
    bridge_ = bridge.get();
    http_ = http.get();
    random_ = random.get();
    if (options.store)
        s.defaults = std::move(options.store);
    else
        s.defaults = std::move(defaults);
    s.audio = std::move(audio);
    s.bridge = std::move(bridge);
    s.http = std::move(http);
    s.random = std::move(random);
    s.particleRandom = std::move(options.particleRandom);
    s.images = options.codec ? std::move(options.codec) : std::make_unique<SizeOnlyCodec>();
    // The cache gets the codec as a plain pointer, so `images` must be filled before this line.
    s.textures = std::make_unique<engine::FileTextureCache>(s.paths.assets, s.images.get());
    s.text = std::move(options.text);
    s.xml = std::make_unique<engine::PugiXmlReader>();

    engine::setLogToStderr(!options.quiet);
    // Added before the engine is built, so that lines logged during its construction are captured
    // too.
    logSink_ = engine::addLogSink([this](std::string_view line) { logs_.emplace_back(line); });
    engine_ = std::make_unique<engine::Engine>(std::move(s), options.window);
    // Tests call the game's code directly, outside the engine's own calls.
    scope_ = std::make_unique<engine::ContextScope>(*engine_);
    // The check covers teardown: reset() clears engine_ before it deletes the engine, so events
    // traced from there get time 0.
    engine::Trace::setClock([this] { return engine_ ? engine_->time() : 0.0; });
    engine::Trace::setSink([this](const engine::Json& e) { trace_.push_back(e); });
}

TestHost::~TestHost() {
    // The scope refers to the engine and must go first. The sinks are still in place here, so what
    // the engine logs or traces while it is destroyed still reaches the lists, which outlive this
    // body.
    scope_.reset();
    engine_.reset();
    engine::Trace::setSink(nullptr);
    engine::Trace::setClock(nullptr);
    engine::removeLogSink(logSink_);
    engine::setLogToStderr(true);
    // Deletes what the engine's teardown released, since no later frame will do it.
    engine::ReleaseQueue::drain();
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

bool TestHost::frame() {
    // The queue is drained even when no frame ran, so objects released between frames do not pile
    // up while the loop is stopped.
    const bool ran = engine_->frame();
    engine::ReleaseQueue::drain();
    return ran;
}

void TestHost::frames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

void TestHost::advance(double seconds) {
    if (seconds <= 0) return;
    if (!engine_->isLoopRunning()) {
        engine_->passTime(seconds);
        return;
    }
    // The small subtraction absorbs rounding: 1.5 s at 1/60 s must give 90 frames, even if the
    // division lands a hair above 90. A real remainder still rounds up: 0.02 s is 1.2 intervals,
    // so 2 frames.
    const int n = static_cast<int>(std::ceil(seconds / engine_->animationInterval() - 1e-9));
    frames(n);
}

void TestHost::down(engine::Vec2 p, int id) {
    engine_->touch(engine::Touch(id, engine::TouchPhase::Began, p));
    frame();
}
void TestHost::move(engine::Vec2 p, int id) {
    engine_->touch(engine::Touch(id, engine::TouchPhase::Moved, p));
    frame();
}
void TestHost::up(engine::Vec2 p, int id) {
    engine_->touch(engine::Touch(id, engine::TouchPhase::Ended, p));
    frame();
}
void TestHost::tap(engine::Vec2 p, int id) {
    down(p, id);
    up(p, id);
}

// Takes steps + 2 frames. From x = 0 to x = 100 in 5 steps the moves land on 20, 40, 60, 80 and
// 100. With 0 steps there is no move, only the down and the up.
void TestHost::drag(engine::Vec2 from, engine::Vec2 to, int steps, int id) {
    down(from, id);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        move(from + (to - from) * t, id);
    }
    up(to, id);
}

void TestHost::back() {
    engine_->backKey();
    frame();
}
void TestHost::background() {
    engine_->enterBackground();
    frame();
}
void TestHost::foreground() {
    engine_->enterForeground();
    frame();
}

std::vector<engine::Node*> TestHost::findAll(const std::string& name) const {
    std::vector<engine::Node*> out;
    if (engine::Scene* s = engine_->runningScene()) collect(s, name, out);
    return out;
}

engine::Node* TestHost::find(const std::string& name) const {
    const auto all = findAll(name);
    // findAll lists nodes in drawing order, so going backwards meets the top-most first.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (shown(*it)) return *it;
    return all.empty() ? nullptr : all.back();
}

std::optional<engine::Vec2> TestHost::centre(const std::string& name) const {
    engine::Node* n = find(name);
    if (!n) return std::nullopt;
    const engine::Size s = n->contentSize();
    // The middle is taken in the node's own coordinates, (100, 40) for a 200 x 80 node, and then
    // converted, so the transforms of the node and its ancestors count.
    return n->toWorld({s.width / 2, s.height / 2});
}

bool TestHost::tapNode(const std::string& name) {
    auto c = centre(name);
    if (!c) {
        ADD_FAILURE() << "tapNode: no node named '" << name << "' in the running scene";
        return false;
    }
    // Only the point is passed on, not the node, so the engine decides what receives the touch.
    tap(*c);
    return true;
}

// The touch stays down: follow it with up() using the same id.
bool TestHost::downOnNode(const std::string& name, int id) {
    auto c = centre(name);
    if (!c) {
        ADD_FAILURE() << "downOnNode: no node named '" << name << "' in the running scene";
        return false;
    }
    down(*c, id);
    return true;
}

engine::Json TestHost::dump() const {
    engine::Json out;
    if (engine::Scene* s = engine_->runningScene()) s->dump(out);
    return out;
}

engine::Layer* TestHost::stateLayer() const {
    engine::Scene* scene = engine_->runningScene();
    engine::Layer* top = nullptr;
    if (scene) collectModal(scene, top);
    // Without an open modal layer the scene's own layer answers.
    return top ? top : engine::Engine::sceneLayer(scene);
}

engine::Json TestHost::state() const {
    engine::Json fields = engine::Json::object();
    engine::Layer* layer = stateLayer();
    if (layer) layer->describeState(fields);
    // With no layer the result still has both keys, an empty name and an empty object, so callers
    // can read them without a check.
    return engine::Json{{"layer", layer ? layer->typeName() : ""}, {"fields", std::move(fields)}};
}

std::vector<engine::Json> TestHost::trace(const std::string& ev) const {
    std::vector<engine::Json> out;
    // Each event must carry a string under "ev". Matches are copied in the order they were traced.
    for (auto& e : trace_)
        if (e["ev"].get<std::string>() == ev) out.push_back(e);
    return out;
}

bool TestHost::logged(const std::string& part) const {
    for (auto& l : logs_)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace testhost
