/*
 * Runs the picking of four germs off the patient with the tweezers and their drop into a dish.
 * Each movement looks first for a germ under the tip, then for the dish under the tool. Taking a
 * germ calls MoveTray, reaching the dish calls ClipOnTray, and a timer then calls MoveBackTray.
 * trayOut ties these steps together and also decides whether a release puts the tweezers away. A
 * germ counts in two stages, taken and then picked, and only picked ones finish the task.
 */
#include "game/treatment/TweezersTask.h"

#include "engine/scene/Actions.h"
#include "game/support/Flags.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Hand.h"
#include "game/treatment/Overlays.h"
#include "game/treatment/Patient.h"
#include "game/treatment/Placement.h"
#include "game/treatment/Trays.h"

namespace game {

namespace act = engine::act;

namespace {
constexpr ToolSpec kTweezersTool{4, "tweezerButton", {"twizzer_button.png"}, {"tweezer_1.png"}, 5};
// Among the patient's marks, over the wounds and under the blanket; the dish beside the bed,
// after the chart.
constexpr int kGermsPlace = 50;
constexpr int kDishPlace = 130;
constexpr double kTrayStep = 0.1;
constexpr double kGermFrame = 0.5;
}  // namespace

TweezersTask::TweezersTask(const RoomSeam& room) : Task(room, kTweezersTool) {}

void TweezersTask::declare(Fields& f) {
    f.at(Line::Props, kGermsPlace, {nodes("germ", germ)});
    f.at(Line::Props, kDishPlace,
         {node("tweezerTray", tweezerTray), node("trayTarget", trayTarget),
          node("trayGerm", trayGerm)});
    f.at(Line::Release, 4, {value("trayOut", trayOut)});
    f.at(Line::Progress,
         {node("tweezerTip", tweezerTip), value("germCarried", germCarried),
          value("germTaken", germTaken), value("tweezersCompleted", tweezersCompleted)});
    f.at(Line::Done, {value("germPicked", germPicked)});
    f.at(Line::Numbered, 2, {eachOf(germ)});
}

void TweezersTask::build() {
    room.build.add(kGermsPlace, [this] {
        struct GermPlace {
            float x, y, rotation;
        };
        // Positions are fractions of the patient picture, so the germs keep their places on it at
        // any size; the third number is a turn in degrees.
        constexpr GermPlace kGerms[4] = {
            {0.6f, 0.96f, 0}, {0.34f, 0.93f, -20}, {0.7f, 0.9f, 0}, {0.5f, 0.95f, 50}};
        engine::Sprite* patient = room.patient.sprite();
        for (size_t i = 0; i < germ.size(); ++i) {
            room.fields.put(germ[i], addSprite(patient, "Blue-Creature-1.png",
                                               fractionOf(patient, kGerms[i].x, kGerms[i].y)));
            germ[i]->setRotation(kGerms[i].rotation);
            blueCreatureAnimate(germ[i], 1);
        }
    });
    // The dish waits off-screen right, its hit area and its germ hidden at its centre.
    room.build.add(kDishPlace, [this] {
        Fields& f = room.fields;
        const engine::Size win = room.winSize;
        f.put(tweezerTray, newSprite("tweezer_tray.png"));
        Utils::makeMultiResolution(tweezerTray);
        room.layer.addChild(tweezerTray);
        tweezerTray->setPosition(1.7f * win.width, 0.2f * win.height);
        f.put(trayTarget,
              addSprite(tweezerTray, "black_container.png", fractionOf(tweezerTray, 0.5f, 0.5f)));
        // A drop needs the tool over this smaller area, 0.6 of the picture's scale, not just over
        // the dish's rim.
        trayTarget->setScale(trayTarget->scale() * 0.6f);
        trayTarget->setVisible(false);
        f.put(trayGerm, newSprite("Blue-Creature-2.png"));
        tweezerTray->addChild(trayGerm, 0, 98);
        trayGerm->setPosition(trayTarget->position());
        trayGerm->setVisible(false);
    });
}

// Each call shows one picture and queues the next call, so one start per germ is enough. frame % 3
// + 1 runs 1, 2, 3, 1; nothing here ends the chain.
void TweezersTask::blueCreatureAnimate(engine::Sprite* g, int frame) {
    helping::chnageImages(g, withNumber("Blue-Creature-%d.png", frame));
    g->run(act::sequence(act::delay(kGermFrame),
                         act::call([this, g, frame] { blueCreatureAnimate(g, frame % 3 + 1); })));
}

bool TweezersTask::finished() const {
    return allSet(germPicked);
}

// The tip is made on the tool now in hand, so drag must not test tweezerTip before this has run.
bool TweezersTask::pickUp() {
    // The tip is the hit area; it is left visible on the tweezers.
    room.fields.put(tweezerTip, makeTip(room.hand.tool(), {{0.2f, 0.9f}, 0.25f, true}));
    return false;
}

// The finish is tested before any picking, so the last drop completes the task one movement later.
// After that each movement still calls handOver, but tweezersCompleted lets the overlay's
// completion run only once.
void TweezersTask::drag(engine::Vec2) {
    if (finished()) {
        room.trays.handOver(*this);
        if (tweezersCompleted) return;
        room.overlays.complete(*this);
        tweezersCompleted = true;
        return;
    }
    engine::Sprite* tool = room.hand.tool();
    // With the tip over germs 0 and 1 at once, germ 0 is taken and sets germCarried; germ 1 then
    // ends the call, untouched, before the dish is tested.
    for (size_t k = 0; k < germ.size(); ++k) {
        if (!helping::childToChildCollision(room.patient.sprite(), germ[k], tool, tweezerTip))
            continue;
        // One germ at a time: another one under the tip ends this movement, dish or not.
        if (germCarried) return;
        helping::chnageImages(tool, "tweezer_prickBug_4.png");
        germ[k]->setVisible(false);
        const engine::Size win = room.winSize;
        // The loop doesn't look at germTaken; moving the germ away is what keeps the tip from
        // taking it again.
        germ[k]->setPosition(win.width, -1.9f * win.height);  // far off the picture
        germCarried = true;
        germTaken[k] = true;
        MoveTray();
    }
    // Here the whole tool counts, not just its tip.
    if (helping::childCollision(tweezerTray, trayTarget, tool)) ClipOnTray();
}

// trayOut keeps a second call from starting the slide again while the dish is in.
void TweezersTask::MoveTray() {
    if (trayOut) return;
    trayOut = true;
    room.hand.setToolInUse(true);
    const engine::Size win = room.winSize;
    // The dish overshoots and settles: on a window 1000 wide it goes from 1700 to 680, then back
    // to 700.
    tweezerTray->run(act::sequence(act::moveTo(kTrayStep, {0.68f * win.width, 0.2f * win.height}),
                                   act::moveTo(kTrayStep, {0.7f * win.width, 0.2f * win.height})));
    // The germ from the last drop is still showing, as MoveBackTray doesn't hide it; the dish has
    // to come in empty.
    trayGerm->setVisible(false);
}

void TweezersTask::ClipOnTray() {
    // Also when the tweezers hold nothing: then only the picture changes.
    helping::chnageImages(room.hand.tool(), "tweezer_2.png");
    trayGerm->setVisible(true);
    germCarried = false;
    // Flags from earlier drops are simply set again. With germs 0 and 2 taken, both end up picked,
    // though only one of them is new. An empty touch of the dish adds nothing.
    for (size_t k = 0; k < germTaken.size(); ++k)
        if (germTaken[k]) germPicked[k] = true;
    room.layer.scheduleOnce("MoveBackTray", 0.1, [this] { MoveBackTray(); });
}

// Several movements over the dish can each ask for this; once trayOut is false the later calls do
// nothing.
void TweezersTask::MoveBackTray() {
    if (!trayOut) return;
    const engine::Size win = room.winSize;
    tweezerTray->run(act::sequence(act::moveTo(kTrayStep, {0.68f * win.width, 0.2f * win.height}),
                                   act::moveTo(kTrayStep, {1.7f * win.width, 0.2f * win.height})));
    // Cleared as the slide starts, not when it ends, so a release during the slide out already
    // puts the tweezers away.
    trayOut = false;
    room.hand.setToolInUse(false);
}

// The dish decides, not germCarried: in the 0.1 seconds between a drop and the dish's leaving, the
// tweezers still hold their place.
Task::Release TweezersTask::release(bool) {
    // A germ on its way to the dish: the tweezers wait where they are, in their button's place
    // the empty slot.
    return trayOut ? Release::HoldsPlace : Release::PutAway;
}

}  // namespace game
