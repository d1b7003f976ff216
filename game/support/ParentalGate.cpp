/*
 * While the gate is switched on, puts a question between the player and a way out. guard draws the
 * question and adds a gate to the running scene; init stores the request and createScreen builds
 * the board. A press runs from touchesBegan to touchesEnded, which hands it to tapped if it
 * counts, and every ending goes through close. Button indexes start at 0 but the entries of answer
 * start at 1, so comparing them needs a shift by one.
 */
#include "game/support/ParentalGate.h"

#include <climits>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "game/support/GateSetting.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"

namespace game {

using engine::Engine;

namespace {

// Places on the board, as fractions of its picture (origin bottom-left): the question's line
// under the board's title, two rows of three buttons, the close cross on the top right corner.
constexpr engine::Vec2 kQuestionAt{0.5f, 0.745f};
constexpr engine::Size kQuestionBox{0.88f, 0.17f};
constexpr engine::Vec2 kAnswerAt[GateQuestion::kButtons] = {
    {0.2f, 0.46f}, {0.5f, 0.46f}, {0.8f, 0.46f}, {0.2f, 0.19f}, {0.5f, 0.19f}, {0.8f, 0.19f}};
constexpr engine::Vec2 kCloseAt{0.935f, 0.935f};
// Design units, like the words on the game's buttons.
constexpr float kQuestionSize = 38;
constexpr engine::Color3 kInk{59, 47, 74};
constexpr engine::Color3 kChosen{158, 230, 197};

std::string answerPicture(int number, bool pressed) {
    return withNumber(pressed ? "gate_answer_%d_hover.png" : "gate_answer_%d.png", number);
}

}  // namespace

void ParentalGate::guard(engine::Node* owner, std::function<void()> leave) {
    GateSetting* setting = runningGateSetting();
    if (!setting || !setting->isOn()) {
        if (leave) leave();
        return;
    }
    // The engine exists here, since a setting is found only through a current one.
    Engine* e = Engine::current();
    engine::Scene* scene = e->runningScene();
    if (!scene) {
        engine::log("parental gate: no running scene to open over; nothing is sent");
        return;
    }
    GateQuestion question = GateQuestion::draw(e->random(), setting->lastQuestion());
    // Recorded before the question is moved into the gate, which may take its text along.
    setting->asked(question.text);
    // Above everything the scene holds, the pop-up included.
    if (ParentalGate* gate = create(owner, std::move(leave), std::move(question)))
        scene->addChild(gate, INT_MAX);
}

bool ParentalGate::isOpenOver(const engine::Node* scene) {
    if (!scene) return false;
    // guard adds a gate straight to the scene, so looking at the direct children is enough.
    for (const auto& child : scene->children())
        if (dynamic_cast<const ParentalGate*>(child.get())) return true;
    return false;
}

ParentalGate::ParentalGate() : ScreenLayer("ParentalGate") {
    fields_.declare({value("question", question), value("answer", answer),
                     value("numbers", numbers), value("rightTaps", rightTaps),
                     value("winSize", winSize), node("gateBackdrop", gateBackdrop),
                     node("gateBoard", gateBoard), node("gateQuestion", gateQuestion),
                     nodes("gateAnswer", gateAnswer), node("gateCloseButton", gateCloseButton)});
}

bool ParentalGate::init(engine::Node* owner, std::function<void()> leave, GateQuestion asked) {
    if (!Layer::init()) return false;
    // Holding a reference keeps the owner valid until close asks whether it is still running, even
    // if it has left the scene meanwhile.
    owner_ = engine::Ref<engine::Node>(owner);
    leave_ = std::move(leave);
    question = std::move(asked.text);
    numbers = asked.numbers;
    answer = asked.answer;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    setModal(true);
    winSize = Engine::current()->windowSize();
    createScreen();
    return true;
}

void ParentalGate::createScreen() {
    const float W = winSize.width;
    const float H = winSize.height;

    // The veil says the game is waiting; it takes no part in the answer.
    fields_.put(gateBackdrop, newSprite("cp_transparent_bg.png"));
    Utils::makeFullSize(gateBackdrop);
    gateBackdrop->setPosition(0.5f * W, 0.5f * H);
    addChild(gateBackdrop);

    fields_.put(gateBoard, newSprite("gate_board.png"));
    Utils::makeMultiResolution(gateBoard);
    gateBoard->setPosition(0.5f * W, 0.5f * H);
    addChild(gateBoard);
    const engine::Size b = gateBoard->contentSize();

    // Rendered at its size on the window and scaled back by the board's scale, so the words
    // stay sharp on every screen.
    const float s = gateBoard->scale() > 0 ? gateBoard->scale() : 1.0f;
    // With a board scale of 2 the text is made at size 76 in a doubled box, halved by its own
    // scale below and doubled again by the board, so it fills the room of size 38 in board units.
    if (fields_.put(gateQuestion,
                    engine::Label::create(
                        question, "bold", kQuestionSize * s,
                        {kQuestionBox.width * b.width * s, kQuestionBox.height * b.height * s},
                        engine::TextAlign::Center, engine::TextVAlign::Center))) {
        gateQuestion->setScale(1.0f / s);
        gateQuestion->setColor(kInk);
        gateQuestion->setPosition(kQuestionAt.x * b.width, kQuestionAt.y * b.height);
        gateBoard->addChild(gateQuestion);
    }

    for (size_t i = 0; i < gateAnswer.size(); ++i) {
        fields_.put(gateAnswer[i], newSprite(answerPicture(numbers[i], false)));
        gateAnswer[i]->setPosition(kAnswerAt[i].x * b.width, kAnswerAt[i].y * b.height);
        gateBoard->addChild(gateAnswer[i]);
    }

    fields_.put(gateCloseButton, newSprite("gate_close_button.png"));
    gateCloseButton->setPosition(kCloseAt.x * b.width, kCloseAt.y * b.height);
    gateBoard->addChild(gateCloseButton, 1);
}

engine::Sprite* ParentalGate::button(int which) const {
    if (which == kClose) return gateCloseButton;
    if (which >= 0 && which < GateQuestion::kButtons) return gateAnswer[which];
    return nullptr;
}

int ParentalGate::buttonAt(engine::Vec2 world) const {
    if (!gateBoard) return kNoButton;
    // The buttons are children of the board, so the point is compared with their boxes in the
    // board's space.
    const engine::Vec2 p = gateBoard->toNode(world);
    // The cross lies over the board's corner, above the rest.
    for (int which = kClose; which >= 0; --which) {
        const engine::Sprite* b = button(which);
        if (b && b->visible() && b->boundingBox().contains(p)) return which;
    }
    return kNoButton;
}

void ParentalGate::showPressed(int which, bool pressed) {
    engine::Sprite* b = button(which);
    if (!b) return;
    if (which == kClose) {
        helping::chnageImages(b, pressed ? "gate_close_button_hover.png" : "gate_close_button.png");
        return;
    }
    // The first right button stays down and turns mint once tapped: the grown-up sees it
    // counted.
    const bool chosen = rightTaps > 0 && which == answer[0] - 1;
    // For an answer starting with button 4, index 3 keeps its pressed picture even after release
    // once rightTaps is 1.
    helping::chnageImages(b, answerPicture(numbers[which], pressed || chosen));
    b->setColor(chosen ? kChosen : engine::Color3{});
}

void ParentalGate::touchesBegan(const std::vector<engine::Touch>& touches) {
    // A second finger is ignored until the first one lifts, as press_ stays set even after that
    // finger has left its button.
    if (closed_ || press_ || touches.empty()) return;
    const engine::Touch& t = touches.front();
    const int which = buttonAt(t.location);
    if (which == kNoButton) return;
    press_ = Press{t.id, which};
    showPressed(which, true);
}

void ParentalGate::touchesMoved(const std::vector<engine::Touch>& touches) {
    if (!press_ || touches.empty() || touches.front().id != press_->touch) return;
    // A finger that leaves its button has given up this press, even if it comes back.
    if (buttonAt(touches.front().location) == press_->button) return;
    showPressed(press_->button, false);
    // press_ itself stays set, so this finger goes on blocking others; with no button left,
    // touchesEnded counts nothing.
    press_->button = kNoButton;
}

void ParentalGate::touchesEnded(const std::vector<engine::Touch>& touches) {
    if (!press_ || touches.empty() || touches.front().id != press_->touch) return;
    const int which = press_->button;
    press_.reset();
    if (which == kNoButton) return;
    showPressed(which, false);
    // The back key may have closed the gate while the finger was down. The release point is tested
    // too, in case the finger slid off without a reported move.
    if (!closed_ && buttonAt(touches.front().location) == which) tapped(which);
}

void ParentalGate::tapped(int which) {
    if (which == kClose) {
        close(Outcome::Closed);
        return;
    }
    // With answer {4, 2}, index 3 is right first and index 1 second; any other number button
    // fails, the first one tapped again included.
    if (which + 1 != answer[rightTaps]) {
        close(Outcome::Failed);
        return;
    }
    if (++rightTaps == static_cast<int>(answer.size())) {
        close(Outcome::Passed);
        return;
    }
    // touchesEnded redrew this button while rightTaps was still 0; drawing it again now gives it
    // the chosen look.
    showPressed(which, false);
}

void ParentalGate::backKeyPressed() {
    // Only the gate gets the key while it is open: the screen beneath never sees it.
    close(Outcome::Closed);
}

void ParentalGate::close(Outcome outcome) {
    if (closed_) return;
    // Set before anything else, so a second close during or after the removal does nothing.
    closed_ = true;
    engine::log(outcome == Outcome::Passed   ? "parental gate: passed"
                : outcome == Outcome::Failed ? "parental gate: failed"
                                             : "parental gate: closed");
    // Removal may drop the last other reference to the gate; self keeps it alive until this method
    // returns.
    engine::Ref<ParentalGate> self(this);
    std::function<void()> leave = std::move(leave_);
    engine::Ref<engine::Node> owner = std::move(owner_);
    // The gate leaves the scene before leave runs, so whatever leave opens does not find it in the
    // way.
    removeFromParent();
    if (outcome != Outcome::Passed) return;
    // A null owner ends here as well, so such a way out can go on only while the gate is off.
    if (!owner || !owner->isRunning()) {
        engine::log("parental gate: the screen that asked is gone; nothing is sent");
        return;
    }
    if (leave) leave();
}

}  // namespace game
