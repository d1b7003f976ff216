#pragma once
// How every host starts the game, in the order the app's Java side starts it: the configuration
// from what the host was asked (its flags, the page's settings, the app's arguments) and the
// environment, the folders' checks, the engine over the services only the host can make, the
// library's load hook, the grown-ups' gate and the language, and, once the host's view exists,
// the renderer's first init. The window, the player, the JVM host and the page each add only
// what is their own: their event pump, their clock and their services.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/services/Services.h"
#include "hosts/shared/HostServices.h"

namespace engine {
class Engine;
}

namespace hosts {

// What a host was asked for.
struct BootRequest {
    std::string assets;  // empty: $KD_ASSETS, else this build's asset folder
    // The writable folder (the store, downloaded pictures): the host's choice, made if missing.
    std::string writable;
    const char* writableName = "writable";  // how the host's messages name it ("data")
    // The cross-promotion server; nullopt: $KD_PROMO_SERVER as the program started; "" none.
    std::optional<std::string> promoServer;
    // The app maker's switch for the grown-ups' gate; nullopt: as the host last set it (the
    // JVM's switch holds for the process).
    std::optional<bool> parentalGate;
    // The languages asked for, best first; none: the game's own default.
    std::vector<std::string> languages;
    // The library's load hook ran when the library was loaded (a JVM's System.loadLibrary).
    bool libraryLoaded = false;
};

class HostBoot {
  public:
    HostBoot();
    ~HostBoot();
    HostBoot(const HostBoot&) = delete;
    HostBoot& operator=(const HostBoot&) = delete;

    // The folders and the promotion server from the request and the environment, checked: ""
    // when a game may start on them, else why not, which the host says its own way (an exit
    // code, a Java exception, the page's message). Without its fonts every label would be
    // blank and the grown-ups' gate could not be passed, so such an assets folder is refused;
    // what lets the game run all the same (no pictures, a promotion server that is not http
    // or https, which is then not used) is in warnings().
    std::string configure(const BootRequest& request);
    const HostConfig& config() const { return config_; }
    const std::vector<std::string>& warnings() const { return warnings_; }

    // The engine over the host's services (made from config()) at the window's size in points
    // (0 x 0 until the renderer's init gives one), then the library's load hook, the gate's
    // switch and the language.
    engine::Engine& start(engine::Services services, engine::Size window);
    engine::Engine* engine() const { return engine_.get(); }
    // The renderer's native-init with the view's size: see firstInit. Nothing before start().
    void init(int width, int height, float pixelsPerPoint = 1);
    // The game ends: the engine and its services go.
    void end();

  private:
    BootRequest request_;
    HostConfig config_;
    std::vector<std::string> warnings_;
    std::unique_ptr<engine::Engine> engine_;
};

// The renderer's native-init on the engine a host made: the texture cache learns the window its
// pictures are drawn into (`pixelsPerPoint` pixels a point each way) and the game launches. The
// first call counts; later ones (a re-created surface) change nothing.
void firstInit(engine::Engine& engine, int width, int height, float pixelsPerPoint = 1);

}  // namespace hosts
