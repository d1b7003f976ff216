#include "engine/scene/TouchDispatcher.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneSwitcher.h"

namespace engine {
namespace {

// Drawing order: children below zero, the node, the rest.
void collect(Node* node, std::vector<Node*>& out) {
    const auto& kids = node->children();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        collect(kids[i].get(), out);
    out.push_back(node);
    for (; i < kids.size(); ++i)
        collect(kids[i].get(), out);
}

// What new input may reach: the top-most running modal layer (an overlay such as the grown-ups'
// gate, Layer::setModal), else the whole scene.
Node* inputRoot(Node* scene) {
    std::vector<Node*> nodes;
    collect(scene, nodes);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const auto* layer = dynamic_cast<const Layer*>(*it);
        if (layer && layer->isRunning() && layer->isModal()) return *it;
    }
    return scene;
}

}  // namespace

std::vector<TouchDispatcher::Target> TouchDispatcher::receivers(Node* scene) const {
    std::vector<Node*> nodes;
    collect(scene, nodes);
    std::vector<Target> out;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if (TouchReceiver* r = (*it)->touchReceiver()) out.push_back({Ref<Node>(*it), r, 0});
    return out;
}

void TouchDispatcher::deliver(const Touch& touch, Size window) {
    switch (touch.phase) {
        case TouchPhase::Began:
            began(touch, window);
            break;
        case TouchPhase::Moved:
            moved(touch);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            ended(touch);
            break;
    }
}

void TouchDispatcher::began(const Touch& begun, Size window) {
    // A finger that begins again without having ended: the old touch is over.
    for (auto& r : routes_) {
        if (r.touch.id == begun.id) {
            Touch old = r.touch;
            old.phase = TouchPhase::Cancelled;
            ended(old);
            break;
        }
    }
    Touch touch = begun;
    touch.previous = touch.startLocation = touch.location;
    // The incoming scene of a fade takes touches only when the fade ends.
    if (!scenes_.running() || scenes_.inTransition()) return;
    // No finger lands outside the screen: a touch that begins there (a tool's script aiming at
    // a button still parked off screen) reaches nothing.
    if (!Rect({0, 0}, window).contains(touch.location)) return;
    Ref<Scene> scene(scenes_.running());

    std::vector<Target> claiming, sharing;
    for (Target& t : receivers(inputRoot(scene.get()))) {
        if (!t.receiver->takesTouches()) continue;
        (t.receiver->touchRole() == TouchReceiver::Role::Claims ? claiming : sharing)
            .push_back(std::move(t));
    }
    for (Target& t : claiming) {
        if (!t.node->isRunning() || scenes_.running() != scene.get()) return;
        if (t.receiver->touch(touch)) {
            t.stamp = t.receiver->touchStamp();
            routes_.push_back({touch, {std::move(t)}});
            return;
        }
    }
    if (sharing.empty()) return;
    Route route{touch, {}};
    for (Target& t : sharing) {
        if (!t.receiver->takesTouches()) continue;  // an earlier one's handler may turn it off
        t.stamp = t.receiver->touchStamp();
        route.targets.push_back(t);
        t.receiver->touch(touch);
    }
    // A handler that replaced the scene ended this touch with it.
    if (scenes_.running() == scene.get() && !scenes_.inTransition())
        routes_.push_back(std::move(route));
}

void TouchDispatcher::moved(const Touch& moved) {
    auto it = std::find_if(routes_.begin(), routes_.end(),
                           [&](const Route& r) { return r.touch.id == moved.id; });
    if (it == routes_.end()) return;
    it->touch.phase = TouchPhase::Moved;
    it->touch.previous = it->touch.location;
    it->touch.location = moved.location;
    // Copies: a handler may end routes (a scene change) while we deliver.
    const Touch touch = it->touch;
    const std::vector<Target> targets = it->targets;
    for (const Target& t : targets)
        if (t.receiver->stillTakes(t.stamp)) t.receiver->touch(touch);
}

void TouchDispatcher::ended(const Touch& ended) {
    auto it = std::find_if(routes_.begin(), routes_.end(),
                           [&](const Route& r) { return r.touch.id == ended.id; });
    if (it == routes_.end()) return;
    Route route = std::move(*it);
    routes_.erase(it);
    route.touch.phase = ended.phase;
    if (ended.phase == TouchPhase::Ended) {
        route.touch.previous = route.touch.location;
        route.touch.location = ended.location;
    }
    for (const Target& t : route.targets) {
        if (!t.receiver->stillTakes(t.stamp))
            t.receiver->touchAbandoned();
        else
            t.receiver->touch(route.touch);
    }
}

void TouchDispatcher::cancelAll() {
    std::vector<Route> routes;
    routes.swap(routes_);
    for (const Route& r : routes)
        for (const Target& t : r.targets)
            t.receiver->touchAbandoned();
}

void TouchDispatcher::backKey() {
    // Unlike touches, the key does not wait for a fade: the incoming scene is the running one
    // from the moment of the change, and the outgoing scene has stopped.
    if (!scenes_.running()) return;
    Ref<Scene> scene(scenes_.running());
    std::vector<Target> taking = receivers(inputRoot(scene.get()));
    std::erase_if(taking, [](const Target& t) { return !t.receiver->takesBackKey(); });
    for (const Target& t : taking)
        if (t.receiver->takesBackKey()) t.receiver->backKeyPressed();
}

}  // namespace engine
