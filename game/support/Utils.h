#pragma once
// Adapts the 728 x 1024 design to the window. Every call reads the window size afresh.

#include "engine/scene/Node.h"

namespace engine {
class MenuItem;
}

namespace game {

// Static operations only; derives from the node class as the rest of the game's helpers do, but
// is never instantiated.
class Utils : public engine::Node {
  public:
    static constexpr float kDesignWidth = 728;
    static constexpr float kDesignHeight = 1024;

    // Design x (of 728) -> window pixels.
    static float getWidth(float x);
    // Design y (of 1024) -> window pixels; a window exactly 1136 high counts as 960.
    static float getHeight(float y);
    // Uniform scale (W/728 + H'/1024) / 2, replacing the node's scale; nothing on a 728-wide
    // window.
    static void makeMultiResolution(engine::Node* node);
    // Scale x and y so the node's bounding box covers the window (the node should be unscaled).
    static void makeFullSize(engine::Node* node);

    // The scale makeMultiResolution would give the node (as it is now) in a window of the given
    // size: a child of a node that was itself adapted keeps its design-size proportion to it
    // with the scale its parent has at the design size, not with the window's once more.
    static float multiResolutionScaleIn(const engine::Node* node, engine::Size window);
    // On a window narrower than 3:4 (9:16, 2:3, the tall phone's 640 x 960), a picture placed
    // by fractions of the width, as a row of buttons is, gets the scale makeMultiResolution
    // gives on a 3:4 window of that width, so the row keeps the spacing it has at the design
    // size; on 3:4 and wider windows it keeps its scale.
    static void fitToWidth(engine::Node* node);
    // A board (a chart, a pop-up, the logo) wider than `share` of the window's width, as the
    // mean-scale rule makes it on phones narrower than 9:16, is scaled down to that share: it
    // is never cut at the edges. One that fits keeps its scale.
    static void fitBoardToWidth(engine::Node* node, float share = kBoardShare);
    static constexpr float kBoardShare = 0.96f;
    // The same for a board that stands in the middle: held to `share` of the window's width and
    // of its height.
    static void fitBoardToWindow(engine::Node* node, float share = kBoardShare);
    // A button whose picture would be drawn under kFingerPx high on a small phone grows to it;
    // `drawnAt` is what the button is drawn at beyond its own scale: its parents' scale, or a
    // shrink still to come.
    static void growToFinger(engine::Node* node, float drawnAt = 1);
    // A finger's height in window pixels: the 48 dp touch target phones are designed for, a
    // little over the 44 px below which a child's tap misses.
    static constexpr float kFingerPx = 48;
    // A menu item whose picture must keep its size (the big dropper stands over an eye) but is
    // drawn narrower or lower than kFingerPx gets a touch area a finger's size: its content
    // grows and its pictures stay as drawn, centred in it. `drawnAt` as for growToFinger.
    static void widenToFinger(engine::MenuItem* item, float drawnAt = 1);
    // The size the (unrotated) item's picture is drawn at in the item's parent: its bounding
    // box where widenToFinger added nothing, else its picture's size at the item's scale.
    static engine::Size pictureSize(const engine::MenuItem* item);
    // getWidth as it is on the design window: a size in the units of a node that is itself
    // adapted to the window.
    static float getWidthAtDesign(float x);
    static float getHeightAtDesign(float y);
    // The scale pictures get on this window over the one they get on the design window (exactly
    // 1 there): for what is drawn in design units at the design size, such as particle effects.
    static float scaleOverDesign();
    // The window the layout was drawn for.
    static constexpr engine::Size kDesignWindow{768, 1024};

    // Design point (x, y) -> window point.
    static engine::Vec2 designPoint(float x, float y) { return {getWidth(x), getHeight(y)}; }
    // H': the height the design's y axis maps to.
    static float effectiveHeight();
};

}  // namespace game
