#pragma once
// Which scene runs, and the change from one to the next (the engine contract). At a replace the
// outgoing scene stops (timers, actions, touches) and the incoming one runs; with a fade, it
// takes touches when the fade ends, which releases the outgoing tree. Traces every change:
// {"ev":"scene","op":"run"|"replace"|"entered","to":name, ...}.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/Fade.h"
#include "engine/scene/Scene.h"

namespace engine {

class Context;
class DrawList;
class Stage;

class SceneSwitcher {
  public:
    // A scene it runs is handed `stage` and `context` (Scene::enterStage). `onReplace` runs when
    // a replace stops the outgoing scene (the touches under way end).
    SceneSwitcher(Stage& stage, Context& context, std::function<void()> onReplace)
        : stage_(stage), context_(context), onReplace_(std::move(onReplace)) {}
    ~SceneSwitcher();
    SceneSwitcher(const SceneSwitcher&) = delete;
    SceneSwitcher& operator=(const SceneSwitcher&) = delete;

    // The first scene; traces "run" then "entered". With a scene already running it replaces
    // it (a cut).
    void run(Scene* scene);
    // Traces "replace" with "transition":"fade", "duration" and "color":[r,g,b]. A replace
    // during a fade ends that fade at once (its outgoing scene is released, no "entered" for
    // the scene that never became touchable). `frame` is the frame of the call.
    void replace(Scene* scene, const Transition& transition, uint64_t frame);
    // The frame's time: a fade under way moves on, and ends ("entered") when its time is up.
    void advance(double dt, uint64_t frame);
    // Stops the running scene and lets both go (the engine ends).
    void close();

    Scene* running() const { return running_.get(); }
    Scene* outgoing() const { return outgoing_.get(); }
    bool inTransition() const { return outgoing_.get() != nullptr; }
    // The running scene (and the fade of a change) as quads, in drawing order.
    void draw(DrawList& list, Size window) const;

    // The scene's first Layer child (the game's screen), or null.
    static Layer* sceneLayer(const Scene* scene);
    // What traces call a scene: its first layer's typeName, else the scene's own.
    static std::string sceneName(const Scene* scene);

  private:
    void trace(const char* op, const Scene* scene, const Transition* transition) const;

    Stage& stage_;
    Context& context_;
    std::function<void()> onReplace_;
    Ref<Scene> running_;
    Ref<Scene> outgoing_;
    Fade fade_;
};

}  // namespace engine
