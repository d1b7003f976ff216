// The patient: which of the two lies in bed, the faces and their return to the laugh, the
// blinks and the breathing blanket, on the clock.

#include <gtest/gtest.h>

#include "engine/scene/Actions.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::Utils;

// Sets the clock of a test host to a moment one frame before a due time and then to the due time
// itself, and reads the patient's picture, closed eyes or blanket at both, which pins each change
// to a single frame. The room view reaches the nodes while the host owns the time. Every case
// builds its own room, so the clock and the patient number never carry over. A stored number of 0
// falls back to patient two and is logged once.
TEST(Patient, ADamagedPatientNumberShowsPatientTwo) {
    OpenRoom r(1, 0);
    EXPECT_EQ(r.view().patientNumber(), 2);
    EXPECT_EQ(imageOf(r.view().patient()), "character-2-simle.png");
    EXPECT_EQ(r.host.logCount("characerSelect holds 0"), 1u);
}

TEST(Patient, WithoutTouchesThePatientSmilesFiveSecondsThenLaughs) {
    OpenRoom r(1, 2);
    r.host.advanceTo(5.0 - kFrame);
    EXPECT_EQ(imageOf(r.view().patient()), "character-2-simle.png");
    r.host.frame();
    EXPECT_EQ(imageOf(r.view().patient()), "character-2-laugh.png");
    r.host.advance(20);
    EXPECT_EQ(imageOf(r.view().patient()), "character-2-laugh.png");
}

TEST(Patient, ScaredAndSadReturnToLaughEightTenthsAfterTheFirst) {
    OpenRoom r(1, 1);
    r.host.advance(6);
    const engine::Size size = r.view().patient()->contentSize();
    const double t0 = r.host.now();
    r.view().patientPart().changeEyebrowAndSmileToScared();
    EXPECT_EQ(imageOf(r.view().patient()), "character-1-scrad.png");
    EXPECT_EQ(r.view().patient()->contentSize(), size);
    r.host.advanceTo(t0 + 0.5);
    r.view().patientPart().changeEyebrowAndSmileToSad();
    EXPECT_EQ(imageOf(r.view().patient()), "character-1-sad.png");
    // The scared face came at t0 and the sad one at t0 + 0.5, yet the laugh is due at t0 + 0.8:
    // the second change must not restart the wait, which would move it to t0 + 1.3.
    r.host.advanceTo(t0 + 0.8 - kFrame);
    EXPECT_EQ(imageOf(r.view().patient()), "character-1-sad.png");
    r.host.advanceTo(t0 + 0.8);
    EXPECT_EQ(imageOf(r.view().patient()), "character-1-laugh.png");
    r.host.advance(1.0);
    EXPECT_EQ(imageOf(r.view().patient()), "character-1-laugh.png");
}

TEST(Patient, ThePatientBlinksEveryThreeAndAHalfSecondsForOneFifth) {
    OpenRoom r(3, 1);
    engine::Node* eyes = r.view().eyesClosed();
    for (double t : {3.5, 7.0, 10.5}) {
        r.host.advanceTo(t - kFrame);
        EXPECT_FALSE(eyes->visible()) << t;
        r.host.advanceTo(t);
        EXPECT_TRUE(eyes->visible()) << t;
        r.host.advanceTo(t + 0.2 - kFrame);
        EXPECT_TRUE(eyes->visible()) << t;
        r.host.advanceTo(t + 0.2);
        EXPECT_FALSE(eyes->visible()) << t;
    }
}

TEST(Patient, NoBlinkWhileTheLayerItselfRunsAnAction) {
    OpenRoom r(1, 1);
    r.room->run(engine::act::delay(5.0));
    // The delay covers 0 to 5.0 seconds, so the blink due at 3.5 is skipped; 3.6 lies inside its
    // 3.5 to 3.7 span. The one at 7.0 comes after the delay.
    r.host.advanceTo(3.5 + 0.1);
    EXPECT_FALSE(r.view().eyesClosed()->visible());
    r.host.advanceTo(7.0);
    EXPECT_TRUE(r.view().eyesClosed()->visible());
}

TEST(Patient, TheBlanketBreathesTwentyDesignUnitsInFourSeconds) {
    for (engine::Size win : {engine::Size(768, 1024), engine::Size(640, 1136)}) {
        OpenRoom r(1, 1, true, win);
        const engine::Vec2 rest = r.view().blanket()->position();
        r.host.advanceTo(2.0);
        EXPECT_NEAR_PT(r.view().blanket()->position(), rest.x, rest.y + Utils::getHeight(20));
        r.host.advanceTo(3.0);
        EXPECT_NEAR_PT(r.view().blanket()->position(), rest.x, rest.y + Utils::getHeight(20) / 2);
        r.host.advanceTo(4.0);
        EXPECT_NEAR_PT(r.view().blanket()->position(), rest.x, rest.y);
        // Ten seconds are two whole breaths of four seconds plus two, the top again.
        r.host.advanceTo(10.0);
        EXPECT_NEAR_PT(r.view().blanket()->position(), rest.x, rest.y + Utils::getHeight(20));
    }
}

}  // namespace
}  // namespace gametest
