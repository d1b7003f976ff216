// The treatment room as a whole: its layout for both patients, each scenario's pictures and
// screen name, how it starts, the names its nodes carry, and the two ways out.

#include <gtest/gtest.h>

#include <cmath>

#include "game/app/GameRouter.h"
#include "game/scenes/Settings.h"
#include "game/support/Utils.h"
#include "game/treatment/ScenarioScenes.h"
#include "tests/game/GameHost.h"
#include "tests/game/RoomFixture.h"

namespace gametest {
namespace {

using game::Utils;
// Builds one scenario's screen through the router, as the game does, and keeps a typed pointer to
// it. Tests must not use that pointer once the scene has been replaced.
struct Room {
    Room(int scenario, int patient, engine::Size window = {768, 1024}, bool sound = true)
        : host(window) {
        // The defaults are written before the scene is built, because the patient's pictures and
        // the pausing of the music are settled while the room starts.
        host.defaults().values["characerSelect"] = int32_t{patient};
        host.defaults().values["sound"] = sound;
        host.run(game::gameRouter().build(game::scenarioScreen(scenario)));
        room = host.screen<game::TreatmentScene>();
    }
    engine::Vec2 design(float x, float y) { return Utils::designPoint(x, y); }
    RoomView view() const { return RoomView(*room); }
    GameHost host;
    game::TreatmentScene* room = nullptr;
};

// The cast gives null for a null pointer and for a node that is not a sprite. Either then shows up
// as a failed name comparison instead of a crash.
std::string image(const engine::Node* n) {
    auto* s = dynamic_cast<const engine::Sprite*>(n);
    return s ? s->imageName() : "";
}

// className has several uses: it is the screen name, the scene node's name, the tail of the
// reported screenName and part of the generated test name.
struct ScenarioCase {
    int scenario;
    const char* className;
    const char* chart;
    const char* foam;
    const char* dropper;
    const char* bandage;
};

// Apart from the chart, no picture column tells all four scenarios apart: 1 and 2 share the foam
// button, 3 and 4 the towel and cream buttons, and only 4 has its own dropper. A scenario is
// therefore recognised by its whole row.
const ScenarioCase kScenarios[] = {
    {1, "char1GamePlay", "diagnosis_1.png", "foam_button_1.png", "dropper_button.png",
     "bandage-button.png"},
    {2, "char2GamePlay", "diagnosis_2.png", "foam_button_1.png", "dropper_button.png",
     "rash_button.png"},
    {3, "char3GamePlay", "diagnosis_3.png", "towel-button.png", "dropper_button.png",
     "cream-button.png"},
    {4, "char4GamePlay", "diagnosis_4.png", "towel-button.png", "dropper_button_3.png",
     "cream-button.png"},
};

// Each parameter pairs a scenario with a patient, so four scenarios and two patients give eight
// rooms.
class ScenarioPictures : public ::testing::TestWithParam<std::tuple<ScenarioCase, int>> {};

// Splits the pictures into three groups: those that follow the scenario, those that follow the
// patient, and those that stay the same. A picture moved from one group to another has to move
// here as well.
TEST_P(ScenarioPictures, ScenarioAndPatientChooseThePictures) {
    const auto& [c, patient] = GetParam();
    Room r(c.scenario, patient);
    ASSERT_NE(r.room, nullptr);
    EXPECT_EQ(r.host.screenName(), c.className);
    EXPECT_EQ(r.room->name(), c.className);
    EXPECT_EQ(r.view().patientNumber(), patient);
    // The count is checked first, both because entering the room must report exactly once and
    // because the next line reads the last report's parameters.
    ASSERT_EQ(r.host.bridge().count("startFlurry"), 1u);
    EXPECT_EQ(r.host.bridge().last("startFlurry")->params->at("screenName"),
              std::string("Velkari - ") + c.className);

    // What the scenario changes ...
    EXPECT_EQ(image(r.view().diagnosisChart()), c.chart);
    EXPECT_EQ(image(wash(*r.room).button), c.foam);
    EXPECT_EQ(image(drops(*r.room).button), c.dropper);
    EXPECT_EQ(image(dressing(*r.room).button), c.bandage);
    // ... and what the patient changes.
    const std::string n = std::to_string(patient);
    EXPECT_EQ(image(r.view().patient()), "character-" + n + "-simle.png");
    EXPECT_EQ(image(r.view().eyesClosed()), "character-" + n + "-eyesclosed.png");
    EXPECT_EQ(image(drops(*r.room).leftEyeDropTarget), "character-" + n + "-left-dropper.png");
    EXPECT_EQ(image(drops(*r.room).rightEyeDropTarget), "character-" + n + "-right-dropper.png");
    // The blanket's file name does not follow the patient's number: patient 2 has the character3
    // picture. It cannot be built from n like the names above.
    EXPECT_EQ(image(r.view().blanket()),
              patient == 1 ? "character1-blanket.png" : "character3-blanket.png");
    // The two faces have their eyes at slightly different heights. On a picture 1000 units high
    // the drop targets sit at 775 for patient 1 and 780.5 for patient 2, measured in the picture's
    // unscaled size.
    const float eyeY = (patient == 1 ? 0.775f : 0.7805f) * r.view().patient()->contentSize().height;
    EXPECT_NEAR(drops(*r.room).leftEyeDropTarget->position().y, eyeY, 0.01f);
    EXPECT_NEAR(drops(*r.room).rightEyeDropTarget->position().y, eyeY, 0.01f);
    // The same room in every scenario.
    EXPECT_EQ(image(r.view().background()), "character1_bg.png");
    EXPECT_EQ(image(r.view().bed()), "character1_bed.png");
    EXPECT_EQ(image(teeth(*r.room).button), "brush_button.png");
    EXPECT_EQ(image(tweezers(*r.room).button), "twizzer_button.png");
    EXPECT_EQ(image(nails(*r.room).button), "nailcleaner_button.png");
    EXPECT_EQ(image(injection(*r.room).button), "injection_button.png");
    EXPECT_EQ(image(stethoscope(*r.room).button), "stethoscope_button.png");
    EXPECT_EQ(image(ice(*r.room).button), "ice_button.png");
    EXPECT_EQ(image(medicine(*r.room).button), "syrup_button.png");
}

INSTANTIATE_TEST_SUITE_P(All, ScenarioPictures,
                         ::testing::Combine(::testing::ValuesIn(kScenarios),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                             // Gives names such as char1GamePlay_patient2. GoogleTest needs them
                             // unique and made of letters, digits and underscores.
                             return std::string(std::get<0>(info.param).className) + "_patient" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Pairs a window size with a patient, so each position is checked against formulas instead of
// numbers that fit a single window.
class RoomLayout : public ::testing::TestWithParam<std::tuple<engine::Size, int>> {};

// Works outward from the window: background and bed first, then the patient from the bed, the
// blanket and body sprites from the patient, and last the controls and the off-screen pieces. When
// one check near the top fails, later ones that depend on it tend to fail too.
TEST_P(RoomLayout, PlacesTheRoomByTheWindowAndTheBed) {
    const auto& [win, patient] = GetParam();
    Room r(1, patient, win);
    const RoomView s = r.view();
    const float W = win.width, H = win.height;
    // A window 1136 high is scaled as if it were 960 high, while positions still use the real
    // height. For 640 x 1136 the scale is the mean of 640/728 and 960/1024, about 0.908.
    const float H2 = H == 1136 ? 960 : H;
    const float multi = (W / 728 + H2 / 1024) / 2;

    const engine::Rect bg = s.background()->boundingBox();
    EXPECT_NEAR(bg.minX(), 0, 0.01);
    EXPECT_NEAR(bg.minY(), 0, 0.01);
    EXPECT_NEAR(bg.size.width, W, 0.01);
    EXPECT_NEAR(bg.size.height, H, 0.01);

    // The bounding box is the bed's size after scaling, and the fractions used for the bed and the
    // patient below are fractions of that on-screen size.
    const engine::Size bed = s.bed()->boundingBox().size;
    EXPECT_NEAR(s.bed()->scale(), multi, 1e-4);
    EXPECT_NEAR_PT(s.bed()->position(), 0.45f * bed.width, 0.4f * H);
    const engine::Vec2 b = s.bed()->position();
    EXPECT_NEAR_PT(s.patient()->position(), b.x + 0.14f * bed.width, b.y + 0.05f * bed.height);
    EXPECT_NEAR(s.patient()->scale(), multi * 0.95f, 1e-4);
    // The closed-eyes picture stands 0.015 of the bed's height lower than the patient, so the two
    // offsets must not be merged into one.
    EXPECT_NEAR_PT(s.eyesClosed()->position(), b.x + 0.14f * bed.width, b.y + 0.035f * bed.height);
    EXPECT_FALSE(s.eyesClosed()->visible());
    // The blanket was placed from the patient's height before the patient shrank to 0.95.
    const float ph = s.patient()->contentSize().height * multi;
    // ph uses the full scale on purpose. For a picture 1000 high at scale 1 the blanket lies 450
    // below the patient's position; taking the patient's final scale would give 427.5.
    EXPECT_NEAR_PT(s.blanket()->position(), s.patient()->position().x,
                   s.patient()->position().y - 0.45f * ph);

    // Patient-bound sprites, in fractions of the patient picture.
    const engine::Size p = s.patient()->contentSize();
    // Checks the parent together with the place, as the fractions hold only in the patient's own
    // coordinates. There the window size and the patient's scale drop out, so the same numbers
    // serve all the windows.
    auto frac = [&](const engine::Node* n, float fx, float fy) {
        EXPECT_EQ(n->parent(), s.patient()) << n->name();
        EXPECT_NEAR_PT(n->position(), fx * p.width, fy * p.height);
    };
    frac(s.mouthCollider(), 0.5f, 0.69f);
    // An anchor at the middle of the top edge makes the collider hang down from the mouth point
    // instead of being centred on it.
    EXPECT_EQ(s.mouthCollider()->anchor(), engine::Vec2(0.5f, 1.0f));
    EXPECT_FALSE(s.mouthCollider()->visible());
    frac(dressing(s).woundCut[0], 0.49f, 0.75f);
    frac(dressing(s).woundCut[1], 0.62f, 0.72f);
    frac(dressing(s).woundCut[2], 0.33f, 0.73f);
    EXPECT_EQ(dressing(s).woundCut[1]->rotation(), -20);
    frac(tweezers(s).germ[0], 0.6f, 0.96f);
    frac(tweezers(s).germ[1], 0.34f, 0.93f);
    frac(tweezers(s).germ[2], 0.7f, 0.9f);
    frac(tweezers(s).germ[3], 0.5f, 0.95f);
    EXPECT_EQ(tweezers(s).germ[1]->rotation(), -20);
    EXPECT_EQ(tweezers(s).germ[3]->rotation(), 50);
    frac(ice(s).iceFever, 0.49f, 0.84f);
    EXPECT_NEAR(ice(s).iceFever->scale(), 1 / 1.5f, 1e-5);
    // The first two spots share one point, so the picture, the rotation and the drawing order are
    // what set them apart.
    frac(wash(s).foamDirt[0], 0.48f, 0.8f);
    frac(wash(s).foamDirt[1], 0.48f, 0.8f);
    frac(wash(s).foamDirt[2], 0.33f, 0.7f);
    frac(wash(s).foamDirt[3], 0.5f, 0.7f);
    EXPECT_EQ(wash(s).foamDirt[0]->rotation(), 50);
    EXPECT_NEAR(wash(s).foamDirt[0]->scale(), 0.7f, 1e-5);
    EXPECT_EQ(image(wash(s).foamDirt[0]), "dirt-foam-1.png");
    EXPECT_EQ(image(wash(s).foamDirt[1]), "dirt-foam-2.png");
    EXPECT_EQ(image(wash(s).foamDirt[2]), "dirt-foam-2.png");
    EXPECT_EQ(image(wash(s).foamDirt[3]), "dirt-foam-1.png");

    // Buttons and trays, in design units.
    EXPECT_NEAR_PT(s.basicButton()->position(), Utils::getWidth(92.16f), Utils::getHeight(921.6f));
    // This is the back button's place. Advance starts here at 0.75 of its full scale and exchanges
    // places with Basic when the trays switch.
    EXPECT_NEAR_PT(s.advanceButton()->position(), Utils::getWidth(230.4f),
                   Utils::getHeight(942.08f));
    // The tabs and the right-hand buttons: on a window narrower than 3:4 (the tall phone's
    // 640 x 960) sized as on a 3:4 window of its width, so they keep the design's spacing.
    const float byWidth = W * 4 < H2 * 3 ? (W / 728 + W * 4 / 3 / 1024) / 2 : multi;
    // At 640 wide and a counted height of 960, 2560 is less than 2880, so the height is taken as
    // 640 x 4/3, or 853.3. The scale becomes about 0.856 instead of 0.908. The other two windows
    // are exactly 3:4, fail the strict comparison and keep multi.
    EXPECT_NEAR(s.basicButtonScale(), byWidth, 1e-4);
    EXPECT_NEAR(s.advanceButtonScale(), byWidth, 1e-4);
    EXPECT_NEAR(s.advanceButton()->scale(), 0.75f * byWidth, 1e-4);
    EXPECT_NEAR(s.checklistButton()->scale(), byWidth, 1e-4);
    EXPECT_NEAR(s.nextPatientButton()->scale(), byWidth, 1e-4);
    // The slots are 133.12 design units apart, and both trays use the same five. A tool of one
    // tray thus takes the very spot of its counterpart in the other, which is why one tray has to
    // be out of sight.
    const float slots[5] = {778.24f, 645.12f, 512, 378.88f, 245.76f};
    engine::Sprite* basic[5] = {wash(s).button, drops(s).button, teeth(s).button,
                                tweezers(s).button, nails(s).button};
    engine::Sprite* advanced[5] = {injection(s).button, stethoscope(s).button, ice(s).button,
                                   dressing(s).button, medicine(s).button};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(basic[i]->parent(), s.basicTray());
        EXPECT_EQ(advanced[i]->parent(), s.advanceTray());
        EXPECT_NEAR_PT(basic[i]->position(), Utils::getWidth(92.16f), Utils::getHeight(slots[i]));
        EXPECT_NEAR_PT(advanced[i]->position(), Utils::getWidth(92.16f),
                       Utils::getHeight(slots[i]));
    }
    EXPECT_EQ(s.basicTray()->position(), engine::Vec2(0, 0));
    // The advance tray starts half a window to the left although its home is the origin. Home is
    // where the switch brings it, not where it waits.
    EXPECT_NEAR_PT(s.advanceTray()->position(), -0.5f * W, 0);
    EXPECT_EQ(s.basicTrayHome(), engine::Vec2(0, 0));
    EXPECT_EQ(s.advanceTrayHome(), engine::Vec2(0, 0));
    EXPECT_NEAR_PT(s.checklistButton()->position(), Utils::getWidth(652.8f),
                   Utils::getHeight(327.68f));
    EXPECT_NEAR_PT(s.nextPatientButton()->position(), Utils::getWidth(652.8f),
                   Utils::getHeight(184.32f));
    EXPECT_FALSE(s.nextPatientButton()->visible());
    EXPECT_FALSE(drops(s).dropperMenuItem->visible());
    EXPECT_NEAR_PT(s.emptySlot()->position(), -0.5f * W, 0.5f * H);

    // Waiting off-screen: the monitor, the dish and the chart.
    EXPECT_NEAR_PT(stethoscope(s).stethoscopeMachine->position(), Utils::getWidth(1320.96f),
                   Utils::getHeight(game::StethoscopeTask::kMonitorY));
    // The left edge is compared with the window's width, not the centre, so no part of the monitor
    // may show before it is called in.
    EXPECT_GT(stethoscope(s).stethoscopeMachine->boundingBox().minX(), W);
    EXPECT_EQ(stethoscope(s).heart->parent(), stethoscope(s).stethoscopeMachine);
    EXPECT_EQ(stethoscope(s).heart->scale(), 0.5f);
    // The task keeps the heart's scale in a field of its own beside the node's scale, and the two
    // must start out equal.
    EXPECT_EQ(stethoscope(s).heartScale, 0.5f);
    EXPECT_NEAR_PT(stethoscope(s).heart->position(),
                   0.48f * stethoscope(s).stethoscopeMachine->contentSize().width,
                   0.63f * stethoscope(s).stethoscopeMachine->contentSize().height);
    // The dish's centre is 1.7 window widths from the left; the next check makes sure that this is
    // far enough for its left edge too.
    EXPECT_NEAR_PT(tweezers(s).tweezerTray->position(), 1.7f * W, 0.2f * H);
    EXPECT_GT(tweezers(s).tweezerTray->boundingBox().minX(), W);
    const engine::Size tray = tweezers(s).tweezerTray->contentSize();
    // The target is placed in the dish's own unscaled units, at its middle, so it stays there
    // wherever the dish slides. The germ below has to begin at exactly the same point.
    EXPECT_NEAR_PT(tweezers(s).trayTarget->position(), 0.5f * tray.width, 0.5f * tray.height);
    EXPECT_NEAR(tweezers(s).trayTarget->scale(), 0.6f, 1e-5);
    EXPECT_FALSE(tweezers(s).trayTarget->visible());
    EXPECT_EQ(tweezers(s).trayGerm->tag(), 98);
    EXPECT_EQ(tweezers(s).trayGerm->position(), tweezers(s).trayTarget->position());
    EXPECT_FALSE(tweezers(s).trayGerm->visible());
    EXPECT_NEAR_PT(s.diagnosisChart()->position(), 1.5f * W, 0.5f * H);
    EXPECT_EQ(s.diagnosisChart()->zOrder(), 100);
    EXPECT_GT(s.diagnosisChart()->boundingBox().minX(), W);
    const engine::Size chart = s.diagnosisChart()->contentSize();
    // The negative height puts the button's position just under the chart's lower edge, by a
    // hundredth of the chart's height.
    EXPECT_NEAR_PT(s.continueButton()->position(), 0.5f * chart.width, -0.01f * chart.height);
}

// 768 x 1024 is plain 3:4 and 1536 x 2048 doubles it. 640 x 1136 is the one size that reaches both
// special cases, the counted height of 960 and the scaling by width.
INSTANTIATE_TEST_SUITE_P(Windows, RoomLayout,
                         ::testing::Combine(::testing::Values(engine::Size(768, 1024),
                                                              engine::Size(640, 1136),
                                                              engine::Size(1536, 2048)),
                                            ::testing::Values(1, 2)),
                         [](const auto& info) {
                             // The sizes are cast to whole numbers because the decimal point
                             // std::to_string writes for a float is not allowed in a test name.
                             // The result reads like 640x1136_patient2.
                             const engine::Size w = std::get<0>(info.param);
                             return std::to_string(static_cast<int>(w.width)) + "x" +
                                    std::to_string(static_cast<int>(w.height)) + "_patient" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Describes the room before Continue is pressed: task 1 is already due with its tool armed, but
// the room takes no touches yet, while the back key works from the start.
TEST(Room, StartsStillWithTouchesOffAndTheOverlayOnTop) {
    Room r(2, 1);
    const RoomView s = r.view();
    EXPECT_FALSE(s.room().isTouchEnabled());
    EXPECT_TRUE(s.room().isBackKeyEnabled());
    EXPECT_TRUE(s.basicTrayShown());
    EXPECT_FALSE(s.advanceTrayShown());
    EXPECT_EQ(s.basicTaskActive(), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(s.basicToolArmed(), (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(s.advanceTaskActive(), (std::array<bool, 5>{}));
    // The four dirt spots and the fever start at a full 255, each with its own count.
    EXPECT_EQ(wash(s).dirtLeft, (std::array<int32_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(ice(s).iceFeverLeft, 255);
    EXPECT_EQ(s.currentTool(), nullptr);

    // The overlay was added last among the z-order-0 children, so it draws over the room; the
    // chart (z-order 100) draws over it.
    const auto& kids = s.room().children();
    // Both start at -1, so a missing overlay fails the first check below. lastZeroBefore takes the
    // last z-order-0 child other than the overlay, on either side of it; the overlay's index is
    // greater only if no such child comes after it.
    int overlay = -1, lastZeroBefore = -1;
    for (int i = 0; i < static_cast<int>(kids.size()); ++i) {
        if (dynamic_cast<game::Settings*>(kids[i].get()))
            overlay = i;
        else if (kids[i]->zOrder() == 0)
            lastZeroBefore = i;
    }
    ASSERT_GE(overlay, 0);
    EXPECT_GT(overlay, lastZeroBefore);
    // The children are kept in drawing order, so the chart with its z-order of 100 must be the
    // last of them.
    EXPECT_EQ(kids.back().get(), s.diagnosisChart());

    // Drawing order among equal z-orders follows the steps: the first spot under the second,
    // the blanket over the patient, Advance over Basic.
    const auto index = [](const engine::Node* n) {
        // Returns the node's place among its parent's children. Two results can be compared only
        // for siblings, since indexes from different parents say nothing about which is drawn
        // first.
        const auto& sib = n->parent()->children();
        for (size_t i = 0; i < sib.size(); ++i)
            if (sib[i].get() == n) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(index(wash(s).foamDirt[0]), index(wash(s).foamDirt[1]));
    EXPECT_LT(index(s.patient()), index(s.blanket()));
    EXPECT_LT(index(s.basicButton()), index(s.advanceButton()));
    // Before the first switch both buttons have z-order 0, and the order in which they were added
    // decides that Advance lies on top. The values 99 and 100 come in with the first accepted
    // press.
    EXPECT_EQ(s.basicButton()->zOrder(), 0);
    EXPECT_EQ(s.advanceButton()->zOrder(), 0);
}

// Host lookups, taps and the state line find nodes by these names, so renaming a node breaks them
// although the room still looks right. The last name in the list is the scene's own.
TEST(Room, NodesCarryTheirFieldNames) {
    Room r(1, 1);
    for (const char* name : {"background",
                             "bed",
                             "patient",
                             "eyesClosed",
                             "leftEyeDropTarget",
                             "rightEyeDropTarget",
                             "mouthCollider",
                             "woundCut1",
                             "woundCut2",
                             "woundCut3",
                             "germ1",
                             "germ2",
                             "germ3",
                             "germ4",
                             "blanket",
                             "iceFever",
                             "foamDirt1",
                             "foamDirt2",
                             "foamDirt3",
                             "foamDirt4",
                             "stethoscopeMachine",
                             "heart",
                             "tweezerTray",
                             "trayTarget",
                             "trayGerm",
                             "mainMenu",
                             "basicButton",
                             "advanceButton",
                             "checklistButton",
                             "nextPatientButton",
                             "dropperMenuItem",
                             "basicTray",
                             "advanceTray",
                             "foamButton",
                             "dropperButton",
                             "brushButton",
                             "tweezerButton",
                             "nailCleanerButton",
                             "injectionButton",
                             "stethoscopeButton",
                             "iceButton",
                             "bandageButton",
                             "syrupButton",
                             "emptySlot",
                             "diagnosisChart",
                             "continueButton",
                             "settingsButton",
                             "char1GamePlay"}) {
        EXPECT_NE(r.host.find(name), nullptr) << name;
    }
    engine::Json fields = engine::Json::object();
    r.room->describeState(fields);
    // The state line writes a node as its name. Arrays count from 0 and names from 1, so element 2
    // of germ reads germ3.
    EXPECT_EQ(fields["patient"].get<std::string>(), "patient");
    EXPECT_EQ(fields["germ"].size(), 4u);
    EXPECT_EQ(fields["germ"][2].get<std::string>(), "germ3");
    // The fields the room's text names one by one are there by those names too.
    for (const char* name : {"woundCut1", "woundCut2", "woundCut3", "germ1", "germ2", "germ3",
                             "germ4", "foamDirt1", "foamDirt2", "foamDirt3", "foamDirt4"})
        EXPECT_EQ(fields[name].get<std::string>(), name) << name;
    // With no tool in hand the field is present as a JSON null, which tells it apart from a tool's
    // name.
    EXPECT_TRUE(fields["currentTool"].is_null());
    EXPECT_EQ(fields["basicTaskActive"][0], engine::Json(true));
    EXPECT_EQ(fields["dirtLeft"][3].get<double>(), 255);
    EXPECT_EQ(fields["patientNumber"].get<double>(), 1);
}

// No time is advanced between building the room and this check, so the pause has to come from the
// start itself and not from a later frame.
TEST(Room, WithSoundOffTheOverlayPausesTheMusicAtOnce) {
    Room off(1, 1, {768, 1024}, false);
    EXPECT_EQ(off.host.audio().count("music-pause"), 1u);
}

// Continue is never pressed here, so the chart is still up and the room's own touches are still
// off. The settings button has to work regardless.
TEST(Room, TheMenuButtonsWorkWhileTheChartIsUp) {
    Room r(1, 1);
    r.host.advance(2.0);
    ASSERT_TRUE(r.host.tapNode("settingsButton"));
    // One check covers two failures: the cast gives null both when no node has the name and when
    // the node is of another type.
    auto* overlay = dynamic_cast<game::Settings*>(r.host.find("Settings"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isOpen());
}

// Runs each scenario with sound on and off, eight rooms in all, because the sound of one exit
// depends on both.
class Exits : public ::testing::TestWithParam<std::tuple<ScenarioCase, bool>> {};

TEST_P(Exits, TheBackKeyReportsAndFadesToTheMainMenu) {
    const auto& [c, sound] = GetParam();
    Room r(c.scenario, 1, {768, 1024}, sound);
    r.host.advance(2.0);
    // Clears what the start recorded. Without this the first message sent would be the startFlurry
    // of entering the room, and the index 0 checks below would read the wrong one.
    r.host.bridge().sent.clear();
    r.host.audio().calls.clear();
    r.host.back();
    ASSERT_GE(r.host.bridge().sent.size(), 1u);
    EXPECT_EQ(r.host.bridge().sent[0].message, "finishFlurry");
    EXPECT_EQ(r.host.bridge().sent[0].params->at("screenName"),
              std::string("Velkari - ") + c.className);
    const auto replaced = r.host.sceneEvents("replace");
    // Exactly one replacement is expected, since a second would mean the exit ran twice. The check
    // also guards the reads of element 0 that follow.
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["to"].get<std::string>(), "HelloWorld");
    EXPECT_EQ(replaced[0]["duration"].get<double>(), 1.0);
}

TEST_P(Exits, NextPatientSoundsByScenarioAndFadesToAnEmptySelection) {
    const auto& [c, sound] = GetParam();
    Room r(c.scenario, 2, {768, 1024}, sound);
    r.host.advance(2.0);
    // The button starts out hidden, so the test shows it by hand instead of playing through the
    // ten tasks.
    r.view().nextPatientButton()->setVisible(true);
    r.host.bridge().sent.clear();
    r.host.audio().calls.clear();
    ASSERT_TRUE(r.host.tapNode("nextPatientButton"));

    // Scenario 3 leaves without the button sound even when sound is on. Scenario 2 with sound on
    // gives a count of 1; scenario 3 with sound on and scenario 2 with sound off both give 0.
    const bool sounds = sound && c.scenario != 3;
    EXPECT_EQ(r.host.audio().count("effect-play", "UI_ButtonPush.mp3"), sounds ? 1u : 0u);
    ASSERT_GE(r.host.bridge().sent.size(), 1u);
    EXPECT_EQ(r.host.bridge().sent[0].message, "finishFlurry");
    EXPECT_EQ(r.host.bridge().sent[0].params->at("screenName"),
              std::string("Velkari - ") + c.className);
    const auto replaced = r.host.sceneEvents("replace");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0]["to"].get<std::string>(), "CharacterSelect");
    EXPECT_EQ(replaced[0]["duration"].get<double>(), 1.0);
    // Three seconds outlast the one-second fade, so the lookups below find the nodes of the
    // selection screen.
    r.host.advance(3.0);
    // Patient 2 was chosen for this room, yet the selection comes up with nothing picked: the play
    // item is hidden and the first patient's item stands beyond the left edge.
    EXPECT_FALSE(r.host.find("playItem")->visible());
    EXPECT_LT(r.host.find("patient1Item")->position().x, 0);
}

INSTANTIATE_TEST_SUITE_P(All, Exits,
                         ::testing::Combine(::testing::ValuesIn(kScenarios), ::testing::Bool()),
                         [](const auto& info) {
                             // The sound setting goes into the name, as in char3GamePlay_soundOff.
                             // Without it both runs of a scenario would have the same name, which
                             // GoogleTest rejects.
                             return std::string(std::get<0>(info.param).className) +
                                    (std::get<1>(info.param) ? "_soundOn" : "_soundOff");
                         });

}  // namespace
}  // namespace gametest
