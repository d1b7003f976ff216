#pragma once
// The game in a browser page: the page's settings, the WebGL context on its canvas, the engine
// with the page's services, and fixed 1/60 s steps driven by the browser's animation frames
// (catch-up capped, as in the desktop window). The page's script (page/page.js) hands its input,
// its visibility and the bridge's answers to the exports of WebExports.cpp, which reach the
// running host here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Image.h"
#include "hosts/shared/HostBoot.h"

namespace engine {
class Engine;
class GlesRenderer;
}  // namespace engine

namespace hosts {
class HostLoop;
class FramePacer;
}  // namespace hosts

namespace web {

struct PageSettings {
    int width = 768;  // the game's window in points (CSS pixels)
    int height = 1024;
    double pixelRatio = 1;    // canvas pixels per point
    std::string promoServer;  // "" for none
    bool parentalGate = false;
    std::string storePrefix = "kids-doctor:";
    std::optional<uint32_t> seed;  // tests: a repeatable random source
    // The languages the page asks for, best first (?lang=, the config's, else the browser's);
    // empty: English.
    std::vector<std::string> languages;
};

// The settings from the page's JSON (page/page.js's kidsDoctor.settings()), checked: sizes
// within 1 .. 16384, at most kMaxPageLanguages languages, strings only. The promotion server is
// held to the rule for outside addresses by the boot, as every host's is.
inline constexpr size_t kMaxPageLanguages = 16;
PageSettings parsePageSettings(const std::string& json);

class WebHost {
  public:
    explicit WebHost(PageSettings settings);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // The running host, or null (before the page's files are ready, after the game ended).
    static WebHost* current();
    // Makes the context and the engine and launches the game; false (with a log line and the
    // page told why) when the page gives no WebGL.
    bool start();

    // One animation frame of the browser at `nowMs`: the frames due, then the drawing. False
    // once the game has ended.
    bool tick(double nowMs);
    // The app goes to the background (the tab is hidden) or comes back.
    void setHidden(bool hidden);

    engine::Engine& engine() { return *engine_; }
    hosts::HostLoop& loop() { return *loop_; }
    const PageSettings& settings() const { return settings_; }
    // Draws the current frame (tests, benchmarks: the page's frame is drawn by tick()).
    void draw();
    engine::Image readPixels() const;
    uint32_t quadsDrawn() const;

  private:
    PageSettings settings_;
    int contextHandle_ = 0;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    hosts::HostBoot boot_;
    engine::Engine* engine_ = nullptr;  // the boot's, once started
    std::unique_ptr<hosts::HostLoop> loop_;
    std::unique_ptr<hosts::FramePacer> pacer_;
    bool hidden_ = false;
    bool drawnOnce_ = false;
};

}  // namespace web
