// The zoom screen that three tasks open over the room (the teeth, a hand, the body): a dimmed
// backdrop over the whole window with a magnifier and the close-up behind its glass; and its
// exit, a slide off to the right with the room's touch back on a moment later.

#include "engine/scene/Actions.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Placement.h"

namespace game {

namespace act = engine::act;

namespace {
// The tool in hand works over the zoom.
constexpr int kAboveZoomZ = 100;
constexpr double kTouchBack = 0.3;
}  // namespace

Zoom Overlays::openZoom(const std::string& picture) {
    hand_.tool()->setZOrder(kAboveZoomZ);
    Zoom zoom;
    zoom.screen = newSprite("microscope_transparent_bg.png");
    Utils::makeFullSize(zoom.screen);
    layer_.addChild(zoom.screen);
    zoom.screen->setPosition(0.5f * winSize_.width, 0.5f * winSize_.height);
    zoom.lens = addSprite(zoom.screen, "microscope.png", fractionOf(zoom.screen, 0.65f, 0.3f));
    // Undo the backdrop's stretch so the magnifier keeps its proportions.
    zoom.lens->setScaleY(zoom.screen->scaleX() / zoom.screen->scaleY());
    zoom.picture = newSprite(picture);
    zoom.lens->addChild(zoom.picture, -1);
    zoom.picture->setPosition(fractionOf(zoom.lens, 0.384f, 0.71f));
    return zoom;
}

void Overlays::sendZoomAway(engine::Sprite* screen) {
    // Off to the right; it stays in the scene.
    screen->run(act::sequence(act::moveTo(0.1, {0.48f * winSize_.width, 0.5f * winSize_.height}),
                              act::moveTo(0.1, {2.48f * winSize_.width, 0.5f * winSize_.height})));
    layer_.scheduleOnce("EnableTouch", kTouchBack, [this] { EnableTouch(); });
}

void Overlays::EnableTouch() {
    layer_.setTouchEnabled(true);
    if (engine::Sprite* tool = hand_.tool()) tool->setVisible(false);
}

}  // namespace game
