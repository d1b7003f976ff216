/*
 * Builds the patient's corner of the room, changes the patient's face and keeps up the idle
 * blinking and breathing. choose has to come first, because number_ selects the pictures;
 * buildMouth needs the patient sprite, and place needs the background, bed, patient and blanket.
 * startIdleLife belongs after place, since the blanket's position at that moment becomes the
 * resting point of its breath. Faces swap the picture of the one patient sprite, while a blink
 * shows and hides a separate eyes-closed sprite.
 */
#include "game/treatment/Patient.h"

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"
#include "game/treatment/Placement.h"
#include "game/treatment/RoomBuild.h"
#include "game/treatment/StateLine.h"

namespace game {

namespace act = engine::act;

namespace {
// Seconds a scared or sad face lasts before the laugh returns.
constexpr double kBackToLaugh = 0.8;
constexpr double kBlinkLength = 0.2;
constexpr double kBlinkEvery = 3.5;
// Half a breath: 2 s up and 2 s down make a cycle of 4 s.
constexpr double kBreathHalf = 2.0;
}  // namespace

Patient::Patient(engine::Layer& layer, Fields& fields) : layer_(layer), fields_(fields) {}

void Patient::declareFields() {
    Fields& f = fields_;
    f.at(Line::Room, kPatientNumberOrder, {value("patientNumber", number_)});
    f.at(Line::Room, kRoomPicturesOrder,
         {node("background", background_), node("bed", bed_), node("patient", patient_),
          computed("patientImage", [this] { return picture(); }), node("eyesClosed", eyesClosed_),
          computed("eyesClosedVisible", [this] { return eyesClosed_ && eyesClosed_->visible(); })});
    f.at(Line::Props, RoomBuild::kMouthPlace, {node("mouthCollider", mouthCollider_)});
    f.at(Line::Props, RoomBuild::kBlanketPlace, {node("blanket", blanket_)});
}

void Patient::choose(int32_t stored) {
    number_ = stored;
    if (number_ == 1 || number_ == 2) return;
    // Launch and the patient selection always store 1 or 2; anything else is a damaged store.
    // Patient 2 is what the patient selection makes of such a value too.
    engine::log("characerSelect holds %d; patient 2 is shown", static_cast<int>(number_));
    // Corrected only after the log line, which has to print the damaged value. The number goes
    // into picture names, so a stored 7 would otherwise ask for character-7 files.
    number_ = 2;
}

// Fills the patient's number into a picture name: for patient 2, "character-%d-sad.png" becomes
// "character-2-sad.png".
std::string Patient::image(const char* pattern) const {
    return withNumber(pattern, number_);
}

engine::Json Patient::picture() const {
    return patient_ ? engine::Json(patient_->imageName()) : engine::Json();
}

void Patient::buildBedAndPatient() {
    fields_.put(background_, newSprite("character1_bg.png"));
    Utils::makeFullSize(background_);
    layer_.addChild(background_);

    fields_.put(bed_, newSprite("character1_bed.png"));
    Utils::makeMultiResolution(bed_);
    layer_.addChild(bed_);

    fields_.put(patient_, newSprite(image("character-%d-simle.png")));
    Utils::makeMultiResolution(patient_);
    layer_.addChild(patient_);
}

void Patient::buildMouth() {
    // The mouth's hit area hangs from just below the lips.
    fields_.put(mouthCollider_, newSprite("mouth-colider.png"));
    mouthCollider_->setAnchor({0.5f, 1.0f});
    mouthCollider_->setPosition(fractionOf(patient_, 0.5f, 0.69f));
    mouthCollider_->setVisible(false);
    // As a child of the patient the hit area follows the sprite's position and scale, including
    // the shrink in settle. It is hidden because it only serves collision tests.
    patient_->addChild(mouthCollider_);
}

void Patient::buildBlanket() {
    // Patient 2 has a blanket of its own picture.
    fields_.put(blanket_,
                newSprite(number_ == 1 ? "character1-blanket.png" : "character3-blanket.png"));
    Utils::makeMultiResolution(blanket_);
    layer_.addChild(blanket_);
}

// Places everything from the bed's scaled size. With a bed box of 1000 by 600 in a window 800
// high, the bed stands at (450, 320), the patient at (590, 350) and the closed eyes at (590, 341).
void Patient::place(engine::Size win) {
    background_->setPosition(0.5f * win.width, 0.5f * win.height);

    const engine::Size bedBox = bed_->boundingBox().size;
    bed_->setPosition(0.45f * bedBox.width, 0.4f * win.height);
    const engine::Vec2 bedAt = bed_->position();
    patient_->setPosition(bedAt.x + 0.14f * bedBox.width, bedAt.y + 0.05f * bedBox.height);

    fields_.put(eyesClosed_, newSprite(image("character-%d-eyesclosed.png")));
    Utils::makeMultiResolution(eyesClosed_);
    layer_.addChild(eyesClosed_);
    eyesClosed_->setPosition(bedAt.x + 0.14f * bedBox.width, bedAt.y + 0.035f * bedBox.height);
    eyesClosed_->setVisible(false);

    // Measured at the patient's size at this moment. If settle ran first, the height would be 5%
    // smaller and the blanket would sit higher: 427.5 below the patient instead of 450 for a
    // height of 1000.
    const float patientHeight = patient_->boundingBox().size.height;
    blanket_->setPosition(patient_->position().x, patient_->position().y - 0.45f * patientHeight);
}

void Patient::settle() {
    // Multiplies the current scale, so a second call would shrink the patient again, to 0.9025 of
    // the first size.
    patient_->setScale(patient_->scale() * 0.95f);
}

void Patient::changeEyebrowAndSmileToLaugh() {
    helping::chnageImages(patient_, image("character-%d-laugh.png"));
}

void Patient::changeEyebrowAndSmileToScared() {
    helping::chnageImages(patient_, image("character-%d-scrad.png"));
    // A pending return keeps its first delay: the laugh comes 0.8 s after the first face.
    layer_.scheduleOnce("changeEyebrowAndSmileToLaugh", kBackToLaugh,
                        [this] { changeEyebrowAndSmileToLaugh(); });
}

void Patient::changeEyebrowAndSmileToSad() {
    helping::chnageImages(patient_, image("character-%d-sad.png"));
    // Shares its schedule name with the scared face, so the two have one return between them. A
    // sad face 0.5 s after a scared one is gone after 0.3 s.
    layer_.scheduleOnce("changeEyebrowAndSmileToLaugh", kBackToLaugh,
                        [this] { changeEyebrowAndSmileToLaugh(); });
}

// Shows the closed eyes and leaves it to EyeOpenAnimation to hide them 0.2 s later. A blink
// skipped by the check is not made up for; the next try comes with the next 3.5 s tick.
void Patient::CloseEyeAnimation() {
    // No blink while the room's layer itself is animating.
    if (layer_.isRunningAnyAction()) return;
    eyesClosed_->setVisible(true);
    layer_.scheduleOnce("EyeOpenAnimation", kBlinkLength, [this] { EyeOpenAnimation(); });
}

void Patient::EyeOpenAnimation() {
    eyesClosed_->setVisible(false);
}

void Patient::startIdleLife() {
    startBlanketBreathing();
    layer_.scheduleEvery("CloseEyeAnimation", kBlinkEvery, [this] { CloseEyeAnimation(); });
}

void Patient::startBlanketBreathing() {
    // Both moves go to fixed points taken from here, so the blanket does not drift however long it
    // breathes. Moving it elsewhere later would not last: the next move brings it back to these
    // points.
    const engine::Vec2 rest = blanket_->position();
    const engine::Vec2 breathIn{rest.x, rest.y + Utils::getHeight(20)};
    blanket_->run(act::forever(
        act::sequence(act::moveTo(kBreathHalf, breathIn), act::moveTo(kBreathHalf, rest))));
}

}  // namespace game
