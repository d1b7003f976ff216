#pragma once
// The patient in bed: the room's background and bed, the patient's picture and its faces, the
// closed eyes of its blinks, the mouth's hidden hit area and the breathing blanket. Which of the
// two patients lies there comes from the store when the room opens.

#include <cstdint>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/support/Fields.h"

namespace gametest {
class RoomView;
}

namespace game {

class Patient : protected FieldKinds {
  public:
    Patient(engine::Layer& layer, Fields& fields);
    Patient(const Patient&) = delete;
    Patient& operator=(const Patient&) = delete;

    // Declares the patient's fields into the room's.
    void declareFields();
    // The patient of the store's choice (1 or 2; anything else is logged and gives 2).
    void choose(int32_t stored);

    // --- what the room and its tasks use -------------------------------------------------------
    int32_t number() const { return number_; }
    engine::Sprite* sprite() const { return patient_; }
    engine::Sprite* blanket() const { return blanket_; }
    // The mouth's hidden hit area, a child of the patient.
    engine::Sprite* mouth() const { return mouthCollider_; }
    // A picture of this patient: "%d" becomes the patient's number.
    std::string image(const char* pattern) const;

    // --- faces and idle life -------------------------------------------------------------------
    void changeEyebrowAndSmileToLaugh();
    // Scared and sad go back to the laugh 0.8 s after the first of them.
    void changeEyebrowAndSmileToScared();
    void changeEyebrowAndSmileToSad();
    void CloseEyeAnimation();
    void EyeOpenAnimation();
    // The blanket's breathing and the blinks, for as long as the room lives.
    void startIdleLife();

    // --- the build, in the room's order --------------------------------------------------------
    void buildBedAndPatient();
    void buildMouth();
    void buildBlanket();
    // Places the bed, the patient on it, the closed eyes (made here) and the blanket.
    void place(engine::Size win);
    // The patient lies a little smaller once the room is laid out.
    void settle();

  private:
    friend class gametest::RoomView;

    // The patient's picture now, for the state line.
    engine::Json picture() const;
    void startBlanketBreathing();

    engine::Layer& layer_;
    Fields& fields_;
    int32_t number_ = 0;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* bed_ = nullptr;
    engine::Sprite* patient_ = nullptr;
    engine::Sprite* eyesClosed_ = nullptr;
    engine::Sprite* mouthCollider_ = nullptr;
    engine::Sprite* blanket_ = nullptr;
};

}  // namespace game
