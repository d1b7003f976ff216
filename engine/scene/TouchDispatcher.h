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

    // None reaches a scene during a fade, nor from a point outside the window. A finger that
    // begins again without having ended cancels its touch first.
    void began(const Touch& touch, Size window);
    void moved(const Touch& touch);
    // A cancelled touch reaches layers as cancelled (Layer::touchesCancelled); a menu does not
    // fire for it.
    void ended(const Touch& touch, bool cancelled);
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
    // The running scene's receivers, top-most first.
    std::vector<Target> receivers(Node* scene) const;

    const SceneSwitcher& scenes_;
    std::vector<Route> routes_;
};

}  // namespace engine
