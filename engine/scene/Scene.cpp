/*
 * Places scenes and layers at the origin and sizes both to the window once they get a context.
 */
#include "engine/scene/Scene.h"

#include "engine/services/Context.h"

namespace engine {
namespace {

void placeAtOrigin(Node& node) {
    node.setAnchor({0.5f, 0.5f});
    node.setPosition(0, 0);
}

}  // namespace

bool Scene::init() {
    setIgnoresAnchorForPosition(true);
    placeAtOrigin(*this);
    return true;
}

void Scene::enterStage(Stage& stage, Context& context) {
    stage_ = &stage;
    setContext(context);
    // Kept as a copy, so a later language change in the context leaves this scene's value alone.
    language_ = context.language();
}

bool Layer::init() {
    setIgnoresAnchorForPosition(true);
    placeAtOrigin(*this);
    return true;
}

void Scene::onContext(Context& context) {
    setContentSize(context.windowSize());
}

void Layer::onContext(Context& context) {
    setContentSize(context.windowSize());
}

void Layer::setTouchEnabled(bool enabled) {
    // Only a switch from on to off counts: a touch stamped 0 fails stillTakes once the epoch is 1,
    // even after enabling again.
    if (touchEnabled_ && !enabled) ++touchEpoch_;  // touches under way stop here
    touchEnabled_ = enabled;
}

void Layer::backKeyPressed() {}
void Layer::describeState(Json&) const {}

}  // namespace engine
