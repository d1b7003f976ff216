#pragma once
// The grown-ups' gate that stands before every way out of the game (a web page, a store page, the
// rating prompt) when the app maker switches it on: a board over the running screen asks for a
// number in words ("Type forty-seven"), typed on a keypad of the ten digits; a display shows the
// digits typed so far. The right digits close it and let the way out go on; a wrong digit ends
// the try at once ("failed"), and the close cross or the back key close it ("closed"): nothing
// leaves the game. The second wrong answer in a row shuts every way out for a while
// (GateSetting.h): a way out taken then opens no gate and sends nothing.
//
// While it is open it takes every new touch and the back key (a modal layer), so nothing beneath
// it can be pressed; the screen's timers and actions go on. A tap counts only when a finger goes
// down and up on the same key without leaving it: holding, dragging, a touch the system took
// away (cancelled, ended at no point, pushed out by more fingers) never answer.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/support/GateQuestion.h"
#include "game/support/ScreenLayer.h"

namespace game {

class ParentalGate : public ScreenLayer {
  public:
    static constexpr int kKeys = 10;

    // Takes a way out: runs `leave` at once while the gate is off; with it on, opens a gate over
    // the running scene and runs `leave` when a grown-up has answered it, if `owner` (the screen
    // the way out belongs to) is still in the running scene then. While the ways out are shut
    // it only logs that nothing is sent.
    static void guard(engine::Node* owner, std::function<void()> leave);
    // Whether a gate is open over the scene.
    static bool isOpenOver(const engine::Node* scene);

    ParentalGate();
    static ParentalGate* create(engine::Node* owner, std::function<void()> leave,
                                GateQuestion question) {
        return engine::make<ParentalGate>(owner, std::move(leave), std::move(question));
    }
    bool init(engine::Node* owner, std::function<void()> leave, GateQuestion question);

    void onTouch(const engine::Touch& touch) override;
    void touchAbandoned() override;
    void backKeyPressed() override;

    // What the board asks, the digits that answer it in order, and the digits typed so far.
    std::string question;
    std::array<int, GateQuestion::kDigits> answer{};
    std::string typed;
    engine::Size winSize;

    engine::Sprite* gateBackdrop = nullptr;
    engine::Sprite* gateBoard = nullptr;
    engine::Label* gateQuestion = nullptr;
    // The display's places, one a digit of the answer.
    std::array<engine::Label*, GateQuestion::kDigits> gateDigit{};
    // The keypad: gateKey[d] types the digit d.
    std::array<engine::Sprite*, kKeys> gateKey{};
    engine::Sprite* gateCloseButton = nullptr;

  private:
    static constexpr int kNoButton = -1;
    static constexpr int kClose = kKeys;  // the keys are 0 .. 9
    enum class Outcome { Passed, Failed, Closed };

    void createScreen();
    // The button under a world point: a digit, kClose or kNoButton.
    int buttonAt(engine::Vec2 world) const;
    engine::Sprite* button(int which) const;
    void showPressed(int which, bool pressed);
    void pressed(const engine::Touch& touch);
    void moved(const engine::Touch& touch);
    void lifted(const engine::Touch& touch);
    void letGo();
    void tapped(int which);
    void close(Outcome outcome);

    // The one finger pressing a button; another finger meanwhile presses nothing.
    struct Press {
        int touch;
        int button;
    };
    std::optional<Press> press_;
    engine::Ref<engine::Node> owner_;
    std::function<void()> leave_;
    bool closed_ = false;
};

}  // namespace game
