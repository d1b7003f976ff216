#pragma once
// What hosts read out of the running scene: the player's `@name` targets, `dump` tree and `state`
// of the scene's main layer, and the JVM host's debug natives.

#include <optional>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/base/Json.h"

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine

namespace hosts {

// The world centre of the top-most node called `name` under `root` (drawing order decides what
// is on top) among those that are shown (the node and all its ancestors visible); when none is
// shown, the top-most hidden one, so hidden hit areas can be aimed at. nullopt when no node has
// the name.
std::optional<engine::Vec2> findNodeCentre(const engine::Node* root, std::string_view name);

// The screen the scene factory made: the scene's first child (in drawing order) that is a layer.
engine::Layer* mainLayer(const engine::Scene* scene);

// Fields of the `dump` and `state` trace lines for the running scene (null scene: null values).
engine::Json dumpFields(const engine::Scene* scene);
engine::Json stateFields(const engine::Scene* scene);

}  // namespace hosts
