#include "engine/scene/Engine.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/scene/Application.h"
#include "engine/scene/ServiceAccess.h"

namespace engine {

Engine::Engine(Services services, Size windowSize)
    : services_(std::move(services)),
      windowSize_(windowSize),
      touches_(scenes_),
      scenes_(*this, *this, [this] { touches_.cancelAll(); }) {
    Node::currentFrame_ = 0;
}

Engine::~Engine() {
    // The scenes' nodes may call the game's code as they go.
    ContextScope scope(*this);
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
    ContextScope scope(*this);
    takeUpLanguage();
    app_ = app;
    if (app_ && !app_->onLaunch(*this)) log("engine: the application's launch failed");
}

void Engine::enterBackground() {
    ContextScope scope(*this);
    if (app_) app_->onBackground(*this);
}

void Engine::enterForeground() {
    ContextScope scope(*this);
    if (app_) app_->onForeground(*this);
}

void Engine::runScene(Scene* scene) {
    ContextScope scope(*this);
    scenes_.run(scene);
}

void Engine::replaceScene(Scene* scene, Transition transition) {
    ContextScope scope(*this);
    scenes_.replace(scene, transition, frames_);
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
    // Elapsed time is fixed under the old interval first. Otherwise 60 frames at 1/60 s would jump
    // from 1 to 2 seconds on a change to 1/30.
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

// Lists a parent before its children. The references keep nodes alive even if a callback removes
// them from the tree.
void Engine::collectRunning(Node* node, std::vector<Ref<Node>>& out) {
    out.emplace_back(node);
    for (const auto& c : node->children())
        collectRunning(c.get(), out);
}

bool Engine::frame() {
    if (!loopRunning_ || ended_) return false;
    ContextScope scope(*this);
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

void Engine::touch(const Touch& touch, Origin origin) {
    input_.push({touch, false, origin == Origin::TopLeft});
}
void Engine::backKey() {
    input_.push(InputEvent::backKey());
}

void Engine::deliverInput() {
    // Only what was queued before the frame; handlers that queue more wait for the next one.
    input_.take(delivering_);
    for (InputEvent& e : delivering_) {
        if (e.back) {
            touches_.backKey();
            continue;
        }
        // A cancel is at no point: it needs no view to be read in.
        if (e.fromTop && e.touch.phase != TouchPhase::Cancelled) {
            if (!viewFrame_) {
                if (!warnedBeforeView_)
                    log("engine: touches in view pixels before the view exists; ignored");
                warnedBeforeView_ = true;
                continue;
            }
            e.touch.location.y = viewFrame_->height - e.touch.location.y;
        }
        touches_.deliver(e.touch, windowSize_);
    }
    delivering_.clear();
}

}  // namespace engine
