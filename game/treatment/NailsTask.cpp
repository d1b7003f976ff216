/*
 * Cleans the nails of two hands in two rounds that share one set of sprites, counters and flags. A
 * drag onto the arrow opens the zoom of the hand due, later drags wear down the dirt under the
 * tip, and the first drag after the fifth nail is clean schedules MoveBackNailScreen. That closes
 * the round and, once both hands have been started, completes the task. leftHandStarted and
 * rightHandStarted choose the round, while handZoomOpen separates looking for the arrow from
 * scraping.
 */
#include "game/treatment/NailsTask.h"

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

namespace {
constexpr ToolSpec kNailsTool{
    5, "nailCleanerButton", {"nailcleaner_button.png"}, {"nail_cleaner.png"}, 6};
// The step has to land a count that starts at 255 inside the -5 to -1 window of RemoveNailDirt. A
// step of 9 would jump from 3 to -6, and no nail would ever count as clean.
constexpr int32_t kScrape = 3;  // 85 scrapes take a nail's dirt from 255 to 0

// One hand's zoom: its picture, and its nails as fractions of the hand, the fifth (the thumb)
// turned.
struct HandZoom {
    const char* hand;
    std::array<engine::Vec2, 5> nails;
    float thumbRotation;
};
const HandZoom kLeftHand{
    "left-hand.png",
    {{{0.24f, 0.28f}, {0.34f, 0.13f}, {0.515f, 0.11f}, {0.675f, 0.17f}, {0.9f, 0.56f}}},
    -70};
const HandZoom kRightHand{
    "right_hand.png",
    {{{0.335f, 0.17f}, {0.5f, 0.11f}, {0.67f, 0.13f}, {0.78f, 0.27f}, {0.115f, 0.56f}}},
    -130};
}  // namespace

NailsTask::NailsTask(const RoomSeam& room) : Task(room, kNailsTool) {}

void NailsTask::declare(Fields& f) {
    f.at(Line::Hints, {node("nailArrow", nailArrow)});
    f.at(Line::Release, 2, {value("handZoomOpen", handZoomOpen)});
    f.at(Line::Progress,
         {node("nailCleanerTip", nailCleanerTip), value("leftHandStarted", leftHandStarted),
          node("nailScreen", nailScreen), node("nailLens", nailLens), node("zoomHand", zoomHand),
          nodes("nailDirt", nailDirt), value("nailLeft", nailLeft), value("nailClean", nailClean),
          value("handZoomClosed", handZoomClosed), value("rightHandStarted", rightHandStarted)});
    f.at(Line::Done, {value("nailsDone", nailsDone)});
    f.at(Line::Numbered, 4, {eachOf(nailDirt)});
}

bool NailsTask::pickUp() {
    room.fields.put(nailCleanerTip, makeTip(room.hand.tool(), {{0.7f, 0.99f}, 0.5f}));
    // The old arrow stops pulsing and stays where it is.
    if (nailArrow) nailArrow->stopAllActions();
    // The arrow becomes a child of the blanket, so it moves along with the blanket's breathing and
    // stays over its hand.
    engine::Sprite* blanket = room.patient.blanket();
    if (!handZoomClosed) {
        // Over the left hand.
        room.fields.put(nailArrow,
                        room.overlays.hintArrow(blanket, fractionOf(blanket, 0.2f, 0.97f)));
        return true;
    }
    // Over the right hand.
    if (!rightHandStarted)
        room.fields.put(nailArrow,
                        room.overlays.hintArrow(blanket, fractionOf(blanket, 0.75f, 0.97f)));
    return false;
}

void NailsTask::drag(engine::Vec2 p) {
    if (nailsDone) return;
    engine::Sprite* tool = room.hand.tool();
    // The arrow is the target, seen or not; the left hand always comes first.
    if (nailArrow && helping::childCollision(room.patient.blanket(), nailArrow, tool)) {
        // Opening the left zoom sets handZoomOpen, so the next line cannot open the right one on
        // the same movement. In the second round leftHandStarted is already set and only the right
        // one can open.
        if (!handZoomOpen && !leftHandStarted) CreateLeftHandZoom();
        if (!handZoomOpen && !rightHandStarted) CreateRightHandZoom();
    }
    if (!handZoomOpen) return;
    // Tested before the scraping loop, so the zoom does not close on the movement that cleans the
    // last nail but on the one after it. Touch goes off to keep further drags out of the 0.15 s
    // wait.
    if (allSet(nailClean)) {
        room.layer.setTouchEnabled(false);
        room.layer.scheduleOnce("MoveBackNailScreen", 0.15, [this] { MoveBackNailScreen(); });
        return;
    }
    // Every nail under the tip is scraped on the same movement.
    for (size_t k = 0; k < nailDirt.size(); ++k) {
        if (!helping::childToChildCollision(tool, nailCleanerTip, zoomHand, nailDirt[k])) continue;
        room.layer.scheduleOnce("soundClippers", 0.11, [this] { soundClippers(); });
        RemoveNailDirt(k, p);
    }
}

