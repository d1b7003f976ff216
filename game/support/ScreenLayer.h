#pragma once
// What every screen of the game is: a layer of its class's name whose `state` line is written
// from its declared fields (Fields.h), and the scene that holds one.

#include <utility>

#include "engine/scene/Scene.h"
#include "game/support/Fields.h"

namespace game {

class ScreenLayer : public engine::Layer, protected FieldKinds {
  public:
    explicit ScreenLayer(const char* className) : className_(className) { setName(className); }
    const char* typeName() const override { return className_; }
    void describeState(engine::Json& fields) const override { fields_.describe(fields); }
    const Fields& fields() const { return fields_; }

  protected:
    Fields fields_;

  private:
    const char* className_;
};

// A new scene holding a new screen of class T, made with these arguments; the scene stays empty
// if the screen fails to initialise.
template <class T, class... Args>
engine::Scene* sceneOf(Args&&... args) {
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = T::create(std::forward<Args>(args)...)) scene->addChild(layer);
    return scene;
}

}  // namespace game
