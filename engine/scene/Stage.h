#pragma once
// What a scene's code may ask of the frame loop that runs the scene (the engine is one): the
// scene shown, a change to the next, the end, and the application it runs for. A scene is
// handed its stage when it is run (Scene::stage(); Node::stage() from any node in it).

#include "engine/scene/Fade.h"

namespace engine {

class Application;
class Scene;

class Stage {
  public:
    virtual Scene* runningScene() const = 0;
    // At the call the outgoing scene stops and the new one runs; with a duration the new one
    // takes touches when the fade through the colour ends.
    virtual void replaceScene(Scene* scene, Transition transition) = 0;
    // Ends the engine: frames stop and the host quits.
    virtual void end() = 0;
    // The application the engine launched; null before.
    virtual Application* application() const = 0;

  protected:
    ~Stage() = default;
};

}  // namespace engine
