// What the page's script calls: input in the canvas's points, the tab's visibility, the
// bridge's answers (a store key, a selector call) and the moment the page's files are ready.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/shared/HostLoop.h"
#include "hosts/web/WebHost.h"

// clang-format off
EM_JS(char*, kd_page_settings, (), {
    var json = JSON.stringify(window.kidsDoctor ? window.kidsDoctor.settings() : {});
    var size = lengthBytesUTF8(json) + 1;
    var out = _malloc(size);
    stringToUTF8(json, out, size);
    return out;
});
// clang-format on

namespace {

std::unique_ptr<web::WebHost> host;

EM_BOOL onAnimationFrame(double nowMs, void*) {
    if (host && host->tick(nowMs)) return EM_TRUE;
    host.reset();  // the game has ended: the app closes
    return EM_FALSE;
}

web::WebHost* running() {
    web::WebHost* h = web::WebHost::current();
    return h && h->loop().ended() ? nullptr : h;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void kd_web_files_ready() {
    if (host) return;
    char* json = kd_page_settings();
    web::PageSettings settings = web::parsePageSettings(json ? json : "{}");
    std::free(json);
    host = std::make_unique<web::WebHost>(std::move(settings));
    if (!host->start()) {
        host.reset();
        return;
    }
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
}

// phase: 0 down, 1 moved, 2 up, 3 cancelled; x, y in the canvas's points from its top-left.
EMSCRIPTEN_KEEPALIVE void kd_web_touch(int phase, int id, float x, float y) {
    web::WebHost* h = running();
    static constexpr engine::TouchPhase kPhases[] = {
        engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Ended,
        engine::TouchPhase::Cancelled};
    if (!h || phase < 0 || phase > 3) return;
    h->loop().viewTouch({id, kPhases[phase], {x, y}});
}

EMSCRIPTEN_KEEPALIVE void kd_web_back() {
    if (web::WebHost* h = running()) h->loop().backKey();
}

EMSCRIPTEN_KEEPALIVE void kd_web_visibility(int hidden) {
    if (web::WebHost* h = running()) h->setHidden(hidden != 0);
}

// The page's answer to "getInformationOfDevice": a key of the store, written at once.
EMSCRIPTEN_KEEPALIVE void kd_web_store_string(const char* key, const char* value) {
    web::WebHost* h = running();
    if (!h || !key || !value) {
        engine::log("web: a store key from the page is dropped: no game runs");
        return;
    }
    h->engine().defaults().setString(key, value);
}

// The page calls a registered selector back; it reaches the game in the next frame.
EMSCRIPTEN_KEEPALIVE void kd_web_call_selector(const char* group, const char* name) {
    web::WebHost* h = running();
    if (!h || !group || !name) {
        engine::log("web: a selector call from the page is dropped: no game runs");
        return;
    }
    h->engine().bridge().callSelector(group, name, std::nullopt);
}

}  // extern "C"
