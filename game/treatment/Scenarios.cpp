/*
 * Puts a scenario's room layer into a scene of its own and picks the scene by number. Each scene()
 * goes through the same wrap helper, which needs only a static create() on the class.
 */
#include "game/treatment/Scenarios.h"

#include "engine/base/Log.h"

namespace game {

namespace {
template <class T>
engine::Scene* wrap() {
    engine::Scene* scene = engine::Scene::create();
    // A null layer is not added; the scene is then returned without a room.
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}
}  // namespace

engine::Scene* char1GamePlay::scene() {
    return wrap<char1GamePlay>();
}
engine::Scene* char2GamePlay::scene() {
    return wrap<char2GamePlay>();
}
engine::Scene* char3GamePlay::scene() {
    return wrap<char3GamePlay>();
}
engine::Scene* char4GamePlay::scene() {
    return wrap<char4GamePlay>();
}

engine::Scene* scenarioScene(int n) {
    switch (n) {
        case 1:
            return char1GamePlay::scene();
        case 2:
            return char2GamePlay::scene();
        case 3:
            return char3GamePlay::scene();
        case 4:
            return char4GamePlay::scene();
        // 0 or 5, for instance, ends here and still gets a scene.
        default:
            engine::log("no scenario %d; scenario 1 is opened", n);
            return char1GamePlay::scene();
    }
}

}  // namespace game
