#include "game/promo/DetailForCrossPromotion.h"

#include <cstdlib>

#include "engine/scene/Engine.h"
#include "engine/services/Log.h"
#include "game/app/Bridge.h"
#include "game/app/BridgeMessages.h"
#include "game/app/Keys.h"

namespace game {

using engine::Engine;

namespace {
// The fixed query of the feed request; nothing of the device is filled in.
constexpr char kFeedQuery[] =
    "/cpp.php?user_id=6B29FC40-CA47-1067-B31D-00DD010662DA&device_name=iPad&os_version=6.0"
    "&ratina=YES&current_date=2014/09/26&session_length=%28null%29"
    "&bundle_id=com.kidsdoctor.dentist&platform=Android&brand_id=WVX";
constexpr char kFeedTag[] = "GET test1";
}  // namespace

std::string DetailForCrossPromotion::serverAddress() {
    // The host sets where the promotion server is; the game writes no host of its own.
    const char* server = std::getenv("KD_PROMO_SERVER");
    return server ? std::string(server) : std::string();
}

std::string DetailForCrossPromotion::feedUrl() {
    const std::string server = serverAddress();
    if (server.empty()) return {};
    return server + kFeedQuery;
}

void DetailForCrossPromotion::callForInformation(engine::Node* layer) {
    Engine* e = Engine::current();
    if (!e->defaults().getBool(keys::kShouldDownloadXML)) return;
    e->defaults().setBool(keys::kShouldDownloadXML, false);
    // The selector keeps this client alive for the rest of the run.
    engine::Ref<DetailForCrossPromotion> self(this);
    e->bridge().registerSelector(msg::kSelectorGroup, msg::kSelectorDeviceInfo, layer,
                                 [self](engine::Node* target, const engine::BridgeParams& data) {
                                     self->getInformationOfDevice(target, data);
                                 });
    bridge::sendNone(msg::kGetInformationOfDevice);
}

void DetailForCrossPromotion::getInformationOfDevice(engine::Node* /*sender*/,
                                                     const engine::BridgeParams& /*data*/) {
    engine::log("Called from native environment");
    downloadFile(feedUrl());
}

void DetailForCrossPromotion::downloadFile(const std::string& url) {
    if (url.empty()) {
        engine::log("no promotion server is set; the feed is not fetched");
        return;
    }
    engine::Ref<DetailForCrossPromotion> self(this);
    Engine::current()->http().get(url, kFeedTag, [self](const engine::HttpResponse& response) {
        self->onHttpRequestCompleted(response);
    });
}

void DetailForCrossPromotion::onHttpRequestCompleted(const engine::HttpResponse& response) {
    engine::log("response code: %d", response.statusCode);
    if (!response.succeeded) {
        engine::log("response failed");
        engine::log("error buffer: %s", response.error.c_str());
        return;
    }
    // Reading the feed into the game list comes with the feed client's own work.
    engine::log("promotion feed received (%zu bytes); feed reading is not built yet",
                response.body.size());
}

}  // namespace game
