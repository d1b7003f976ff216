/*
 * Runs the brushing task from pick-up to completion. Each pick-up hangs a fresh hit area on the
 * new tool, and drags test that area against the mouth until the zoom opens. From then on the
 * brush is tested against the dirt, and each overlapping movement takes one from a counter that
 * doubles as the dirt's opacity. Two flags steer it all: teethScreenOpen keeps the brush out and
 * the zoom single, and teethDone ends the task's reaction to drags for good.
 */
#include "game/treatment/TeethTask.h"

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ServiceAccess.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/Placement.h"
#include "game/treatment/Trays.h"

namespace game {

namespace {
constexpr ToolSpec kTeethTool{3, "brushButton", {"brush_button.png"}, {"brush.png"}, 4};
constexpr double kBrushSoundGap = 0.11;
}  // namespace

TeethTask::TeethTask(const RoomSeam& room) : Task(room, kTeethTool) {}

void TeethTask::declare(Fields& f) {
    f.at(Line::Hints, {node("brushArrow", brushArrow)});
    f.at(Line::Release, 1, {value("teethScreenOpen", teethScreenOpen)});
    f.at(Line::Progress, {node("brushTip", brushTip), node("teethScreen", teethScreen),
                          node("teethLens", teethLens), node("teethPicture", teethPicture),
                          node("teethDirt", teethDirt), value("brushLeft", brushLeft)});
    f.at(Line::Done, {value("teethDone", teethDone)});
}

// True tells the touch routing to stop looking at further buttons. With the teeth done the brush
// gets no arrow or foam, and with the zoom already open it gets the arrow but no foam.
bool TeethTask::pickUp() {
    room.fields.put(brushTip, makeTip(room.hand.tool(), {{0.98f, 0.8f}, 0.5f}));
    if (teethDone) return true;
    // Over the mouth, as far above it as on the design window in the patient's own space.
    const engine::Vec2 mouth = room.patient.mouth()->position();
    room.fields.put(brushArrow,
                    room.overlays.hintArrow(room.patient.sprite(),
                                            {mouth.x, mouth.y + Utils::getHeightAtDesign(50)}));
    if (teethScreenOpen) return true;
    if (engine::ParticleSystem* foam =
            engine::ParticleSystem::create(*engine::currentContext(), "brushparticle1.plist")) {
        foam->setName("foam");
        foam->setDuration(-1);
        foam->setPosition(fractionOf(room.hand.tool(), 0.85f, 0.5f));
        room.hand.tool()->addChild(foam, -1);
    }
    return false;
}

void TeethTask::drag(engine::Vec2 p) {
    if (teethDone) return;
    engine::Sprite* tool = room.hand.tool();
    // Opening sets teethScreenOpen, so the same movement goes on to the dirt test below and may
    // already count as a rub.
    if (!teethScreenOpen &&
        helping::childToChildCollision(room.patient.sprite(), room.patient.mouth(), tool, brushTip))
        CreateTeethScreen();
    if (!teethScreenOpen || !helping::childCollision(teethPicture, teethDirt, tool)) return;
    // A pending sound is neither doubled nor put off: one scrub at most every 0.11 s.
    room.layer.scheduleOnce("soundBrush", kBrushSoundGap, [this] { soundBrush(); });
    room.overlays.progress();
    const int32_t n = brushLeft;
    brushLeft = n - 1;
    // Counting from 255, the 255th rub finds n = 1 and sets opacity 0; the 256th finds n = 0 and
    // finishes. Testing before the cast keeps n - 1 from wrapping to 255, which would show the
    // dirt in full again.
    if (n >= -2 && n <= 0) {
        room.trays.handOver(*this);
        button->setVisible(true);
        teethDirt->setVisible(false);
        room.overlays.FireWorks(p);
        MoveBackTeethScreen();
        return;
    }
    teethDirt->setOpacity(static_cast<uint8_t>(n - 1));
}

void TeethTask::CreateTeethScreen() {
    teethScreenOpen = true;
    room.hand.setToolInUse(true);
    helping::playSounds("ch_toothbrush.mp3");
    const Zoom zoom = room.overlays.openZoom("teeth_1.png");
    Fields& f = room.fields;
    f.put(teethScreen, zoom.screen);
    f.put(teethLens, zoom.lens);
    f.put(teethPicture, zoom.picture);
    // The dirt is a child of the picture and placed by its size, so teethPicture must be set
    // first.
    f.put(teethDirt,
          addSprite(teethPicture, "teeth_dirt.png", fractionOf(teethPicture, 0.5f, 0.53f)));
    brushLeft = 255;
    room.overlays.createProgressBar();
}

void TeethTask::MoveBackTeethScreen() {
    teethScreenOpen = false;
    room.layer.setTouchEnabled(false);
    room.overlays.sendZoomAway(teethScreen);
    room.hand.setToolInUse(false);
    // Set before complete(), so finished() already answers true when the task is passed on.
    teethDone = true;
    room.overlays.complete(*this);
    room.overlays.finishProgressBar();
}

void TeethTask::soundBrush() {
    helping::playSounds("filler.mp3");
}

Task::Release TeethTask::release(bool) {
    // The brush stays with its zoom screen.
    return teethScreenOpen ? Release::Stays : Release::PutAway;
}

}  // namespace game
