#pragma once
// The cross-promotion feed client. Once per run the main menu asks it to request device
// information from the Java side; the Java side's call-back starts the feed download.

#include <string>

#include "engine/scene/Node.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaBridge.h"

namespace game {

class DetailForCrossPromotion : public engine::Node {
  public:
    static DetailForCrossPromotion* create() { return engine::make<DetailForCrossPromotion>(); }
    const char* typeName() const override { return "DetailForCrossPromotion"; }

    // Only while "shouldDownloadXML" is true: clears it, registers the device-information
    // selector with the layer as target, and asks the Java side for device information.
    void callForInformation(engine::Node* layer);
    // The Java side's call-back: starts the feed download.
    void getInformationOfDevice(engine::Node* sender, const engine::BridgeParams& data);
    // GET of the feed, tag "GET test1".
    void downloadFile(const std::string& url);
    void onHttpRequestCompleted(const engine::HttpResponse& response);

    // The feed's address: the promotion server's (a host setting; empty when none is set)
    // followed by the fixed request.
    static std::string feedUrl();
    // The promotion server's address as the host configured it ("" when none).
    static std::string serverAddress();
};

}  // namespace game
