#include "game/support/ParentalGate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Stage.h"
#include "game/support/FittedLabel.h"
#include "game/support/GateSetting.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/VeilAndBoard.h"
#include "game/support/helping.h"

namespace game {

namespace {

// Places on the board, as fractions of its picture (origin bottom-left), matching
// assets/art/gate.py: the question's strip under the title band, the display's two places
// below it, the keypad in rows 1 2 3 / 4 5 6 / 7 8 9 / 0, the close cross in the title band.
constexpr engine::Vec2 kQuestionAt{0.5f, 0.7698f};
constexpr engine::Size kQuestionBox{0.88f, 0.09f};
constexpr float kDigitY = 0.6605f;
constexpr float kDigitX[GateQuestion::kDigits] = {0.4167f, 0.5833f};
constexpr engine::Size kDigitBox{0.12f, 0.07f};
constexpr float kColumnX[3] = {0.2333f, 0.5f, 0.7667f};
constexpr float kRowY[4] = {0.5372f, 0.4047f, 0.2721f, 0.1395f};
constexpr engine::Vec2 kCloseAt{0.8767f, 0.9163f};
// Design units, like the words on the game's buttons.
constexpr float kQuestionSize = 38;
constexpr float kDigitSize = 50;
constexpr engine::Color3 kInk{59, 47, 74};

engine::Vec2 keyAt(int digit) {
    if (digit == 0) return {kColumnX[1], kRowY[3]};
    return {kColumnX[(digit - 1) % 3], kRowY[(digit - 1) / 3]};
}

std::string keyPicture(int digit, bool pressed) {
    return withNumber(pressed ? "gate_key_%d_hover.png" : "gate_key_%d.png", digit);
}

// A label drawn at its size on the window and scaled back by its parent's scale `s`, so the
// words stay sharp on every screen; words longer than the box (the question in some languages)
// take a smaller font rather than a second line the box has no room for.
engine::Label* sharpLabel(const std::string& text, float size, engine::Size box, float s) {
    engine::Label* label = fittedLabel(text, "bold", size * s, {box.width * s, box.height * s},
                                       1.0f, engine::TextAlign::Center, engine::TextVAlign::Center);
    if (label) {
        label->setScale(1.0f / s);
        label->setColor(kInk);
    }
    return label;
}

std::vector<ParentalGate*> gatesOver(engine::Node* scene) {
    std::vector<ParentalGate*> gates;
    if (scene)
        for (const auto& child : scene->children())
            if (auto* gate = dynamic_cast<ParentalGate*>(child.get())) gates.push_back(gate);
    return gates;
}

}  // namespace

void ParentalGate::guard(engine::Node* owner, std::function<void()> leave) {
    GateSetting* setting = runningGateSetting(owner);
    if (!setting || !setting->isOn()) {
        if (leave) leave();
        return;
    }
    const double now = engine::clockTime();
    if (setting->isLocked(now)) {
        // A gate that cannot be answered is not shown: the way out does nothing until the
        // pause is over.
        engine::log("parental gate: the ways out stay shut for another %d s; nothing is sent",
                    static_cast<int>(std::ceil(setting->lockLeft(now))));
        return;
    }
    // A setting was found through the owner's stage.
    engine::Scene* scene = owner->stage()->runningScene();
    if (!scene) {
        engine::log("parental gate: no running scene to open over; nothing is sent");
        return;
    }
    // In the words of the screen it opens over, the language it was built in.
    GateQuestion question =
        GateQuestion::draw(engine::random(), setting->lastQuestion(),
                           languageOfCode(scene->language()).value_or(Language::English));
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
    fields_.declare({value("question", question), value("answer", answer), value("typed", typed),
                     value("winSize", winSize), node("gateBackdrop", gateBackdrop),
                     node("gateBoard", gateBoard), node("gateQuestion", gateQuestion),
                     nodes("gateDigit", gateDigit)});
    // The keys are named by the digit they type, from gateKey0.
    for (int d = 0; d < kKeys; ++d)
        fields_.declare({node("gateKey" + std::to_string(d), gateKey[d])});
    fields_.declare({node("gateCloseButton", gateCloseButton)});
}

bool ParentalGate::init(engine::Node* owner, std::function<void()> leave, GateQuestion asked) {
    if (!Layer::init()) return false;
    owner_ = engine::Ref<engine::Node>(owner);
    leave_ = std::move(leave);
    question = std::move(asked.text);
    answer = asked.answer;
    setTouchEnabled(true);
    setBackKeyEnabled(true);
    setModal(true);
    winSize = engine::windowSize();
    createScreen();
    return true;
}

void ParentalGate::createScreen() {
    // Adapted to the window, the board is wider than a tall phone (9:19.5, 9:20): it is fitted
    // to most of the window there, keys and cross whole; wider windows keep its scale.
    const VeilAndBoard shown = addVeilAndBoard(*this, "gate_board.png", BoardFit::Window);
    fields_.put(gateBackdrop, shown.veil);
    fields_.put(gateBoard, shown.board);
    const engine::Size b = gateBoard->contentSize();
    const float s = gateBoard->scale() > 0 ? gateBoard->scale() : 1.0f;

    if (fields_.put(
            gateQuestion,
            sharpLabel(question, kQuestionSize,
                       {kQuestionBox.width * b.width, kQuestionBox.height * b.height}, s))) {
        gateQuestion->setPosition(kQuestionAt.x * b.width, kQuestionAt.y * b.height);
        gateBoard->addChild(gateQuestion);
    }
    for (size_t i = 0; i < gateDigit.size(); ++i) {
        if (!fields_.put(gateDigit[i],
                         sharpLabel("", kDigitSize,
                                    {kDigitBox.width * b.width, kDigitBox.height * b.height}, s)))
            continue;
        gateDigit[i]->setPosition(kDigitX[i] * b.width, kDigitY * b.height);
        gateBoard->addChild(gateDigit[i]);
    }

    for (int d = 0; d < kKeys; ++d) {
        fields_.put(gateKey[d], newSprite(keyPicture(d, false)));
        const engine::Vec2 at = keyAt(d);
        gateKey[d]->setPosition(at.x * b.width, at.y * b.height);
        gateBoard->addChild(gateKey[d]);
    }

    fields_.put(gateCloseButton, newSprite("gate_close_button.png"));
    gateCloseButton->setPosition(kCloseAt.x * b.width, kCloseAt.y * b.height);
    gateBoard->addChild(gateCloseButton, 1);
}

engine::Sprite* ParentalGate::button(int which) const {
    if (which == kClose) return gateCloseButton;
    if (which >= 0 && which < kKeys) return gateKey[which];
    return nullptr;
}

int ParentalGate::buttonAt(engine::Vec2 world) const {
    if (!gateBoard || !std::isfinite(world.x) || !std::isfinite(world.y)) return kNoButton;
    const engine::Vec2 p = gateBoard->toNode(world);
    // The cross lies above the rest.
    for (int which = kClose; which >= 0; --which) {
        const engine::Sprite* b = button(which);
        if (b && b->visible() && b->boundingBox().contains(p)) return which;
    }
    return kNoButton;
}

void ParentalGate::showPressed(int which, bool pressed) {
    engine::Sprite* b = button(which);
    if (!b) return;
    helping::chnageImages(
        b, which == kClose ? (pressed ? "gate_close_button_hover.png" : "gate_close_button.png")
                           : keyPicture(which, pressed));
}

void ParentalGate::onTouch(const engine::Touch& touch) {
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            pressed(touch);
            break;
        case engine::TouchPhase::Moved:
            moved(touch);
            break;
        case engine::TouchPhase::Ended:
            lifted(touch);
            break;
        case engine::TouchPhase::Cancelled:
            // The system took the finger away (or more fingers pushed it out): it lifted
            // nowhere, so it neither answers nor closes.
            if (press_ && touch.id == press_->touch) letGo();
            break;
    }
}

