#pragma once
// Touch dispatch (the engine contract): a touch that begins in the scene that takes touches goes
// to the top-most receiver that claims it (a menu), else to every receiver that shares touches
// (the touch-enabled layers), top-most first; its moves and its end follow it to the same
// receivers while they still take it. The back key goes to every receiver that takes it. While a
// modal layer runs (Layer::setModal), new touches and the back key look only inside it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/TouchReceiver.h"

namespace engine {

class SceneSwitcher;

class TouchDispatcher {
  public:
    explicit TouchDispatcher(const SceneSwitcher& scenes) : scenes_(scenes) {}

    // One event of a touch, as the host gave it (id, phase, location in scene points); the
    // receivers get it with the touch's previous and start locations. A touch that begins
    // reaches no scene during a fade, nor from a point outside the window; a finger that begins
    // again without having ended cancels its touch first. A cancel reaches the receivers as a
    // cancel, where the touch was last seen (a menu fires nothing for it).
    void deliver(const Touch& touch, Size window);
    void backKey();
    // Every touch under way ends here and reaches nothing again (the scene is replaced).
    void cancelAll();

  private:
    struct Target {
        Ref<Node> node;
        TouchReceiver* receiver = nullptr;  // the node's own
        uint32_t stamp = 0;
    };
    struct Route {
        Touch touch;
        std::vector<Target> targets;  // one for a claimed touch
    };
    void began(const Touch& touch, Size window);
    void moved(const Touch& touch);
    void ended(const Touch& touch);
    // The running scene's receivers, top-most first.
    std::vector<Target> receivers(Node* scene) const;

    const SceneSwitcher& scenes_;
    std::vector<Route> routes_;
};

}  // namespace engine
