/*
 * Keeps the running scene in running_ and, while a fade lasts, the one before it in outgoing_,
 * whose presence is what marks a transition. The first scene comes in through run(); later ones go
 * through replace(), which stops the old scene before the new one enters. With a fade, advance()
 * must be called each frame, since it releases the outgoing scene and traces "entered"; draw()
 * only reads the state.
 */
#include "engine/scene/SceneSwitcher.h"

#include "engine/base/DrawList.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace engine {

SceneSwitcher::~SceneSwitcher() {
    close();
}

void SceneSwitcher::close() {
    // The isRunning() test keeps a scene that has already stopped from getting a second onExit().
    // Calling close() again, as the destructor does, finds running_ empty and does nothing.
    if (running_ && running_->isRunning()) running_->onExit();
    running_.reset();
    outgoing_.reset();
}

Layer* SceneSwitcher::sceneLayer(const Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& c : scene->children())
        if (auto* layer = dynamic_cast<Layer*>(c.get())) return layer;
    return nullptr;
}

std::string SceneSwitcher::sceneName(const Scene* scene) {
    if (!scene) return "";
    if (Layer* layer = sceneLayer(scene)) return layer->typeName();
    return scene->typeName();
}

void SceneSwitcher::trace(const char* op, const Scene* scene, const Transition* transition) const {
    if (!Trace::enabled()) return;
    Json f{{"op", op}, {"to", sceneName(scene)}};
    if (transition) {
        const Color3 c = transition->color;
        f["transition"] = "fade";
        f["duration"] = transition->duration;
        f["color"] = Json::array({c.r, c.g, c.b});
    }
    Trace::event("scene", std::move(f));
}

void SceneSwitcher::run(Scene* scene) {
    if (!scene) {
        log("runScene: null scene ignored");
        return;
    }
    if (running_) {
        log("runScene: a scene is already running; replacing it");
        replace(scene, {}, 0);
        return;
    }
    running_ = scene;
    trace("run", scene, nullptr);
    scene->enterStage(stage_, context_);
    scene->onEnter();
    trace("entered", scene, nullptr);
}

void SceneSwitcher::replace(Scene* scene, const Transition& transition, uint64_t frame) {
    if (!scene) {
        log("replaceScene: null scene ignored");
        return;
    }
    // With nothing to fade from, the transition and frame are ignored and the first scene appears
    // at once.
    if (!running_) {
        run(scene);
        return;
    }
    // Tested before outgoing_ is released, because that reference may be the last one to the scene
    // passed in. During a fade from A to B, a replace with A is therefore refused too.
    if (scene == running_.get() || scene == outgoing_.get()) {
        log("replaceScene: the scene is already shown; ignored");
        return;
    }
    // A fade under way ends at once: its outgoing scene goes now.
    outgoing_.reset();
    if (onReplace_) onReplace_();
    // Holds the incoming scene while the outgoing one's onExit() runs, which may drop other
    // references to it.
    Ref<Scene> keep(scene);
    trace("replace", scene, &transition);
    Ref<Scene> old = running_;
    // The outgoing scene stops now: timers, actions and touches.
    if (old->isRunning()) old->onExit();
    running_ = scene;
    scene->enterStage(stage_, context_);
    scene->onEnter();
    if (transition.duration > 0) {
        outgoing_ = old;
        fade_.start(transition, frame);
    } else {
        trace("entered", scene, nullptr);
    }
}

void SceneSwitcher::advance(double dt, uint64_t frame) {
    // The fade's clock moves only while there is an outgoing scene; until advance() returns true,
    // the scene stays held.
    if (!outgoing_ || !fade_.advance(dt, frame)) return;
    outgoing_.reset();  // the tree is deleted at the end of the frame
    trace("entered", running_.get(), nullptr);
}

void SceneSwitcher::draw(DrawList& list, Size window) const {
    list.clear();
    if (outgoing_) {
        fade_.draw(list, outgoing_.get(), running_.get(), window);
    } else if (running_) {
        running_->visit(list, Affine());
    }
}

}  // namespace engine
