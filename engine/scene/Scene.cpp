#include "engine/scene/Scene.h"

#include "engine/scene/ServiceAccess.h"

namespace engine {
namespace {

// Scenes, layers and menus cover the window and place their children from their own origin.
void makeWindowSized(Node& node) {
    node.setContentSize(windowSize());
    node.setAnchor({0.5f, 0.5f});
    node.setPosition(0, 0);
}

}  // namespace

bool Scene::init() {
    setIgnoresAnchorForPosition(true);
    makeWindowSized(*this);
    language_ = engine::language();
    return true;
}

bool Layer::init() {
    setIgnoresAnchorForPosition(true);
    makeWindowSized(*this);
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ && !enabled) ++touchEpoch_;  // touches under way stop here
    touchEnabled_ = enabled;
}

bool Layer::touchBegan(const Touch& touch) {
    touchesBegan({touch});
    return true;
}

void Layer::touchesBegan(const std::vector<Touch>&) {}
void Layer::touchesMoved(const std::vector<Touch>&) {}
void Layer::touchesEnded(const std::vector<Touch>&) {}
void Layer::backKeyPressed() {}
void Layer::describeState(Json&) const {}

}  // namespace engine