void ParentalGate::pressed(const engine::Touch& t) {
    if (closed_ || press_) return;
    const int which = buttonAt(t.location);
    if (which == kNoButton) return;
    press_ = Press{t.id, which};
    showPressed(which, true);
}

void ParentalGate::moved(const engine::Touch& touch) {
    if (!press_ || touch.id != press_->touch) return;
    // A finger that leaves its button has given up this press, even if it comes back.
    if (buttonAt(touch.location) == press_->button) return;
    showPressed(press_->button, false);
    press_->button = kNoButton;
}

void ParentalGate::lifted(const engine::Touch& touch) {
    if (!press_ || touch.id != press_->touch) return;
    const int which = press_->button;
    press_.reset();
    if (which == kNoButton) return;
    showPressed(which, false);
    if (!closed_ && buttonAt(touch.location) == which) tapped(which);
}

void ParentalGate::touchAbandoned() {
    letGo();
}

void ParentalGate::letGo() {
    if (!press_) return;
    if (press_->button != kNoButton) showPressed(press_->button, false);
    press_.reset();
}

void ParentalGate::tapped(int which) {
    if (which == kClose) {
        close(Outcome::Closed);
        return;
    }
    // A wrong digit ends the try at once: a second digit could only be a guess.
    if (typed.size() >= answer.size() || which != answer[typed.size()]) {
        close(Outcome::Failed);
        return;
    }
    typed += static_cast<char>('0' + which);
    if (engine::Label* place = gateDigit[typed.size() - 1])
        place->setText(typed.substr(typed.size() - 1));
    if (typed.size() == answer.size()) close(Outcome::Passed);
}

void ParentalGate::backKeyPressed() {
    // Only the gate gets the key while it is open: the screen beneath never sees it.
    close(Outcome::Closed);
}

void ParentalGate::close(Outcome outcome) {
    if (closed_) return;
    closed_ = true;
    engine::log(outcome == Outcome::Passed   ? "parental gate: passed"
                : outcome == Outcome::Failed ? "parental gate: failed"
                                             : "parental gate: closed");
    engine::Ref<ParentalGate> self(this);
    std::function<void()> leave = std::move(leave_);
    engine::Ref<engine::Node> owner = std::move(owner_);
    engine::Ref<engine::Node> scene(parent());
    removeFromParent();
    GateSetting* setting = runningGateSetting(scene.get());
    if (outcome != Outcome::Closed && setting &&
        setting->answered(outcome == Outcome::Passed, engine::clockTime())) {
        engine::log("parental gate: locked");
        // Gates still open beneath would let the guessing go on through the pause.
        for (ParentalGate* other : gatesOver(scene.get()))
            other->close(Outcome::Closed);
    }
    if (outcome != Outcome::Passed) return;
    if (!owner || !owner->isRunning()) {
        engine::log("parental gate: the screen that asked is gone; nothing is sent");
        return;
    }
    if (leave) leave();
}

}  // namespace game