// Takes one step off the nail's count and shows the rest as the dirt's opacity, until the count
// drops below zero and the nail is marked clean. Fireworks and chimes come once per nail.
void NailsTask::RemoveNailDirt(size_t k, engine::Vec2 p) {
    const int32_t left = nailLeft[k] - kScrape;
    nailLeft[k] = left;
    // From 255 in steps of 3 the count is 0 on the 85th scrape, when the dirt is already
    // transparent, and -3 on the 86th, which marks the nail clean. The next value, -6, is past the
    // window.
    if (left >= -5 && left <= -1) {
        if (k < 4) helping::playDirect("nail_cut_sound.mp3");  // the thumb has none
        if (!nailClean[k]) {
            nailDirt[k]->setVisible(false);
            room.overlays.FireWorks({p.x, p.y + Utils::getHeight(100)});
            nailClean[k] = true;
            helping::playDirect("chimes_effect.mp3");
            return;
        }
    }
    // Also on a clean nail: its hidden dirt goes on fading, unseen.
    nailDirt[k]->setOpacity(static_cast<uint8_t>(left));
}

void NailsTask::CreateLeftHandZoom() {
    handZoomOpen = true;
    leftHandStarted = true;
    room.hand.setToolInUse(true);
    openHandZoom(kLeftHand.hand, kLeftHand.nails, kLeftHand.thumbRotation);
}

void NailsTask::CreateRightHandZoom() {
    // Flags left set from the left hand would make drag close this zoom at once, with no nail
    // scraped.
    nailClean.fill(false);
    handZoomOpen = true;
    room.hand.setToolInUse(true);
    rightHandStarted = true;
    openHandZoom(kRightHand.hand, kRightHand.nails, kRightHand.thumbRotation);
}

void NailsTask::openHandZoom(const char* hand, const std::array<engine::Vec2, 5>& nails,
                             float thumbRotation) {
    const Zoom zoom =
        room.overlays.openZoom(room.patient.number() == 1 ? "character-1-zoom_blanket_1.png"
                                                          : "character-2-zoom_blanket_2.png");
    zoom.picture->setName("zoomBlanket");
    Fields& f = room.fields;
    f.put(nailScreen, zoom.screen);
    f.put(nailLens, zoom.lens);
    f.put(zoomHand, newSprite(hand));
    zoom.picture->addChild(zoomHand, 1);
    zoomHand->setPosition(fractionOf(zoom.picture, 0.5f, 0.5f));
    for (size_t k = 0; k < nailDirt.size(); ++k)
        f.put(nailDirt[k], addSprite(zoomHand, "hand-dirt-left.png",
                                     fractionOf(zoomHand, nails[k].x, nails[k].y)));
    // Index 4 is the thumb, the one nail that lies at an angle; the other four keep their upright
    // dirt.
    nailDirt[4]->setRotation(thumbRotation);
    // A new hand needs full counts. Left at -3 or lower from the hand before, they would fall past
    // the clean window at the next scrape and the round could not end.
    nailLeft.fill(255);
}

void NailsTask::MoveBackNailScreen() {
    handZoomOpen = false;
    // From now on pickUp puts its arrow over the right hand instead of the left.
    handZoomClosed = true;
    room.layer.setTouchEnabled(false);
    room.overlays.sendZoomAway(nailScreen);
    nailClean.fill(false);
    room.hand.setToolInUse(false);
    room.trays.putBack(*this);
    if (nailArrow) nailArrow->setVisible(false);
    // After the left hand rightHandStarted is still false, so the task stays open for the second
    // round. After the right hand both are set and the task completes.
    if (leftHandStarted && rightHandStarted) {
        // The basic tasks are done: no basic task stays active and the Advance button wobbles.
        room.trays.handOver(*this);
        room.overlays.complete(*this);
        nailsDone = true;
    }
}

void NailsTask::soundClippers() {
    helping::playSounds("ch_nail_clippers_1.mp3");
}

Task::Release NailsTask::release(bool) {
    // The cleaner stays with its hand zoom.
    return handZoomOpen ? Release::Stays : Release::PutAway;
}

}  // namespace game
