#include "hosts/desktop/Input.h"

#include "engine/scene/Engine.h"

namespace desktop {

void Input::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_) break;
            mouseDown_ = true;
            engine_.touchBegan(kMouseTouch, fromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            engine_.touchMoved(kMouseTouch, fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_) {
                break;
            }
            mouseDown_ = false;
            engine_.touchEnded(kMouseTouch, fromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN: {
            if (fingers_.count(e.tfinger.fingerId)) break;
            const int id = freeFingerId();
            fingers_[e.tfinger.fingerId] = id;
            engine_.touchBegan(id, fromFinger(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                engine_.touchMoved(it->second, fromFinger(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                engine_.touchEnded(it->second, fromFinger(e.tfinger.x, e.tfinger.y));
                fingers_.erase(it);
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.sym == SDLK_AC_BACK) {
                engine_.backKey();
            }
            break;
        default:
            break;
    }
}

void Input::cancelAll() {
    if (mouseDown_) engine_.touchCancelled(kMouseTouch);
    mouseDown_ = false;
    for (auto& [finger, id] : fingers_)
        engine_.touchCancelled(id);
    fingers_.clear();
}

engine::Vec2 Input::fromWindow(int x, int y) const {
    return {static_cast<float>(x), static_cast<float>(height_ - y)};
}

engine::Vec2 Input::fromFinger(float x, float y) const {
    return {x * static_cast<float>(width_), (1.0f - y) * static_cast<float>(height_)};
}

int Input::freeFingerId() const {
    auto taken = [this](int id) {
        for (auto& [finger, used] : fingers_) {
            if (used == id) return true;
        }
        return false;
    };
    int id = 1;
    while (taken(id))
        ++id;
    return id;
}

}  // namespace desktop
