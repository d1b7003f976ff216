#include "game/promo/DetailForCrossPromotion.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
// What a feed may hold: as many bytes as the HTTP client takes, and nodes and nesting for
// thousands of games (each is nine nodes, five deep) but not for the millions of empty elements
// a hostile server can pack into those bytes.
const engine::XmlLimits kFeedLimits{size_t{8} << 20, 100000, 64};
// A larger feed is read in the background (its reading and the lists' storing would together
// hold up a frame past 50 ms); a smaller one within its frame, as it always was.
constexpr size_t kReadInFrameBytes = size_t{1} << 20;

// Entry i of a "$"-joined list as splitting it gives it, or "" when a "$" inside some value left
// that list shorter; found without splitting the rest (a feed's lists run to megabytes).
std::string entryOf(const std::string& joined, size_t i, const char* key) {
    size_t start = 0;
    for (size_t k = 0; k < i; ++k) {
        const size_t at = joined.find('$', start);
        if (at == std::string::npos) {
            engine::log("promotion list '%s' has %zu entries, no entry %zu; stored empty", key,
                        k + 1, i);
            return {};
        }
        start = at + 1;
    }
    const size_t end = joined.find('$', start);
    return joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
// Appends an element's text as valid UTF-8; *repaired counts the fields that were not.
void appendFeedText(std::string& out, const engine::XmlNode& element, int* repaired) {
    const std::string_view text = element.text();
    if (engine::isValidUtf8(text)) {
        out += text;
        return;
    }
    ++*repaired;
    out += engine::validUtf8(text);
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
    engine::Context* context = engine::currentContext();
    std::string address = context ? context->services().promoServer : std::string();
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
    engine::XmlReader* reader = engine::xmlReader();
    if (response->body.size() <= kReadInFrameBytes || !reader) {
        mainParsing(response->body);
        return;
    }
    // Read while the frames go on; then the lists are made, stored one a frame, and drawn from.
    engine::Ref<DetailForCrossPromotion> self(this);
    reader->readLater(
        response->body, kFeedLimits,
        [self](std::optional<engine::XmlDocument> doc, const engine::XmlError& error) {
            auto lists = std::make_shared<FeedLists>();
            if (!listsOf(doc, error, *lists)) return;
            self->storeInTurns(lists, 0);
        });
}

int DetailForCrossPromotion::mainParsing(std::span<const uint8_t> bytes) {
    const engine::XmlReader* reader = engine::xmlReader();
    if (!reader) {
        engine::log("promotion feed cannot be read: no XML reader; the stored list stays");
        return -1;
    }
    engine::XmlError error;
    const std::optional<engine::XmlDocument> doc = reader->read(bytes, kFeedLimits, &error);
    FeedLists lists;
    if (!listsOf(doc, error, lists)) return -1;
    storeLists(lists);
    // Drawn from the lists just stored, as they read back: a large feed is not read back out of
    // the store in the same frame.
    drawFrom(lists);
    return 0;
}

bool DetailForCrossPromotion::listsOf(const std::optional<engine::XmlDocument>& doc,
                                      const engine::XmlError& error, FeedLists& out) {
    if (!doc) {
        if (error.overLimit)
            engine::log("promotion feed is over the reader's limits (%s); the stored list stays",
                        error.description.c_str());
        else if (error.offset)
            engine::log("promotion feed is not XML (%s at offset %td); the stored list stays",
                        error.description.c_str(), *error.offset);
        else
            engine::log("promotion feed is not XML (%s); the stored list stays",
                        error.description.c_str());
        return false;
    }
    // <xml> holds one container (whatever its name) whose <game> children are the games.
    const engine::XmlNode container = doc->root().child("xml").firstChild();
    int count = 0;
    int repaired = 0;
    for (engine::XmlNode g = container.child("game"); g; g = g.nextSibling("game")) {
        if (count > 0) {
            out.names += '$';
            out.urls += '$';
            out.promos += '$';
            out.images += '$';
        }
        // The feed's bytes are not checked by the XML reader: every field is made valid UTF-8
        // before it reaches the store, the labels, the trace or the Java side.
        appendFeedText(out.names, g.child("name"), &repaired);
        appendFeedText(out.urls, g.child("url"), &repaired);
        appendFeedText(out.promos, g.child("promotext"), &repaired);
        appendFeedText(out.images, g.child("image"), &repaired);
        ++count;
    }
    if (repaired > 0)
        engine::log("promotion feed: %d text field(s) were not valid UTF-8; bad bytes replaced",
                    repaired);
    if (count == 0) {
        engine::log("promotion feed holds no game; the stored list stays");
        return false;
    }
    std::printf("TotalApp    %d\n", count);
    std::fflush(stdout);
    return true;
}

void DetailForCrossPromotion::storeInTurns(std::shared_ptr<const FeedLists> lists, int next) {
    engine::Ref<DetailForCrossPromotion> self(this);
    engine::currentContext()->runNextFrame([self, lists, next] {
        if (next == 4) {
            self->drawFrom(*lists);
            return;
        }
        const std::string* values[] = {&lists->names, &lists->urls, &lists->promos, &lists->images};
        const char* names[] = {keys::kCpAppName, keys::kCpAppUrl, keys::kCpAppPromo,
                               keys::kCpAppImageUrl};
        engine::defaults().setString(names[next], *values[next]);
        self->storeInTurns(lists, next + 1);
    });
}

void DetailForCrossPromotion::storeLists(const FeedLists& lists) {
    engine::UserDefaults& store = engine::defaults();
    store.setString(keys::kCpAppName, lists.names);
    store.setString(keys::kCpAppUrl, lists.urls);
    store.setString(keys::kCpAppPromo, lists.promos);
    store.setString(keys::kCpAppImageUrl, lists.images);
}

void DetailForCrossPromotion::drawFrom(const FeedLists& lists) {
    drawFrom(lists.names, lists.urls, lists.promos, lists.images);
}

void DetailForCrossPromotion::setNextItemtoShow() {
    engine::UserDefaults& store = engine::defaults();
    drawFrom(store.getString(keys::kCpAppName), store.getString(keys::kCpAppUrl),
             store.getString(keys::kCpAppPromo), store.getString(keys::kCpAppImageUrl));
}

void DetailForCrossPromotion::drawFrom(const std::string& joinedNames,
                                       const std::string& joinedUrls,
                                       const std::string& joinedPromos,
                                       const std::string& joinedImages) {
    engine::UserDefaults& store = engine::defaults();
    if (joinedNames.size() <= 4) return;
    const std::vector<std::string> names = splitstring::androidSpliteString(joinedNames);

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

    const std::string pictureUrl = entryOf(joinedImages, index, keys::kCpAppImageUrl);
    store.setString(keys::kAppToShowName, names[index]);
    store.setString(keys::kAppToShowUrl, entryOf(joinedUrls, index, keys::kCpAppUrl));
    store.setString(keys::kAppToShowPromo, entryOf(joinedPromos, index, keys::kCpAppPromo));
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
