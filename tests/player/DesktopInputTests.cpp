// The window's input as the game sees it: SDL events through the desktop host's mapping into a
// running engine (the in-process test host), checked at a layer that records what reaches it.

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "hosts/desktop/Input.h"
#include "hosts/shared/HostLoop.h"
#include "tests/support/TestHost.h"

namespace {

using engine::Vec2;

class Recorder : public engine::Layer {
  public:
    bool init() {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setBackKeyEnabled(true);
        return true;
    }
    void onTouch(const engine::Touch& t) override {
        static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
        log(kPhases[static_cast<int>(t.phase)], t);
    }
    void backKeyPressed() override { seen.push_back("back"); }

    std::vector<std::string> seen;

  private:
    void log(const char* what, const engine::Touch& t) {
        // The casts drop the fraction, so the expected texts hold whole numbers.
        seen.push_back(std::string(what) + " " + std::to_string(t.id) + " " +
                       std::to_string(static_cast<int>(t.location.x)) + "," +
                       std::to_string(static_cast<int>(t.location.y)));
    }
};

// SDL_Event is a union, so only the member that belongs to the type is filled in. The button
// argument has no effect on a motion event.
SDL_Event mouse(uint32_t type, int x, int y, uint32_t which = 0, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1 with y downwards, not in
// pixels as for the mouse.
SDL_Event finger(uint32_t type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// With repeat set, this is the event SDL sends again and again while a key is held.
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// The order of the members matters: the loop is built on the host's engine and the input on the
// loop, and they are destroyed the other way round.
struct Fixture {
    testhost::TestHost host{engine::Size(300, 400)};
    Recorder* layer = nullptr;
    hosts::HostLoop loop{host.engine()};
    // The same size as the view, so a window pixel is one unit of the game and only y changes.
    desktop::Input input{loop, 300, 400};
    Fixture() {
        // The window's view, as the game's native-init makes it: points arrive in its pixels.
        host.engine().createView({300, 400});
        engine::Scene* scene = engine::Scene::create();
        layer = engine::make<Recorder>();
        scene->addChild(layer);
        host.run(scene);
        host.frame();
    }
    // Hands in all the events before running a single frame, and returns only what they caused.
    // Touches still down carry over to the next call, which the tests use to follow a finger
    // through several steps.
    std::vector<std::string> send(std::initializer_list<SDL_Event> events) {
        layer->seen.clear();
        for (const SDL_Event& e : events)
            input.handle(e);
        host.frame();
        return layer->seen;
    }
};

using Seen = std::vector<std::string>;

TEST(DesktopInput, TheLeftMouseButtonIsTouchZeroWithYTurnedUp) {
    Fixture f;
    EXPECT_EQ(f.send({mouse(SDL_MOUSEMOTION, 5, 5)}), Seen{});  // no button: no touch
    // In a window 400 high, y becomes 400 - y: 20 gives 380, 40 gives 360 and 390 gives 10.
    EXPECT_EQ(f.send({mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 30, 40),
                      mouse(SDL_MOUSEBUTTONUP, 50, 390)}),
              (Seen{"began 0 10,380", "moved 0 30,360", "ended 0 50,10"}));
    // Other buttons, and the mouse events SDL makes from a touch screen, are not touches.
    EXPECT_EQ(f.send({mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0, SDL_BUTTON_RIGHT),
                      mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_TOUCH_MOUSEID),
                      mouse(SDL_MOUSEBUTTONUP, 10, 20)}),
              Seen{});
}

TEST(DesktopInput, FingersAreTouchesOfTheirOwnWithTheLowestFreeIds) {
    Fixture f;
    // The mouse owns id 0, so fingers start at 1. Finger 77 lands at 0.5 * 300 = 150 and (1 -
    // 0.25) * 400 = 300.
    EXPECT_EQ(
        f.send({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 78, 0.1f, 0.9f),
                finger(SDL_FINGERMOTION, 77, 1.0f, 0.0f)}),
        (Seen{"began 1 150,300", "began 2 30,40", "moved 1 300,400"}));
    // Lifting 77 frees id 1, which 79 takes at once while 78 still holds 2. Finger 12345 never
    // went down, so its move is dropped.
    EXPECT_EQ(f.send({finger(SDL_FINGERUP, 77, 1.0f, 0.0f), finger(SDL_FINGERDOWN, 79, 0.0f, 1.0f),
                      finger(SDL_FINGERMOTION, 12345, 0.5f, 0.5f)}),
              (Seen{"ended 1 300,400", "began 1 0,0"}));
}

TEST(DesktopInput, EscapeBackspaceAndTheBackKeyAreTheBackKey) {
    Fixture f;
    // Five presses give three backs: the letter means nothing here, and a held Escape must not go
    // back twice.
    EXPECT_EQ(f.send({key(SDLK_ESCAPE), key(SDLK_BACKSPACE), key(SDLK_AC_BACK), key(SDLK_a),
                      key(SDLK_ESCAPE, true)}),
              (Seen{"back", "back", "back"}));
}

TEST(DesktopInput, MinimisingCancelsTouchesUnderWay) {
    Fixture f;
    f.send({mouse(SDL_MOUSEBUTTONDOWN, 10, 20), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    f.layer->seen.clear();
    f.input.cancelAll();
    f.host.frame();
    // Each reaches the screen as a cancel, where it was last seen, not as a lift there.
    EXPECT_EQ(f.layer->seen, (Seen{"cancelled 0 10,380", "cancelled 1 150,200"}));
    // The mouse's later release and the finger's moves belong to no touch any more.
    EXPECT_EQ(f.send({mouse(SDL_MOUSEBUTTONUP, 10, 20), finger(SDL_FINGERMOTION, 5, 0.2f, 0.2f)}),
              Seen{});
    EXPECT_EQ(f.send({finger(SDL_FINGERDOWN, 6, 0.0f, 0.0f)}), Seen{"began 1 0,400"});
}

}  // namespace
