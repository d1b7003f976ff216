#include "game/promo/ShowCrossPromo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Sprite.h"
#include "engine/services/TextureCache.h"
#include "game/promo/DetailForCrossPromotion.h"
#include "game/support/Bridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/FittedLabel.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
#include "game/support/ParentalGate.h"
#include "game/support/Utils.h"
#include "game/support/VeilAndBoard.h"

namespace game {

namespace act = engine::act;

namespace {
// The side of the picture inside the board's picture frame, in the board's units.
constexpr float kPictureFrame = 72;
// The board's words are in the game's ink (the outline colour of every picture), not black.
constexpr engine::Color3 kInk{59, 47, 74};
constexpr engine::Color3 kNameShadow{255, 255, 255};
// The name's shadow lies this share of its font size down and to the right: the words stand
// off the board's pale sky header like the game's stickers.
constexpr float kShadowShare = 0.08f;

// A copy of `label` drawn just behind it, down and to the right.
void addShadow(engine::Label* label, engine::Color3 color) {
    const engine::TextStyle& style = label->style();
    engine::Label* shadow =
        engine::Label::create(*engine::currentContext(), label->text(), style.font, style.size,
                              {style.boxWidth, style.boxHeight}, style.align, style.valign);
    if (!shadow) return;
    const engine::Size c = label->contentSize();
    const float offset = kShadowShare * style.size;
    shadow->setPosition(0.5f * c.width + offset, 0.5f * c.height - offset);
    shadow->setColor(color);
    label->addChild(shadow, -1);
}
}  // namespace

ShowCrossPromo::ShowCrossPromo() : ScreenLayer("ShowCrossPromo") {
    fields_.declare({value("appName", appName), value("appLink", appLink),
                     value("promoText", promoText), value("picturePath", picturePath),
                     value("winSize", winSize), node("backdrop", backdrop), node("board", board),
                     node("picture", picture), node("menu", menu), node("nameLabel", nameLabel),
                     node("promoLabel", promoLabel), node("okButton", okButton),
                     node("notNowButton", notNowButton)});
}

bool ShowCrossPromo::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    engine::log("SHow Cros promotion");
    winSize = engine::windowSize();
    return createScreen();
}

