/*
 * Runs the game on the page's canvas. Settings arrive as JSON and are checked field by field, then
 * start() builds in order the WebGL context, the renderer, the booted engine, and the loop and
 * pacer that step it. After that each browser animation frame enters through tick(), which runs
 * the due steps and draws if there is something new to show. A failure in start() tells the page
 * why and returns false, and the destructor takes down whatever had been built by then.
 */
#include "hosts/web/WebHost.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/shared/FramePacer.h"
#include "hosts/shared/HostBoot.h"
#include "hosts/shared/HostLoop.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"
#include "hosts/web/WebServices.h"

// The page learns what it shows: the first frame (its loading bar goes), the game's end, or
// why nothing can be shown.
// clang-format off
EM_JS(void, kd_page_first_frame, (), {
    if (window.kidsDoctor) window.kidsDoctor.firstFrame();
});
// clang-format on
// clang-format off
EM_JS(void, kd_page_ended, (), {
    if (window.kidsDoctor) window.kidsDoctor.ended();
});
// clang-format on
// clang-format off
EM_JS(void, kd_page_failed, (const char* why), {
    if (window.kidsDoctor) window.kidsDoctor.failed(UTF8ToString(why));
});
// clang-format on

namespace web {

namespace {

// Set by the constructor and cleared by the destructor, so the exported C functions can reach the
// host without being handed a pointer.
WebHost* live = nullptr;
constexpr int kMaxSide = 16384;

// Reads one side of the window. A missing key or a non-number gives the fallback silently, while a
// number outside 1 to kMaxSide is logged first. With a fallback of 768, 767.6 rounds to 768 and
// 0.5 is refused.
int side(const engine::Json& settings, const char* key, int fallback) {
    const engine::Json& value = settings.value(key, engine::Json());
    if (!value.is_number()) return fallback;
    const double v = value.get<double>();
    if (!(v >= 1 && v <= kMaxSide)) {
        engine::log("web: the page's %s %g is refused; %d is used", key, v, fallback);
        return fallback;
    }
    return static_cast<int>(std::lround(v));
}

}  // namespace

// Starts from the defaults and replaces only the fields whose JSON has the right type, so one bad
// field does not cost the others. The parse is told not to throw: broken text gives a value that
// is not an object and takes the early return.
PageSettings parsePageSettings(const std::string& json) {
    PageSettings s;
    const engine::Json settings = engine::Json::parse(json, nullptr, false);
    if (!settings.is_object()) {
        engine::log("web: the page's settings are not JSON; the defaults are used");
        return s;
    }
    s.width = side(settings, "width", s.width);
    s.height = side(settings, "height", s.height);
    // Clamped where a bad side is refused: 0.5 becomes 1 and 6 becomes 4.
    if (const auto& r = settings.value("pixelRatio", engine::Json()); r.is_number())
        s.pixelRatio = std::clamp(r.get<double>(), 1.0, 4.0);
    // Held to the one rule for outside addresses by the boot.
    if (const auto& server = settings.value("promoServer", engine::Json()); server.is_string())
        s.promoServer = server.get<std::string>();
    s.parentalGate = settings.value("parentalGate", false) == true;
    if (const auto& prefix = settings.value("storePrefix", engine::Json()); prefix.is_string())
        s.storePrefix = prefix.get<std::string>();
    // Only a non-negative whole number counts, so -1 or 1.5 leaves the seed unset. The cast keeps
    // the low 32 bits: 4294967297 becomes 1.
    if (const auto& seed = settings.value("seed", engine::Json()); seed.is_number_unsigned())
        s.seed = static_cast<uint32_t>(seed.get<uint64_t>());
    if (const auto& languages = settings.value("languages", engine::Json()); languages.is_array()) {
        for (const engine::Json& tag : languages) {
            // The limit counts accepted tags, so entries that are not strings use up no place.
            if (s.languages.size() == kMaxPageLanguages) break;
            if (tag.is_string()) s.languages.push_back(tag.get<std::string>());
        }
    }
    return s;
}

WebHost::WebHost(PageSettings settings) : settings_(std::move(settings)) {
    live = this;
}

// The order matters: the context is made current so that the renderer's GL objects are released in
// it, the loop goes before the engine it was made on, and the context is destroyed last. A host
// whose start() failed early has null members here, which the resets accept.
WebHost::~WebHost() {
    if (contextHandle_) emscripten_webgl_make_context_current(contextHandle_);
    loop_.reset();
    boot_.end();
    engine_ = nullptr;
    renderer_.reset();
    if (contextHandle_) emscripten_webgl_destroy_context(contextHandle_);
    // A host made after this one has already put itself in live, and its entry must stay.
    if (live == this) live = nullptr;
}

WebHost* WebHost::current() {
    return live;
}

bool WebHost::start() {
    // Points times pixelRatio gives the canvas's pixels: 768 x 1024 at 1.5 makes 1152 x 1536. The
    // engine below is still given its size in points.
    const int pixelWidth = static_cast<int>(std::lround(settings_.width * settings_.pixelRatio));
    const int pixelHeight = static_cast<int>(std::lround(settings_.height * settings_.pixelRatio));
    emscripten_set_canvas_element_size("#canvas", pixelWidth, pixelHeight);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;  // the game paints every pixel; nothing of the page shows through
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    // The canvas keeps its pixels from one frame to the next, so a frame redraws only what
    // changed, and one that changed nothing is not drawn (the browser then shows the last).
    attributes.preserveDrawingBuffer = true;
    attributes.majorVersion = 1;
    contextHandle_ = emscripten_webgl_create_context("#canvas", &attributes);
    // Emscripten reports a failed creation as zero or a negative number. The handle is set back to
    // 0 because the destructor takes any other value for a live context.
    if (contextHandle_ <= 0 ||
        emscripten_webgl_make_context_current(contextHandle_) != EMSCRIPTEN_RESULT_SUCCESS) {
        contextHandle_ = 0;
        engine::log("web: the browser gives this page no WebGL");
        kd_page_failed("This browser gives the page no WebGL, which the game draws with.");
        return false;
    }
    renderer_ = std::make_unique<engine::GlesRenderer>();
    if (!renderer_->ok()) {
        kd_page_failed("The game's shader did not build on this browser's WebGL.");
        return false;
    }

    hosts::BootRequest request;
    request.assets = kAssetsFolder;
    request.writable = kWritableFolder;
    request.promoServer = settings_.promoServer;
    request.parentalGate = settings_.parentalGate;
    request.languages = settings_.languages;
    // An empty string means success; otherwise the text names the problem and goes to both the log
    // and the page. The services below are built from boot_.config(), so this has to come first.
    if (const std::string problem = boot_.configure(request); !problem.empty()) {
        engine::log("web: %s", problem.c_str());
        kd_page_failed(("The game's files are not all there: " + problem + ".").c_str());
        return false;
    }
    for (const std::string& warning : boot_.warnings())
        engine::log("web: %s", warning.c_str());
    engine_ = &boot_.start(
        makeWebServices(boot_.config(), settings_.storePrefix, settings_.seed),
        engine::Size(static_cast<float>(settings_.width), static_cast<float>(settings_.height)));
    loop_ = std::make_unique<hosts::HostLoop>(*engine_);
    pacer_ = std::make_unique<hosts::FramePacer>();
    // The canvas has pixelRatio pixels a point: a phone's high-density screen draws the
    // pictures made for it.
    boot_.init(settings_.width, settings_.height, static_cast<float>(settings_.pixelRatio));
    return true;
}

// A game that ends during this call is reported to the page once. A later call stops at the first
// line and reports nothing.
bool WebHost::tick(double nowMs) {
    if (!engine_ || engine_->hasEnded()) return false;
    // Negative times are raised to 0 first, since converting a negative double to an unsigned
    // integer is undefined.
    const int ran = loop_->runDue(*pacer_, static_cast<uint64_t>(std::max(0.0, nowMs)));
    if (engine_->hasEnded()) {
        kd_page_ended();
        return false;
    }
    // With no step run the canvas still shows the last frame, so drawing is left out. The first
    // picture is drawn even when no step was due, because the page waits for it; a hidden tab puts
    // it off until it is shown.
    if ((ran > 0 || !drawnOnce_) && !hidden_) {
        draw();
        if (!drawnOnce_) {
            drawnOnce_ = true;
            kd_page_first_frame();
        }
    }
    return true;
}

void WebHost::setHidden(bool hidden) {
    // Repeated reports of the same state are dropped, so the engine gets its background and
    // foreground calls strictly in turn.
    if (!engine_ || hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden)
        engine_->enterBackground();
    else
        engine_->enterForeground();
}

void WebHost::draw() {
    if (!renderer_ || !loop_) return;
    emscripten_webgl_make_context_current(contextHandle_);
    hosts::HostLoop::Surface surface;
    // Asked of the context and not computed from the settings, because a browser may give a
    // smaller drawing buffer than the canvas size requested.
    emscripten_webgl_get_drawing_buffer_size(contextHandle_, &surface.pixelWidth,
                                             &surface.pixelHeight);
    // An age of 1 says the buffer still holds the previous frame, which is true only because
    // start() asks for preserveDrawingBuffer. The two must change together.
    surface.bufferAge = 1;
    surface.maySkip = true;
    loop_->draw(*renderer_, surface);
}

engine::Image WebHost::readPixels() const {
    return renderer_ ? renderer_->readPixels() : engine::Image{};
}

uint32_t WebHost::quadsDrawn() const {
    return renderer_ ? renderer_->stats().quads : 0;
}

}  // namespace web
