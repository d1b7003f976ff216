// Task 5, nail cleaning: the cleaner at the arrow on the blanket opens a zoom of a hand, the
// left one first and the right one in a second round. Scraping a nail with the cleaner's tip
// fades its dirt; five clean nails send the zoom away, and after the right hand the basic
// tasks are done.

#include <array>
#include <cstdint>

#include "engine/scene/Action.h"
#include "engine/scene/Engine.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/TreatmentScene.h"

namespace game {

namespace act = engine::act;

namespace {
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

void playDirect(const char* file) {
    // These two ignore the sound switch.
    engine::Engine::current()->audio().playEffect(file, false);
}
}  // namespace

bool TreatmentScene::nailPickUp() {
    nailCleanerTip = newSprite("black_container.png", "nailCleanerTip");
    currentTool->addChild(nailCleanerTip);
    nailCleanerTip->setScale(0.5f * nailCleanerTip->scale());
    nailCleanerTip->setPosition(of(currentTool, 0.7f, 0.99f));
    nailCleanerTip->setVisible(false);
    // The old arrow stops pulsing and stays where it is.
    if (nailArrow) nailArrow->stopAllActions();
    if (!handZoomClosed) {
        nailArrow = hintArrow(blanket, of(blanket, 0.2f, 0.97f), "nailArrow");  // left hand
        return true;
    }
    if (!rightHandStarted)
        nailArrow = hintArrow(blanket, of(blanket, 0.75f, 0.97f), "nailArrow");  // right hand
    return false;
}

void TreatmentScene::nailMove(engine::Vec2 p) {
    if (nailsDone) return;
    // The arrow is the target, seen or not; the left hand always comes first.
    if (nailArrow && helping::childCollision(blanket, nailArrow, currentTool)) {
        if (!handZoomOpen && !leftHandStarted) CreateLeftHandZoom();
        if (!handZoomOpen && !rightHandStarted) CreateRightHandZoom();
    }
    if (!handZoomOpen) return;
    if (nailClean[0] && nailClean[1] && nailClean[2] && nailClean[3] && nailClean[4]) {
        setTouchEnabled(false);
        scheduleOnce("MoveBackNailScreen", 0.15, [this] { MoveBackNailScreen(); });
        return;
    }
    using Scrape = void (TreatmentScene::*)(engine::Sprite*, engine::Vec2);
    static constexpr std::array<Scrape, 5> scrape = {
        &TreatmentScene::RemoveNailDirt, &TreatmentScene::RemoveNailDirt1,
        &TreatmentScene::RemoveNailDirt2, &TreatmentScene::RemoveNailDirt3,
        &TreatmentScene::RemoveNailDirt4};
    // Every nail under the tip is scraped on the same movement.
    for (size_t k = 0; k < nailDirt.size(); ++k) {
        if (!helping::childToChildCollision(currentTool, nailCleanerTip, zoomHand, nailDirt[k]))
            continue;
        scheduleOnce("soundClippers", 0.11, [this] { soundClippers(); });
        (this->*scrape[k])(nailDirt[k], p);
    }
}

void TreatmentScene::scrapeNail(size_t k, engine::Vec2 p) {
    const int32_t left = nailLeft[k] - kScrape;
    nailLeft[k] = left;
    if (left >= -5 && left <= -1) {
        if (k < 4) playDirect("nail_cut_sound.mp3");  // the thumb has none
        if (!nailClean[k]) {
            nailDirt[k]->setVisible(false);
            FireWorks({p.x, p.y + Utils::getHeight(100)});
            nailClean[k] = true;
            playDirect("chimes_effect.mp3");
            return;
        }
    }
    // Also on a clean nail: its hidden dirt goes on fading, unseen.
    nailDirt[k]->setOpacity(static_cast<uint8_t>(left));
}

void TreatmentScene::RemoveNailDirt(engine::Sprite*, engine::Vec2 p) {
    scrapeNail(0, p);
}
void TreatmentScene::RemoveNailDirt1(engine::Sprite*, engine::Vec2 p) {
    scrapeNail(1, p);
}
void TreatmentScene::RemoveNailDirt2(engine::Sprite*, engine::Vec2 p) {
    scrapeNail(2, p);
}
void TreatmentScene::RemoveNailDirt3(engine::Sprite*, engine::Vec2 p) {
    scrapeNail(3, p);
}
void TreatmentScene::RemoveNailDirt4(engine::Sprite*, engine::Vec2 p) {
    scrapeNail(4, p);
}

void TreatmentScene::CreateLeftHandZoom() {
    handZoomOpen = true;
    leftHandStarted = true;
    toolInUse = true;
    buildHandZoom(kLeftHand.hand, kLeftHand.nails, kLeftHand.thumbRotation);
}

void TreatmentScene::CreateRightHandZoom() {
    nailClean.fill(false);
    handZoomOpen = true;
    toolInUse = true;
    rightHandStarted = true;
    buildHandZoom(kRightHand.hand, kRightHand.nails, kRightHand.thumbRotation);
}

void TreatmentScene::buildHandZoom(const char* hand, const std::array<engine::Vec2, 5>& nails,
                                   float thumbRotation) {
    // The cleaner stays above the zoom.
    currentTool->setZOrder(kAboveZoomZ);
    nailScreen = newSprite("microscope_transparent_bg.png", "nailScreen");
    Utils::makeFullSize(nailScreen);
    addChild(nailScreen);
    nailScreen->setPosition(0.5f * winSize.width, 0.5f * winSize.height);
    nailLens = newSprite("microscope.png", "nailLens");
    nailScreen->addChild(nailLens);
    nailLens->setPosition(of(nailScreen, 0.65f, 0.3f));
    // Undo the backdrop's stretch so the magnifier keeps its proportions.
    nailLens->setScaleY(nailScreen->scaleX() / nailScreen->scaleY());
    engine::Sprite* zoomBlanket = newSprite(
        patientNumber == 1 ? "character-1-zoom_blanket_1.png" : "character-2-zoom_blanket_2.png",
        "zoomBlanket");
    nailLens->addChild(zoomBlanket, -1);
    zoomBlanket->setPosition(of(nailLens, 0.384f, 0.71f));
    zoomHand = newSprite(hand, "zoomHand");
    zoomBlanket->addChild(zoomHand, 1);
    zoomHand->setPosition(of(zoomBlanket, 0.5f, 0.5f));
    for (size_t k = 0; k < nailDirt.size(); ++k) {
        nailDirt[k] = newSprite("hand-dirt-left.png", withNumber("nailDirt%d", int(k) + 1));
        zoomHand->addChild(nailDirt[k], 0);
        nailDirt[k]->setPosition(of(zoomHand, nails[k].x, nails[k].y));
    }
    nailDirt[4]->setRotation(thumbRotation);
    nailLeft.fill(255);
}

void TreatmentScene::MoveBackNailScreen() {
    handZoomOpen = false;
    handZoomClosed = true;
    setTouchEnabled(false);
    // Off to the right; it stays in the scene.
    nailScreen->run(
        act::sequence(act::moveTo(0.1, {0.48f * winSize.width, 0.5f * winSize.height}),
                      act::moveTo(0.1, {2.48f * winSize.width, 0.5f * winSize.height})));
    scheduleOnce("EnableTouch", 0.3, [this] { EnableTouch(); });
    nailClean.fill(false);
    toolInUse = false;
    nailCleanerButton->setVisible(true);
    emptySlot->setVisible(false);
    if (nailArrow) nailArrow->setVisible(false);
    if (leftHandStarted && rightHandStarted) {
        // The basic tasks are done: no basic task stays active and the Advance button wobbles.
        handOverTask(5);
        completeTask(nailCleanerButton, basicTray);
        nailsDone = true;
    }
}

void TreatmentScene::soundClippers() {
    helping::playSounds("ch_nail_clippers_1.mp3");
}

}  // namespace game
