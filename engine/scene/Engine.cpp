#include "engine/scene/Engine.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/scene/Application.h"

namespace engine {
namespace {

Engine* currentEngine = nullptr;

}  // namespace

Engine::Engine(Services services, Size windowSize)
    : services_(std::move(services)),
      windowSize_(windowSize),
      touches_(scenes_),
      scenes_([this] { touches_.cancelAll(); }) {
    if (currentEngine) log("engine: a second engine replaces the current one");
    currentEngine = this;
    Node::currentFrame_ = 0;
}

Engine::~Engine() {
    touches_.cancelAll();
    input_.clear();
    snapshot_.clear();
    scenes_.close();
    ReleaseQueue::drain();
    // Services may hold nodes (bridge targets): release them, then the nodes they held.
    services_.bridge.reset();
    services_.http.reset();
    services_.text.reset();
    services_.textures.reset();
    services_.images.reset();
    services_.audio.reset();
    services_.defaults.reset();
    services_.random.reset();
    ReleaseQueue::drain();
    if (currentEngine == this) currentEngine = nullptr;
}

Engine* Engine::current() {
    return currentEngine;
}

void Engine::createView(Size frameSize) {
    if (viewFrame_) return;  // fixed once made
    viewFrame_ = frameSize;
    windowSize_ = frameSize;
}

void Engine::setLanguage(std::string language) {
    std::lock_guard lock(languageMutex_);
    askedLanguage_ = std::move(language);
    languageAsked_.store(true);
}

void Engine::takeUpLanguage() {
    if (!languageAsked_.exchange(false)) return;
    std::lock_guard lock(languageMutex_);
    language_ = askedLanguage_;
    // The pictures of words the screens built from now on draw are the language's.
    if (services_.textures) services_.textures->setLanguage(language_);
}

void Engine::runApplication(Application* app) {
    takeUpLanguage();
    app_ = app;
    if (app_ && !app_->onLaunch()) log("engine: the application's launch failed");
}

void Engine::enterBackground() {
    if (app_) app_->onBackground();
}

void Engine::enterForeground() {
    if (app_) app_->onForeground();
}

// --- loop -------------------------------------------------------------------------------------

void Engine::passTime(double seconds) {
    if (!(seconds > 0)) return;
    // Whole intervals stay on the frame grid, so a time reads (and prints) the same whether
    // its frames ran or passed while the loop was stopped.
    const double intervals = std::round(seconds / interval_);
    if (intervals >= 1 && intervals < 1e15 && std::fabs(intervals * interval_ - seconds) < 1e-9) {
        framesSinceBase_ += static_cast<uint64_t>(intervals);
    } else {
        timeBase_ = time() + seconds;
        framesSinceBase_ = 0;
    }
    // The store's clock runs on while the loop is stopped (in the background).
    if (services_.defaults) services_.defaults->retryPending(time());
}

void Engine::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("engine: animation interval %g refused", seconds);
        return;
    }
    timeBase_ = time();
    framesSinceBase_ = 0;
    interval_ = seconds;
    Trace::event("loop", Json{{"op", "interval"}, {"value", seconds}});
}

void Engine::stopLoop() {
    loopRunning_ = false;
    Trace::event("loop", Json{{"op", "stop"}});
}

void Engine::startLoop() {
    loopRunning_ = true;
    Trace::event("loop", Json{{"op", "start"}});
}

void Engine::end() {
    if (ended_) return;
    ended_ = true;
    Trace::event("exit");
}

void Engine::collectRunning(Node* node, std::vector<Ref<Node>>& out) {
    out.emplace_back(node);
    for (const auto& c : node->children())
        collectRunning(c.get(), out);
}

bool Engine::frame() {
    if (!loopRunning_ || ended_) return false;
    ++frames_;
    ++framesSinceBase_;
    Node::currentFrame_ = frames_;
    const double dt = interval_;
    takeUpLanguage();

    runningNow_.swap(nextFrame_);
    for (auto& work : runningNow_)
        work();
    runningNow_.clear();
    // Documents first: one asked for by a response handler below waits for the next frame.
    if (services_.xml) services_.xml->deliverPending();
    if (services_.http) services_.http->deliverPending();
    if (services_.bridge) services_.bridge->deliverPending();
    if (services_.defaults) services_.defaults->retryPending(time());
    if (services_.images) services_.images->deliverPending();
    deliverInput();

    // Timers, then actions, each over a snapshot of the running tree: callbacks may change it.
    if (Scene* running = scenes_.running()) {
        snapshot_.clear();
        collectRunning(running, snapshot_);
        for (auto& n : snapshot_)
            if (n->isRunning()) n->tickTimers(dt);
    }
    if (Scene* running = scenes_.running()) {
        snapshot_.clear();
        collectRunning(running, snapshot_);
        for (auto& n : snapshot_)
            if (n->isRunning()) n->stepActions(dt);
    }
    snapshot_.clear();

    scenes_.advance(dt, frames_);
    ReleaseQueue::drain();
    return true;
}

// --- input ------------------------------------------------------------------------------------

void Engine::touchBegan(int id, Vec2 p, Origin origin) {
    input_.push({InputEvent::Kind::Began, id, p, origin == Origin::TopLeft});
}
void Engine::touchMoved(int id, Vec2 p, Origin origin) {
    input_.push({InputEvent::Kind::Moved, id, p, origin == Origin::TopLeft});
}
void Engine::touchEnded(int id, Vec2 p, Origin origin) {
    input_.push({InputEvent::Kind::Ended, id, p, origin == Origin::TopLeft});
}
void Engine::touchCancelled(int id) {
    input_.push({InputEvent::Kind::Cancelled, id, {}, false});
}
void Engine::backKey() {
    input_.push({InputEvent::Kind::Back, 0, {}, false});
}

void Engine::deliverInput() {
    // Only what was queued before the frame; handlers that queue more wait for the next one.
    input_.take(delivering_);
    for (InputEvent& e : delivering_) {
        if (e.fromTop && e.kind != InputEvent::Kind::Back) {
            if (!viewFrame_) {
                if (!warnedBeforeView_)
                    log("engine: touches in view pixels before the view exists; ignored");
                warnedBeforeView_ = true;
                continue;
            }
            e.point.y = viewFrame_->height - e.point.y;
        }
        Touch t;
        t.id = e.id;
        t.location = t.previous = t.startLocation = e.point;
        switch (e.kind) {
            case InputEvent::Kind::Began:
                touches_.began(t, windowSize_);
                break;
            case InputEvent::Kind::Moved:
                touches_.moved(t);
                break;
            case InputEvent::Kind::Ended:
                touches_.ended(t, false);
                break;
            case InputEvent::Kind::Cancelled:
                touches_.ended(t, true);
                break;
            case InputEvent::Kind::Back:
                touches_.backKey();
                break;
        }
    }
    delivering_.clear();
}

}  // namespace engine
