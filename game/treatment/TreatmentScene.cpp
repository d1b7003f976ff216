#include "game/treatment/TreatmentScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "game/scenes/Settings.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
#include "game/support/State.h"

namespace game {

using engine::Engine;

bool TreatmentScene::init() {
    if (!Layer::init()) return false;
    setName(scenario.className);
    bridge::sendScreen(msg::kStartFlurry, scenario.screenName);
    basicTaskActive = {true, false, false, false, false};
    basicToolArmed = {true, false, false, false, false};

    patientNumber = Engine::current()->defaults().getInt(keys::kCharacterSelect);
    if (patientNumber != 1 && patientNumber != 2) {
        // Launch and the patient selection always store 1 or 2; anything else is a damaged
        // store. Patient 2 is what the patient selection makes of such a value too.
        engine::log("characerSelect holds %d; patient 2 is shown", static_cast<int>(patientNumber));
        patientNumber = 2;
    }
    winSize = Engine::current()->windowSize();

    // Touches stay off until the diagnosis chart's continue button.
    setBackKeyEnabled(true);
    CreateScreen();
    if (Settings* settings = Settings::create()) addChild(settings);
    return true;
}

std::string TreatmentScene::patientImage(const char* pattern) const {
    return withNumber(pattern, patientNumber);
}

void TreatmentScene::describeState(engine::Json& f) const {
    using namespace state;
    f.set("scenario", scenario.number)
        .set("patientNumber", patientNumber)
        .set("winSize", size(winSize))
        .set("background", ref(background))
        .set("bed", ref(bed))
        .set("patient", ref(patient))
        .set("patientImage", patient ? engine::Json(patient->imageName()) : engine::Json())
        .set("eyesClosed", ref(eyesClosed))
        .set("eyesClosedVisible", eyesClosed && eyesClosed->visible())
        .set("leftEyeDropTarget", ref(leftEyeDropTarget))
        .set("rightEyeDropTarget", ref(rightEyeDropTarget))
        .set("mouthCollider", ref(mouthCollider))
        .set("woundCut", refs(woundCut))
        .set("germ", refs(germ))
        .set("blanket", ref(blanket))
        .set("iceFever", ref(iceFever))
        .set("foamDirt", refs(foamDirt))
        .set("stethoscopeMachine", ref(stethoscopeMachine))
        .set("heart", ref(heart))
        .set("heartScale", heartScale)
        .set("tweezerTray", ref(tweezerTray))
        .set("trayTarget", ref(trayTarget))
        .set("trayGerm", ref(trayGerm))
        .set("mainMenu", ref(mainMenu))
        .set("basicButton", ref(basicButton))
        .set("advanceButton", ref(advanceButton))
        .set("checklistButton", ref(checklistButton))
        .set("nextPatientButton", ref(nextPatientButton))
        .set("dropperMenuItem", ref(dropperMenuItem))
        .set("basicTray", ref(basicTray))
        .set("advanceTray", ref(advanceTray))
        .set("foamButton", ref(foamButton))
        .set("dropperButton", ref(dropperButton))
        .set("brushButton", ref(brushButton))
        .set("tweezerButton", ref(tweezerButton))
        .set("nailCleanerButton", ref(nailCleanerButton))
        .set("injectionButton", ref(injectionButton))
        .set("stethoscopeButton", ref(stethoscopeButton))
        .set("iceButton", ref(iceButton))
        .set("bandageButton", ref(bandageButton))
        .set("syrupButton", ref(syrupButton))
        .set("emptySlot", ref(emptySlot))
        .set("basicTrayHome", point(basicTrayHome))
        .set("advanceTrayHome", point(advanceTrayHome))
        .set("basicButtonScale", basicButtonScale)
        .set("advanceButtonScale", advanceButtonScale)
        .set("diagnosisChart", ref(diagnosisChart))
        .set("continueButton", ref(continueButton))
        .set("progressBorder", ref(progressBorder))
        .set("progressBar", ref(progressBar))
        .set("checklistOverlay", ref(checklistOverlay))
        .set("checklistChart", ref(checklistChart))
        .set("taskTick", refs(taskTick))
        .set("checklistOpen", checklistOpen)
        .set("buttonsMoving", buttonsMoving)
        .set("advanceTrayShown", advanceTrayShown)
        .set("basicTrayShown", basicTrayShown)
        .set("basicTaskActive", list(basicTaskActive))
        .set("basicToolArmed", list(basicToolArmed))
        .set("advanceTaskActive", list(advanceTaskActive))
        .set("advanceToolArmed", list(advanceToolArmed))
        .set("currentTool", ref(currentTool))
        .set("toolInUse", toolInUse)
        .set("dragFaceShown", dragFaceShown)
        .set("washArrow", ref(washArrow))
        .set("dropArrow", ref(dropArrow))
        .set("brushArrow", ref(brushArrow))
        .set("nailArrow", ref(nailArrow))
        .set("chestTarget", ref(chestTarget))
        .set("iceArrow", ref(iceArrow))
        .set("dressingArrow", ref(dressingArrow))
        .set("medicineArrow", ref(medicineArrow))
        .set("teethScreenOpen", teethScreenOpen)
        .set("handZoomOpen", handZoomOpen)
        .set("injectionScreenOpen", injectionScreenOpen)
        .set("trayOut", trayOut)
        .set("washCompleted", washCompleted)
        .set("washBarCreated", washBarCreated)
        .set("washBarRemoved", washBarRemoved)
        .set("dropCount", dropCount)
        .set("brushTip", ref(brushTip))
        .set("teethScreen", ref(teethScreen))
        .set("teethLens", ref(teethLens))
        .set("teethPicture", ref(teethPicture))
        .set("teethDirt", ref(teethDirt))
        .set("brushLeft", brushLeft)
        .set("tweezerTip", ref(tweezerTip))
        .set("germCarried", germCarried)
        .set("germTaken", list(germTaken))
        .set("tweezersCompleted", tweezersCompleted)
        .set("nailCleanerTip", ref(nailCleanerTip))
        .set("leftHandStarted", leftHandStarted)
        .set("nailScreen", ref(nailScreen))
        .set("nailLens", ref(nailLens))
        .set("zoomHand", ref(zoomHand))
        .set("nailDirt", refs(nailDirt))
        .set("nailLeft", list(nailLeft))
        .set("nailClean", list(nailClean))
        .set("handZoomClosed", handZoomClosed)
        .set("rightHandStarted", rightHandStarted)
        .set("injectionTip", ref(injectionTip))
        .set("injectionScreen", ref(injectionScreen))
        .set("injectionLens", ref(injectionLens))
        .set("zoomBody", ref(zoomBody))
        .set("injectionTarget", ref(injectionTarget))
        .set("injectionScreenCreated", injectionScreenCreated)
        .set("stethoscopeTip", ref(stethoscopeTip))
        .set("iceBarCreated", iceBarCreated)
        .set("woundDressed", list(woundDressed))
        .set("syrupDose", ref(syrupDose))
        .set("dirtCleared", list(dirtCleared))
        .set("leftEyeDone", leftEyeDone)
        .set("rightEyeDone", rightEyeDone)
        .set("teethDone", teethDone)
        .set("germPicked", list(germPicked))
        .set("nailsDone", nailsDone)
        .set("injectionDone", injectionDone)
        .set("stethoscopeDone", stethoscopeDone)
        .set("iceDone", iceDone)
        .set("dressingDone", dressingDone)
        .set("medicineDone", medicineDone)
        .set("dirtLeft", list(dirtLeft))
        .set("iceFeverLeft", iceFeverLeft)
        .set("touchEnabled", isTouchEnabled());
    // The wounds, germs and dirt spots go by their own names too (woundCut1 .. woundCut3, germ1
    // .. germ4, foamDirt1 .. foamDirt4), as their nodes do.
    numbered(f, "woundCut", woundCut);
    numbered(f, "germ", germ);
    numbered(f, "foamDirt", foamDirt);
    numbered(f, "nailDirt", nailDirt);
}

}  // namespace game
