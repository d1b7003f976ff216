/*
 * Turns SDL events into touches and back-key calls on the host loop. A press opens a touch, and
 * moves and releases pass only while it is open, so the loop gets no move or end without a
 * beginning. mouseDown_ and fingers_ hold what is open, and cancelAll empties both.
 */
#include "hosts/desktop/Input.h"

namespace desktop {

void Input::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_) break;
            mouseDown_ = true;
            mouse(Phase::Began, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouse(Phase::Moved, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_) {
                break;
            }
            mouseDown_ = false;
            mouse(Phase::Ended, e.button.x, e.button.y);
            break;
        case SDL_FINGERDOWN: {
            // A second down for a held finger would replace its id, and the first touch would
            // never end.
            if (fingers_.count(e.tfinger.fingerId)) break;
            const int id = freeFingerId();
            fingers_[e.tfinger.fingerId] = id;
            finger(Phase::Began, id, e.tfinger.x, e.tfinger.y);
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                finger(Phase::Moved, it->second, e.tfinger.x, e.tfinger.y);
            }
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                finger(Phase::Ended, it->second, e.tfinger.x, e.tfinger.y);
                fingers_.erase(it);
            }
            break;
        case SDL_KEYDOWN:
            // A key held down counts as one press, not a run of back steps.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK) {
                loop_.backKey();
            }
            break;
        default:
            break;
    }
}

void Input::cancelAll() {
    if (mouseDown_) loop_.viewTouch({kMouseTouch, Phase::Cancelled});
    mouseDown_ = false;
    for (auto& [finger, id] : fingers_)
        loop_.viewTouch({id, Phase::Cancelled});
    // With nothing left open, a release that comes after the cancel is dropped.
    fingers_.clear();
}

void Input::mouse(Phase phase, int x, int y) {
    loop_.viewTouch({kMouseTouch, phase, {static_cast<float>(x), static_cast<float>(y)}});
}

void Input::finger(Phase phase, int id, float x, float y) {
    // In a window 800 wide, an x of 0.5 becomes 400.
    loop_.viewTouch({id, phase, {x * static_cast<float>(width_), y * static_cast<float>(height_)}});
}

int Input::freeFingerId() const {
    auto taken = [this](int id) {
        for (auto& [finger, used] : fingers_) {
            if (used == id) return true;
        }
        return false;
    };
    // With ids 1 and 3 in use, 1 is refused and 2 is returned, so a lifted finger's id is used
    // again.
    int id = 1;
    while (taken(id))
        ++id;
    return id;
}

}  // namespace desktop
