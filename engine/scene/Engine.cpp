#include "engine/scene/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DrawList.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/scene/Application.h"
#include "engine/scene/Menu.h"

namespace engine {
namespace {

Engine* currentEngine = nullptr;
constexpr double kTimeEpsilon = 1e-9;

// Nodes in drawing order (children z < 0, the node, children z >= 0).
template <class F>
void forEachInDrawingOrder(Node* node, bool skipInvisible, F&& f) {
    if (skipInvisible && !node->visible()) return;
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        forEachInDrawingOrder(kids[i].get(), skipInvisible, f);
    f(node);
    for (; i < kids.size(); ++i)
        forEachInDrawingOrder(kids[i].get(), skipInvisible, f);
}

// Top-most first: the reverse of drawing order.
template <class T, class Pred>
std::vector<Ref<T>> topMostFirst(Scene* scene, bool skipInvisible, Pred&& pred) {
    std::vector<Ref<T>> out;
    if (!scene) return out;
    forEachInDrawingOrder(scene, skipInvisible, [&](Node* n) {
        if (T* t = dynamic_cast<T*>(n); t && pred(t)) out.emplace_back(t);
    });
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

Engine::Engine(Services services, Size windowSize)
    : services_(std::move(services)), windowSize_(windowSize) {
    if (currentEngine) log("engine: a second engine replaces the current one");
    currentEngine = this;
    Node::currentFrame_ = 0;
}

Engine::~Engine() {
    cancelRoutes();
    input_.clear();
    snapshot_.clear();
    if (running_ && running_->isRunning()) running_->onExit();
    running_.reset();
    outgoing_.reset();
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

void Engine::runApplication(Application* app) {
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
        return;
    }
    timeBase_ = time() + seconds;
    framesSinceBase_ = 0;
}

void Engine::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("engine: animation interval %g refused", seconds);
        return;
    }
    timeBase_ = time();
    framesSinceBase_ = 0;
    interval_ = seconds;
    Trace::event("loop", Json::object().set("op", "interval").set("value", seconds));
}

void Engine::stopLoop() {
    loopRunning_ = false;
    Trace::event("loop", Json::object().set("op", "stop"));
}

void Engine::startLoop() {
    loopRunning_ = true;
    Trace::event("loop", Json::object().set("op", "start"));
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

    if (services_.http) services_.http->deliverPending();
    if (services_.bridge) services_.bridge->deliverPending();
    deliverInput();

    // Timers, then actions, each over a snapshot of the running tree: callbacks may change it.
    if (running_) {
        snapshot_.clear();
        collectRunning(running_.get(), snapshot_);
        for (auto& n : snapshot_)
            if (n->isRunning()) n->tickTimers(dt);
    }
    if (running_) {
        snapshot_.clear();
        collectRunning(running_.get(), snapshot_);
        for (auto& n : snapshot_)
            if (n->isRunning()) n->stepActions(dt);
    }
    snapshot_.clear();

    if (outgoing_ && frames_ > transitionFrame_) {
        transitionElapsed_ += dt;
        if (transitionElapsed_ + kTimeEpsilon >= transition_.duration) finishTransition();
    }
    ReleaseQueue::drain();
    return true;
}

// --- scenes -----------------------------------------------------------------------------------

Layer* Engine::sceneLayer(const Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& c : scene->children())
        if (auto* layer = dynamic_cast<Layer*>(c.get())) return layer;
    return nullptr;
}

std::string Engine::sceneName(const Scene* scene) {
    if (!scene) return "";
    if (Layer* layer = sceneLayer(scene)) return layer->typeName();
    return scene->typeName();
}

void Engine::traceScene(const char* op, const Scene* scene, const Transition* transition) {
    if (!Trace::enabled()) return;
    Json f = Json::object();
    f.set("op", op).set("to", sceneName(scene));
    if (transition) {
        Json color = Json::array();
        color.push(transition->color.r).push(transition->color.g).push(transition->color.b);
        f.set("transition", "fade").set("duration", transition->duration).set("color", color);
    }
    Trace::event("scene", std::move(f));
}

void Engine::runScene(Scene* scene) {
    if (!scene) {
        log("runScene: null scene ignored");
        return;
    }
    if (running_) {
        log("runScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    running_ = scene;
    traceScene("run", scene, nullptr);
    scene->onEnter();
    traceScene("entered", scene, nullptr);
}

void Engine::replaceScene(Scene* scene, Transition transition) {
    if (!scene) {
        log("replaceScene: null scene ignored");
        return;
    }
    if (!running_) {
        runScene(scene);
        return;
    }
    if (scene == running_.get() || scene == outgoing_.get()) {
        log("replaceScene: the scene is already shown; ignored");
        return;
    }
    // A fade under way ends at once: its outgoing scene goes now.
    outgoing_.reset();
    cancelRoutes();
    Ref<Scene> keep(scene);
    traceScene("replace", scene, &transition);
    Ref<Scene> old = running_;
    // The outgoing scene stops now: timers, actions and touches.
    if (old->isRunning()) old->onExit();
    running_ = scene;
    scene->onEnter();
    if (transition.duration > 0) {
        outgoing_ = old;
        transition_ = transition;
        transitionElapsed_ = 0;
        transitionFrame_ = frames_;
    } else {
        traceScene("entered", scene, nullptr);
    }
}

void Engine::finishTransition() {
    outgoing_.reset();  // the tree is deleted at the end of the frame
    transitionElapsed_ = 0;
    traceScene("entered", running_.get(), nullptr);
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
                dispatchBegan(t);
                break;
            case InputEvent::Kind::Moved:
                dispatchMoved(t);
                break;
            case InputEvent::Kind::Ended:
                dispatchEnded(t, false);
                break;
            case InputEvent::Kind::Cancelled:
                dispatchEnded(t, true);
                break;
            case InputEvent::Kind::Back:
                deliverBackKey();
                break;
        }
    }
    delivering_.clear();
}

