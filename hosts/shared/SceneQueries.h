#pragma once
// What hosts read out of the running scene: the player's `@name` targets, `dump` tree and `state`
// of the screen in front, and the JVM host's debug natives.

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

// The layer `state` reads: an overlay that takes the touches while it is open (the top-most
// running modal layer, such as the grown-ups' gate), else the scene's main layer.
const engine::Layer* stateLayer(const engine::Scene* scene);

// Fields of the `dump` and `state` trace lines for the running scene (null scene: null values).
// `dump`'s scene is always the main layer's class: an overlay is part of the tree, not the scene.
// With `boxes` every node of the dump also gets `box`, its content's world box [x0, y0, x1, y1],
// `shown` (it and every ancestor visible), a menu item `tappable` (it and its menu enabled) and
// a label `fontPx`, its font size times its world scale, and a node drawn from a picture file
// (a sprite, a menu item's normal image, a bar) `file`, the variant the texture cache drew
// (relative to the assets folder), `drawnFor`, the width-to-height ratio its art was drawn for,
// and `pxPerTexel`, the window pixels a texel covers each way: what layout checks need beyond
// the plain dump. `state` gives the layer's fields and the language the scene speaks.
engine::Json dumpFields(const engine::Scene* scene, bool boxes = false);
engine::Json stateFields(const engine::Scene* scene);

}  // namespace hosts