bool ShowCrossPromo::createScreen() {
    engine::log("SHow Cros promotion 2");
    engine::UserDefaults& store = engine::defaults();
    appName = store.getString(keys::kAppToShowName);
    if (appName.size() <= 3) {
        engine::log("cross-promotion: no app to offer yet");
        return false;
    }
    appLink = store.getString(keys::kAppToShowUrl);
    promoText = store.getString(keys::kAppToShowPromo);
    picturePath = store.getString(keys::kAppToShowImageBuffer);

    const float W = winSize.width;

    // On phones narrower than 9:16 the adapted board is wider than the window.
    const VeilAndBoard shown = addVeilAndBoard(*this, "cp_popup_bg.png", BoardFit::Width);
    fields_.put(backdrop, shown.veil);
    fields_.put(board, shown.board);
    // Starts below the bottom edge and slides up.
    board->setPosition(0.5f * W, -0.6f * board->boundingBox().size.height);

    if (!fields_.put(picture, loadPicture())) {
        // The picture is still on its way or never came: offer nothing. The layer is released
        // with what was built so far; none of it ever joined the scene.
        engine::log("cross-promotion: no picture for '%s' at '%s'; nothing offered",
                    appName.c_str(), picturePath.c_str());
        return false;
    }
    const engine::Size b = board->contentSize();
    picture->setPosition(0.1f * b.width, 0.82f * b.height);
    // Pictures are made for a third of their size; a larger one is fitted to its frame.
    const engine::Size p = picture->contentSize();
    const float largest = std::max(p.width, p.height);
    const float fitted = largest > 0 ? kPictureFrame / largest : 0.3f;
    picture->setScale(picture->scale() * std::min(0.3f, fitted));
    board->addChild(picture);

    // The board is adapted to the window already: the texts take their design-size fonts in
    // its units, readable and fitted to their boxes.
    const float boardScale = board->scale();
    if (fields_.put(nameLabel, fittedLabel(appName, "bold", Utils::getWidthAtDesign(25),
                                           {0.6f * b.width, 0.3f * b.height}, boardScale))) {
        nameLabel->setAnchor({0, 1});
        nameLabel->setColor(kInk);
        nameLabel->setPosition(0.22f * b.width, 0.91f * b.height);
        addShadow(nameLabel, kNameShadow);
        board->addChild(nameLabel);
    }

    if (fields_.put(promoLabel, fittedLabel(promoText, "", Utils::getWidthAtDesign(20),
                                            {0.7f * b.width, 0.2f * b.height}, boardScale))) {
        promoLabel->setAnchor({0, 1});
        promoLabel->setColor(kInk);
        promoLabel->setPosition(0.2f * b.width, 0.63f * b.height);
        board->addChild(promoLabel);
    }

    // The store link leaves the game: with the app maker's gate on, a grown-up answers first.
    fields_.put(okButton, newItem("cp_ok_button.png", "cp_ok_button_hover.png", [this] {
                    ParentalGate::guard(this, [this] { okButtonClick(); });
                }));
    okButton->setPosition(0.75f * b.width, 0.2f * b.height);
    fields_.put(notNowButton, newItem("cp_notnow_button.png", "cp_notnow_button_hover.png",
                                      [this] { notNowButtonClick(); }));
    notNowButton->setPosition(0.25f * b.width, okButton->position().y);
    // A board drawn small on a small phone keeps buttons a finger can hit.
    Utils::growToFinger(okButton, boardScale);
    Utils::growToFinger(notNowButton, boardScale);
    fields_.put(menu, engine::Menu::create({okButton, notNowButton}));
    menu->setPosition(0, 0);
    board->addChild(menu, INT_MAX);

    animateScreenFromTop();

    // The next pop-up offers the next draw; this one keeps the copies taken above.
    DetailForCrossPromotion::create()->setNextItemtoShow();
    return true;
}

namespace {

// What the board shows of the picture, in the window's points: the frame the layout below fits
// it to, at the board's scale.
std::pair<int, int> shownSize(std::pair<int, int> size, float boardScale) {
    const float largest = static_cast<float>(std::max(size.first, size.second));
    const float scale = std::min(0.3f, kPictureFrame / largest) * boardScale;
    return {static_cast<int>(std::ceil(size.first * scale)),
            static_cast<int>(std::ceil(size.second * scale))};
}

// The pixels made for a picture sprite of `size` (its file's): the sprite keeps that size, so
// the layout and its scale are the picture's own whatever the pixels' size.
void showPixels(engine::Sprite& sprite, engine::Image& image, std::pair<int, int> size) {
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    if (!sprite.texture()->replacePixels(image)) return;
    sprite.setTextureRect(engine::Rect(0, 0, w, h));
    sprite.setContentSize(
        engine::Size(static_cast<float>(size.first), static_cast<float>(size.second)));
}

}  // namespace

