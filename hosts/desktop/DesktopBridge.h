#pragma once
// The desktop host's stand-in for the app's Java side: prints every message, answers the
// device-information request by writing the device keys into the store and calling the
// selector back, and opens accepted store links in the browser.

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/JavaBridge.h"
#include "engine/services/UserDefaults.h"

namespace desktop {

class DesktopBridge final : public engine::JavaSide {
  public:
    // Runs a program from an argument vector (never through a shell); false if it could not.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    struct Options {
        std::string packageName = "org.kidsdoctor.desktop";
        FILE* out = stdout;
        Launcher launcher;  // default: posix_spawnp, children reaped as they end
    };

    // `store` must outlive the bridge (the engine releases the bridge first).
    DesktopBridge(engine::UserDefaults& store, Options options);
    explicit DesktopBridge(engine::UserDefaults& store) : DesktopBridge(store, Options{}) {}
    ~DesktopBridge() override;

    // Waits for the programs the default launcher started (tests; a host's exit).
    void waitForChildren();

    // Whether a link may be handed to the browser: http(s), no spaces or control characters.
    static bool isOpenableLink(const std::string& url);

    // Prints the message; answers the device-information request and opens accepted links.
    void receive(const std::string& message, const engine::BridgeParams& params,
                 engine::JavaBridge& bridge) override;

  private:
    void answerDeviceInformation(engine::JavaBridge& bridge);
    bool spawn(const std::vector<std::string>& argv);
    void reapChildren();

    engine::UserDefaults& store_;
    Options options_;
    std::vector<pid_t> children_;
};

}  // namespace desktop