void Engine::cancelRoutes() {
    std::vector<TouchRoute> routes;
    routes.swap(routes_);
    for (auto& r : routes)
        if (r.menu) r.menu->touchCancelled();
}

void Engine::dispatchBegan(const Touch& touch) {
    // A finger that begins again without having ended: the old touch is over.
    for (auto& r : routes_) {
        if (r.touch.id == touch.id) {
            const Touch old = r.touch;
            dispatchEnded(old, true);
            break;
        }
    }
    // The incoming scene of a fade takes touches only when the fade ends.
    if (!running_ || isInTransition()) return;
    // No finger lands outside the screen: a touch that begins there (a tool's script aiming at
    // a button still parked off screen) reaches nothing.
    if (!Rect({0, 0}, windowSize_).contains(touch.location)) return;
    Ref<Scene> scene = running_;

    auto menus = topMostFirst<Menu>(scene.get(), true,
                                    [](Menu* m) { return m->isRunning() && m->isEnabled(); });
    for (auto& menu : menus) {
        if (!menu->isRunning() || running_ != scene) return;
        if (menu->touchBegan(touch)) {
            TouchRoute route;
            route.touch = touch;
            route.menu = menu;
            routes_.push_back(std::move(route));
            return;
        }
    }

    auto layers = topMostFirst<Layer>(
        scene.get(), false, [](Layer* l) { return l->isRunning() && l->isTouchEnabled(); });
    if (layers.empty()) return;
    TouchRoute route;
    route.touch = touch;
    const std::vector<Touch> set{touch};
    for (auto& layer : layers) {
        if (!layer->isRunning() || !layer->isTouchEnabled()) continue;
        route.layers.push_back({layer, layer->touchEpoch()});
        layer->touchesBegan(set);
    }
    // A handler that replaced the scene ended this touch with it.
    if (running_ == scene && !isInTransition()) routes_.push_back(std::move(route));
}

void Engine::dispatchMoved(const Touch& moved) {
    auto it = std::find_if(routes_.begin(), routes_.end(),
                           [&](const TouchRoute& r) { return r.touch.id == moved.id; });
    if (it == routes_.end()) return;
    it->touch.previous = it->touch.location;
    it->touch.location = moved.location;
    // Copies: a handler may end routes (a scene change) while we deliver.
    const Touch touch = it->touch;
    if (it->menu) {
        Ref<Menu> menu = it->menu;
        if (menu->isRunning()) menu->touchMoved(touch);
        return;
    }
    const std::vector<LayerRoute> layers = it->layers;
    const std::vector<Touch> set{touch};
    for (auto& lr : layers) {
        Layer* l = lr.layer.get();
        if (l->isRunning() && l->isTouchEnabled() && l->touchEpoch() == lr.epoch)
            l->touchesMoved(set);
    }
}

void Engine::dispatchEnded(const Touch& ended, bool cancelled) {
    auto it = std::find_if(routes_.begin(), routes_.end(),
                           [&](const TouchRoute& r) { return r.touch.id == ended.id; });
    if (it == routes_.end()) return;
    TouchRoute route = std::move(*it);
    routes_.erase(it);
    if (!cancelled) {
        route.touch.previous = route.touch.location;
        route.touch.location = ended.location;
    }
    if (route.menu) {
        if (!cancelled && route.menu->isRunning())
            route.menu->touchEnded(route.touch);
        else
            route.menu->touchCancelled();
        return;
    }
    const std::vector<Touch> set{route.touch};
    for (auto& lr : route.layers) {
        Layer* l = lr.layer.get();
        if (l->isRunning() && l->isTouchEnabled() && l->touchEpoch() == lr.epoch)
            l->touchesEnded(set);
    }
}

void Engine::deliverBackKey() {
    // Unlike touches, the key does not wait for a fade: the incoming scene is the running one
    // from the moment of the change, and the outgoing scene has stopped.
    if (!running_) return;
    Ref<Scene> scene = running_;
    auto layers = topMostFirst<Layer>(
        scene.get(), false, [](Layer* l) { return l->isRunning() && l->isBackKeyEnabled(); });
    for (auto& layer : layers)
        if (layer->isRunning() && layer->isBackKeyEnabled()) layer->backKeyPressed();
}

// --- drawing ----------------------------------------------------------------------------------

void Engine::buildDrawList(DrawList& list) {
    list.clear();
    const Affine identity;
    float fade = 0;  // 0..1 opacity of the transition's colour
    if (outgoing_) {
        const double half = transition_.duration / 2;
        const double t = transitionElapsed_;
        if (t < half) {
            outgoing_->visit(list, identity);
            fade = static_cast<float>(t / half);
        } else {
            if (running_) running_->visit(list, identity);
            fade = static_cast<float>(1.0 - (t - half) / half);
        }
    } else if (running_) {
        running_->visit(list, identity);
    }
    if (!outgoing_) return;
    fade = std::clamp(fade, 0.0f, 1.0f);
    const Color3 c = transition_.color;
    const uint8_t a = static_cast<uint8_t>(std::lround(fade * 255.0f));
    const float w = windowSize_.width, h = windowSize_.height;
    const Vertex quad[4] = {{0, 0, 0, 1, c.r, c.g, c.b, a},
                            {w, 0, 1, 1, c.r, c.g, c.b, a},
                            {w, h, 1, 0, c.r, c.g, c.b, a},
                            {0, h, 0, 0, c.r, c.g, c.b, a}};
    list.addQuad(nullptr, Blend::Alpha, quad);
}

}  // namespace engine
