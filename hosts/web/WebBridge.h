#pragma once
// The web page's stand-in for the app's Java side: every message of the game goes to the page's
// bridge object (window.kidsDoctorBridge, page/page.js), which logs it to the console as
// "bridge: NAME {params}", answers "getInformationOfDevice" with the device keys and the
// selector call, and opens a link in a new tab where the Java side would open a store page.
// Like the desktop's stand-in it speaks the game's message names; which links may be opened
// is decided here, by the rule every host shares.

#include "engine/services/JavaBridge.h"

namespace web {

class WebBridge final : public engine::JavaSide {
  public:
    void receive(const std::string& message, const engine::BridgeParams& params,
                 engine::JavaBridge& bridge) override;
};

}  // namespace web
