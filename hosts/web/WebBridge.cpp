#include "hosts/web/WebBridge.h"

#include <emscripten.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/WebAddress.h"
#include "engine/scene/SelectorBridge.h"
#include "game/support/BridgeMessages.h"

// The page's bridge object gets the message, its parameters as JSON (null for none) and the
// link it may open ("" for none).
// clang-format off
EM_JS(void, kd_page_bridge, (const char* name, const char* params, const char* link), {
    var bridge = window.kidsDoctorBridge;
    if (!bridge || typeof bridge.receive !== 'function') return;
    try {
        bridge.receive(UTF8ToString(name), JSON.parse(UTF8ToString(params)), UTF8ToString(link));
    } catch (e) {
        console.warn('kids-doctor: the bridge object failed on ' + UTF8ToString(name) + ': ' + e);
    }
});
// clang-format on

namespace web {

namespace msg = game::msg;

void WebBridge::receive(const std::string& message, const engine::BridgeParams& params,
                        engine::JavaBridge& /*bridge*/) {
    std::string link;
    if (message == msg::kOpenCrossPromoteApp) {
        if (params) {
            auto found = params->find(msg::kAppUrl);
            if (found != params->end()) link = found->second;
        }
        if (!engine::isOpenableLink(link)) {
            engine::log("bridge: not opening \"%s\": only http and https links are opened",
                        link.c_str());
            link.clear();
        }
    }
    // The page answers the device-information request itself, later, through the store and
    // the selector call (WebHost's exports), as a Java side would from its own thread.
    kd_page_bridge(message.c_str(), engine::jsonLine(engine::bridgeParamsJson(params)).c_str(),
                   link.c_str());
}

}  // namespace web