engine::Sprite* ShowCrossPromo::loadPicture() const {
    if (picturePath.empty()) return nullptr;
    // Decoded now and not through the cache by name: the file is overwritten by later
    // downloads of the same number, and a file that is no picture must give no sprite. Its
    // pixels are made no larger than the board shows them.
    const std::optional<std::pair<int, int>> size = engine::images().readSize(picturePath);
    const auto [boxWidth, boxHeight] =
        size ? shownSize(*size, board->scale()) : std::pair<int, int>{1, 1};
    struct Answer {
        bool came = false;
        std::optional<engine::Image> image;
        engine::Ref<engine::Sprite> sprite;  // the sprite waiting for its pixels
    };
    auto answer = std::make_shared<Answer>();
    engine::images().loadFitted(
        picturePath, boxWidth, boxHeight,
        [answer, size, path = picturePath](std::optional<engine::Image> image) {
            answer->came = true;
            if (!answer->sprite) {
                answer->image = std::move(image);
                return;
            }
            // A decoder apart from the main thread answered frames later: the board is up with
            // the picture's place kept, and now its pixels come (or, for a file spoiled since
            // it was checked, never do).
            if (image && !image->empty())
                showPixels(*answer->sprite, *image, *size);
            else
                engine::log("cross-promotion: the picture at '%s' did not decode", path.c_str());
        });
    if (!size || (answer->came && (!answer->image || answer->image->empty()))) return nullptr;
    engine::Image first;
    if (answer->came) {
        first = std::move(*answer->image);
    } else {
        first.width = first.height = 1;
        first.rgba.assign(4, 0);  // nothing shows until the pixels come
    }
    auto texture = engine::textures().makeTexture(picturePath, std::move(first));
    engine::Sprite* sprite = texture ? engine::Sprite::create(texture) : nullptr;
    if (!sprite) return nullptr;
    sprite->setName("picture");
    sprite->setContentSize(
        engine::Size(static_cast<float>(size->first), static_cast<float>(size->second)));
    if (!answer->came) answer->sprite = sprite;
    return sprite;
}

void ShowCrossPromo::animateScreenFromTop() {
    const float x = board->position().x;
    board->run(act::sequence(act::moveTo(0.6, {x, 0.52f * winSize.height}),
                             act::moveTo(0.07, {x, 0.5f * winSize.height})));
}

void ShowCrossPromo::animateScreentoDown() {
    const float x = board->position().x;
    const float out = winSize.height + 0.6f * board->boundingBox().size.height;
    board->run(act::sequence(act::moveTo(0.07, {x, 0.48f * winSize.height}),
                             act::moveTo(0.6, {x, out}),
                             act::call([this] { removeSceneFromParent(); })));
}

void ShowCrossPromo::removeSceneFromParent() {
    removeFromParent();
}

void ShowCrossPromo::notNowButtonClick() {
    animateScreentoDown();
}

void ShowCrossPromo::okButtonClick() {
    const std::string report = downloadReportUrl(appName);
    bridge::sendOne(msg::kOpenCrossPromoteApp, msg::kAppUrl, appLink);
    hitToServer(report);
    removeSceneFromParent();
}

void ShowCrossPromo::hitToServer(const std::string& url) {
    if (url.empty()) {
        engine::log("no promotion server is set; the download is not reported");
        return;
    }
    // The layer is gone by the time the answer comes; the handler keeps it until then.
    engine::Ref<ShowCrossPromo> self(this);
    engine::http().get(url, "", [self](const engine::HttpResponse& response) {
        self->onHttpRequestCompleted(&response);
    });
}

void ShowCrossPromo::onHttpRequestCompleted(const engine::HttpResponse* response) {
    if (!response) return;
    engine::log("response code: %d", response->statusCode);
    if (!response->succeeded) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->error.c_str());
    }
}

std::string ShowCrossPromo::encodeQueryValue(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string ShowCrossPromo::downloadReportUrl(const std::string& name) {
    const std::string server = DetailForCrossPromotion::serverAddress();
    if (server.empty()) return {};
    engine::UserDefaults& store = engine::defaults();
    auto stored = [&store](const char* key) { return encodeQueryValue(store.getString(key)); };
    return server + "/download.php?user_id=" + stored(keys::kUuid) +
           "&device_name=" + stored(keys::kDeviceName) +
           "&os_version=" + stored(keys::kVersionName) + "&downloaded=" + encodeQueryValue(name) +
           "&current_date=" + stored(keys::kCurrentDate) +
           "&bundle_id=" + stored(keys::kPackageName) + "&platform=IOS&brand_id=VX";
}

}  // namespace game
