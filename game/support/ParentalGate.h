#pragma once
// The grown-ups' gate that stands before every way out of the game (a web page, a store page, the
// rating prompt) when the app maker switches it on: a board over the running screen asks, in
// words, for two of six number buttons in order. The right two taps close it and let the way out
// go on; a wrong tap, the close button or the back key close it and nothing leaves the game.
//
// While it is open it takes every new touch and the back key (a modal layer), so nothing beneath
// it can be pressed; the screen's timers and actions go on. A tap counts only when a finger goes
// down and up on the same button without leaving it: holding or dragging never answers.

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
    // Takes a way out: runs `leave` at once while the gate is off; with it on, opens a gate over
    // the running scene and runs `leave` when a grown-up has answered it, if `owner` (the screen
    // the way out belongs to) is still in the running scene then.
    static void guard(engine::Node* owner, std::function<void()> leave);
    // Whether a gate is open over the scene.
    static bool isOpenOver(const engine::Node* scene);

    ParentalGate();
    static ParentalGate* create(engine::Node* owner, std::function<void()> leave,
                                GateQuestion question) {
        return engine::make<ParentalGate>(owner, std::move(leave), std::move(question));
    }
    bool init(engine::Node* owner, std::function<void()> leave, GateQuestion question);

    void touchesBegan(const std::vector<engine::Touch>& touches) override;
    void touchesMoved(const std::vector<engine::Touch>& touches) override;
    void touchesEnded(const std::vector<engine::Touch>& touches) override;
    void backKeyPressed() override;

    // What the board asks, the numbers on buttons 1 to 6 and the two buttons to tap, in order.
    std::string question;
    std::array<int, GateQuestion::kButtons> numbers{};
    std::array<int, 2> answer{};
    // Right taps so far (0 or 1 while open).
    int rightTaps = 0;
    engine::Size winSize;

    engine::Sprite* gateBackdrop = nullptr;
    engine::Sprite* gateBoard = nullptr;
    engine::Label* gateQuestion = nullptr;
    std::array<engine::Sprite*, GateQuestion::kButtons> gateAnswer{};
    engine::Sprite* gateCloseButton = nullptr;

  private:
    static constexpr int kNoButton = -1;
    static constexpr int kClose = GateQuestion::kButtons;  // answers are 0 .. 5
    enum class Outcome { Passed, Failed, Closed };

    void createScreen();
    // The button under a world point: 0 .. 5, kClose or kNoButton.
    int buttonAt(engine::Vec2 world) const;
    engine::Sprite* button(int which) const;
    void showPressed(int which, bool pressed);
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
