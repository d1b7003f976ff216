#pragma once
// The cross-promotion pop-up that the application object adds to the running scene 6 s after a
// return to the foreground: a board with the promoted app's picture, name, text and two buttons
// slides up from below the window. With no app to offer (no name, or no readable picture)
// create() gives null, so nothing of it ever joins the scene.
//
// It takes no touches of its own: only its two buttons (a menu) claim touches, every other touch
// reaches the scene beneath.

#include <string>

#include "engine/services/HttpClient.h"
#include "game/support/ScreenLayer.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

namespace game {

class ShowCrossPromo : public ScreenLayer {
  public:
    ShowCrossPromo();
    static ShowCrossPromo* create() { return engine::make<ShowCrossPromo>(); }
    // False (and so create() gives null) when createScreen found nothing to show.
    bool init();
    // Builds the board; false when there is nothing to offer.
    bool createScreen();
    void animateScreenFromTop();
    // Dips, leaves through the top edge, then removeSceneFromParent.
    void animateScreentoDown();
    // Removes the pop-up from its parent, stopping its actions and timers.
    void removeSceneFromParent();
    void notNowButtonClick();
    // Hands the link to the Java side, reports the download and closes at once.
    void okButtonClick();
    void hitToServer(const std::string& url);
    void onHttpRequestCompleted(const engine::HttpResponse* response);

    // No touch handling of its own (and nothing that would keep a touch from the scene).
    void onTouch(const engine::Touch&) override {}

    // The download report for `appName` from the device keys the Java side stored: "" when no
    // promotion server is set. Every value is percent-encoded, so stored text cannot add keys, a
    // fragment or a path to the request.
    static std::string downloadReportUrl(const std::string& appName);
    // RFC 3986 unreserved characters kept, every other byte as %XX (upper-case hex).
    static std::string encodeQueryValue(const std::string& value);

    // Copies of the promoted app's keys, taken at creation.
    std::string appName;
    std::string appLink;
    std::string promoText;
    std::string picturePath;
    engine::Size winSize;

    engine::Sprite* backdrop = nullptr;
    engine::Sprite* board = nullptr;
    engine::Sprite* picture = nullptr;
    engine::Menu* menu = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* promoLabel = nullptr;
    engine::MenuItem* okButton = nullptr;
    engine::MenuItem* notNowButton = nullptr;

  private:
    // The promo picture from its file, at the size of its file and with no more pixels than the
    // board shows; null when missing or no picture. Where the codec decodes apart from the main
    // thread (the page), the sprite comes at once and its pixels a few frames later.
    engine::Sprite* loadPicture() const;
};

}  // namespace game
