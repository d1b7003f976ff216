#include "game/promo/DetailForCrossPromotion.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/ServiceAccess.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
#include "game/support/helping.h"

namespace game {

namespace {
// The fixed query of the feed request; nothing of the device is filled in.
constexpr char kFeedQuery[] =
    "/cpp.php?user_id=6B29FC40-CA47-1067-B31D-00DD010662DA&device_name=iPad&os_version=6.0"
    "&ratina=YES&current_date=2014/09/26&session_length=%28null%29"
    "&bundle_id=com.kidsdoctor.dentist&platform=Android&brand_id=WVX";
constexpr char kFeedTag[] = "GET test1";
constexpr char kPictureName[] = "img%d.png";

// Entry i of a list, or "" when a "$" inside some value left that list shorter.
std::string entryOf(const std::vector<std::string>& list, size_t i, const char* key) {
    if (i < list.size()) return list[i];
    engine::log("promotion list '%s' has %zu entries, no entry %zu; stored empty", key, list.size(),
                i);
    return {};
}
// An element's text as valid UTF-8; *repaired counts the fields that were not.
std::string feedText(const engine::XmlNode& element, int* repaired) {
    const std::string_view text = element.text();
    if (engine::isValidUtf8(text)) return std::string(text);
    ++*repaired;
    return engine::validUtf8(text);
}
}  // namespace

std::vector<std::string> splitstring::androidSpliteString(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find('$', start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string DetailForCrossPromotion::serverAddress() {
    // The host sets where the promotion server is; the game writes no host of its own.
    const engine::Services* services = engine::currentServices();
    std::string address = services ? services->promoServer : std::string();
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

std::string DetailForCrossPromotion::feedUrl() {
    const std::string server = serverAddress();
    if (server.empty()) return {};
    return server + kFeedQuery;
}

void DetailForCrossPromotion::callForInformation(engine::Node* layer) {
    if (!engine::defaults().getBool(keys::kShouldDownloadXML)) return;
    engine::defaults().setBool(keys::kShouldDownloadXML, false);
    // The selector keeps this client alive for the rest of the run. The bridge keeps the layer,
    // its target, alive too, but delivers only while the layer is in the running scene: a call
    // after the menu has gone is dropped.
    engine::Ref<DetailForCrossPromotion> self(this);
    engine::bridge().registerSelector(
        msg::kSelectorGroup, msg::kSelectorDeviceInfo, layer,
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
    engine::http().get(url, kFeedTag, [self](const engine::HttpResponse& response) {
        self->onHttpRequestCompleted(&response);
    });
}

void DetailForCrossPromotion::onHttpRequestCompleted(const engine::HttpResponse* response) {
    if (!response) return;
    engine::log("response code: %d", response->statusCode);
    if (!response->succeeded) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->error.c_str());
        return;
    }
    mainParsing(response->body);
}

int DetailForCrossPromotion::mainParsing(std::span<const uint8_t> bytes) {
    const engine::XmlReader* reader = engine::xmlReader();
    if (!reader) {
        engine::log("promotion feed cannot be read: no XML reader; the stored list stays");
        return -1;
    }
    engine::XmlError error;
    const std::optional<engine::XmlDocument> doc = reader->read(bytes, &error);
    if (!doc) {
        if (error.offset)
            engine::log("promotion feed is not XML (%s at offset %td); the stored list stays",
                        error.description.c_str(), *error.offset);
        else
            engine::log("promotion feed is not XML (%s); the stored list stays",
                        error.description.c_str());
        return -1;
    }
    // <xml> holds one container (whatever its name) whose <game> children are the games.
    const engine::XmlNode container = doc->root().child("xml").firstChild();
    std::string names, urls, promos, images;
    int count = 0;
    int repaired = 0;
    for (engine::XmlNode g = container.child("game"); g; g = g.nextSibling("game")) {
        if (count > 0) {
            names += '$';
            urls += '$';
            promos += '$';
            images += '$';
        }
        // The feed's bytes are not checked by the XML reader: every field is made valid UTF-8
        // before it reaches the store, the labels, the trace or the Java side.
        names += feedText(g.child("name"), &repaired);
        urls += feedText(g.child("url"), &repaired);
        promos += feedText(g.child("promotext"), &repaired);
        images += feedText(g.child("image"), &repaired);
        ++count;
    }
    if (repaired > 0)
        engine::log("promotion feed: %d text field(s) were not valid UTF-8; bad bytes replaced",
                    repaired);
    if (count == 0) {
        engine::log("promotion feed holds no game; the stored list stays");
        return -1;
    }
    std::printf("TotalApp    %d\n", count);
    std::fflush(stdout);
    engine::UserDefaults& store = engine::defaults();
    store.setString(keys::kCpAppName, names);
    store.setString(keys::kCpAppUrl, urls);
    store.setString(keys::kCpAppPromo, promos);
    store.setString(keys::kCpAppImageUrl, images);
    setNextItemtoShow();
    return 0;
}

void DetailForCrossPromotion::setNextItemtoShow() {
    engine::UserDefaults& store = engine::defaults();
    const std::string joinedNames = store.getString(keys::kCpAppName);
    if (joinedNames.size() <= 4) return;
    const std::vector<std::string> names = splitstring::androidSpliteString(joinedNames);
    const std::vector<std::string> urls =
        splitstring::androidSpliteString(store.getString(keys::kCpAppUrl));
    const std::vector<std::string> promos =
        splitstring::androidSpliteString(store.getString(keys::kCpAppPromo));
    const std::vector<std::string> images =
        splitstring::androidSpliteString(store.getString(keys::kCpAppImageUrl));

    std::vector<std::string> shuffled = names;
    helping::randomArray(shuffled);
    const std::string& chosen =
        shuffled[static_cast<size_t>(helping::randomInt(0, static_cast<int>(shuffled.size()) - 1))];
    // With duplicate names the first game of that name wins.
    size_t index = 0;
    while (names[index] != chosen)
        ++index;
    engine::log("Compare String Are %s    With   %s", names[index].c_str(), chosen.c_str());
    engine::log("OK %d", static_cast<int>(index));

    const std::string pictureUrl = entryOf(images, index, keys::kCpAppImageUrl);
    store.setString(keys::kAppToShowName, names[index]);
    store.setString(keys::kAppToShowUrl, entryOf(urls, index, keys::kCpAppUrl));
    store.setString(keys::kAppToShowPromo, entryOf(promos, index, keys::kCpAppPromo));
    store.setString(keys::kAppToShowImageUrl, pictureUrl);
    store.flush();
    downLoadImage(pictureUrl);
}

void DetailForCrossPromotion::downLoadImage(const std::string& pictureUrl) {
    engine::log("image Name %s", pictureUrl.c_str());
    // Our own name, never one from the feed: the file lands in the writable folder only.
    const std::string fileName = withNumber(kPictureName, helping::randomInt(1, 100));
    // The HTTP client takes http(s) URLs only; anything else fails at once and is logged below.
    engine::Ref<DetailForCrossPromotion> self(this);
    engine::http().get(pictureUrl, fileName,
                       [self, fileName](const engine::HttpResponse& response) {
                           self->onImageDownLoaded(&response, fileName);
                       });
}

void DetailForCrossPromotion::onImageDownLoaded(const engine::HttpResponse* response,
                                                const std::string& fileName) {
    if (!response) {
        engine::log("No Response");
        return;
    }
    engine::log("response code: %d", response->statusCode);
    if (!response->succeeded) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->error.c_str());
        return;
    }
    const std::string path = engine::paths().writable + fileName;
    // The codec takes PNG only, checked by its signature before any decoding, and refuses what
    // is over its limits or damaged, each time with one log line of its own that says why. The
    // file is the checked bytes as they came: decoding and encoding again would only cost time
    // and memory (the pop-up decodes it, at the size it shows it).
    bool saved = false;
    if (engine::images().check(response->body) &&
        !(saved = engine::images().savePicture(response->body, path)))
        engine::log("promo picture could not be saved to %s", path.c_str());
    if (!saved) {
        // An older picture of the same name would be shown for the new app: take it away, so
        // the pop-up finds nothing and shows nothing.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    engine::defaults().setString(keys::kAppToShowImageBuffer, path);
}

}  // namespace game
