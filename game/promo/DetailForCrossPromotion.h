#pragma once
// The cross-promotion feed client. Once per run the main menu asks it to request device
// information from the Java side; the Java side's call-back starts the feed download. The feed's
// games are kept in the user defaults as four "$"-joined lists, one game is drawn as the promoted
// app and its picture is saved for the pop-up.
//
// A client is never shown. Whoever waits on it keeps it alive: the selector's handler and every
// HTTP handler hold a reference, so a client lives until its last response has arrived.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/services/HttpClient.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/XmlReader.h"

namespace game {

// Cuts the stored lists apart.
class splitstring {
  public:
    // `text` cut at every "$"; empty pieces stay ("a$$b" -> a, "", b; "" -> one empty piece).
    static std::vector<std::string> androidSpliteString(const std::string& text);
};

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
    // The feed's answer; null (no response at all) is ignored. A feed of over a megabyte is read
    // in the background; its lists are then made, stored a list a frame, and drawn from.
    void onHttpRequestCompleted(const engine::HttpResponse* response);
    // Reads the feed into the game list and draws the promoted app: 0 when at least one game was
    // stored, -1 when the bytes are not XML, are over the reader's limits or hold no game
    // (nothing is stored then, with one log line).
    int mainParsing(std::span<const uint8_t> bytes);

    // Draws the promoted app from the stored game list, stores it and requests its picture.
    void setNextItemtoShow();
    // The same draw from the four "$"-joined lists as given.
    void drawFrom(const std::string& joinedNames, const std::string& joinedUrls,
                  const std::string& joinedPromos, const std::string& joinedImages);
    // GET of the picture under a fresh "img<1..100>.png" name, which is also its tag.
    void downLoadImage(const std::string& pictureUrl);
    // Saves the picture's bytes, once checked, as <writable folder>/<fileName> and stores that
    // path, even when the bytes were no picture (the pop-up then finds nothing and shows
    // nothing).
    void onImageDownLoaded(const engine::HttpResponse* response, const std::string& fileName);

    // The feed's address: the promotion server's (a host setting; empty when none is set)
    // followed by the fixed request.
    static std::string feedUrl();
    // The promotion server's address as the host configured it, without a trailing '/' ("" when
    // none).
    static std::string serverAddress();

  private:
    // A feed's four "$"-joined lists.
    struct FeedLists {
        std::string names, urls, promos, images;
    };
    // The feed's games into `out`; false, with one log line, when it was not read (`error` says
    // why) or holds none.
    static bool listsOf(const std::optional<engine::XmlDocument>& doc,
                        const engine::XmlError& error, FeedLists& out);
    static void storeLists(const FeedLists& lists);
    // From the next frame on: list `next` (0 to 3) stored, a list a frame, then the draw.
    void storeInTurns(std::shared_ptr<const FeedLists> lists, int next);
    void drawFrom(const FeedLists& lists);
};

}  // namespace game
