// The cross-promotion pop-up: when it appears, its board and how it slides, when it shows
// nothing (and leaves nothing), OK with its message and download report, not-now, touches that
// pass through to the scene beneath, and the copies it keeps while the keys move on.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameRouter.h"
#include "game/promo/ShowCrossPromo.h"
#include "game/scenes/Settings.h"
#include "game/support/FittedLabel.h"
#include "game/support/Utils.h"
#include "game/treatment/ScenarioScenes.h"
#include "tests/game/DeviceWindows.h"
#include "tests/game/FieldCheck.h"
#include "tests/promo/PromoHost.h"
#include "tests/support/Png.h"

namespace promotest {
namespace {

using game::ShowCrossPromo;
// The window size that the expected positions are fractions of: half the width is 384, and 0.52 H
// is 532.48.
constexpr float W = 768, H = 1024;

// A macro, so that a failure names the line of the calling test. The do-while makes it one
// statement, usable in an unbraced if. The point expression is evaluated twice and should have no
// side effects.
#define EXPECT_AT(p, ex, ey)             \
    do {                                 \
        EXPECT_NEAR((p).x, (ex), 0.05f); \
        EXPECT_NEAR((p).y, (ey), 0.05f); \
    } while (0)

// The promoted app the feed client stored, with its picture in the writable folder.
struct Offer {
    explicit Offer(bool realCodec = false, engine::Size window = {768, 1024})
        : host(realCodec, window) {
        host.launch();
        picture = host.paths().writable + "img7.png";
        testhost::writeSolidPng(picture, 200, 160, 30, 140, 220);
        store("APPP_TO_SHOW_NAME", "Happy Vet");
        store("APPP_TO_SHOW_URL", "https://store.test/app?id=vet");
        store("APPP_TO_SHOW_PROMO", "Care for puppies and kittens");
        store("APPP_TO_SHOW_IMAGE_BUFFER", picture);
        store("cp_app_name", "Happy Vet$Tooth Fairy");
        store("cp_app_url", "https://store.test/app?id=vet$https://store.test/app?id=tooth");
        store("cp_app_promo", "Care for puppies and kittens$Brush every day");
        store("cp_app_image_url", "http://i.test/vet.png$http://i.test/tooth.png");
    }
    void store(const char* key, const std::string& value) { host.defaults().values[key] = value; }
    // What callToScene does.
    ShowCrossPromo* show() {
        ShowCrossPromo* popup = ShowCrossPromo::create();
        if (popup) host.scene()->addChild(popup, INT_MAX);
        return popup;
    }
    ShowCrossPromo* onScene() {
        for (const auto& child : host.scene()->children())
            if (auto* p = dynamic_cast<ShowCrossPromo*>(child.get())) return p;
        return nullptr;
    }
    PromoHost host;
    std::string picture;
};

TEST(Popup, ComesSixSecondsAfterTheReturnAndSlidesUpToTheMiddle) {
    Offer o;
    o.host.advance(1.0);
    o.host.background();
    o.host.foreground();  // the handler runs, then one frame
    // The return handler ran one frame before the current time, so the six seconds are counted
    // from there. The test stops one frame short of them, finds nothing, and finds the pop-up a
    // single frame later.
    const double back = o.host.now() - kFrame;
    o.host.advanceTo(back + 6.0 - kFrame);
    EXPECT_EQ(o.onScene(), nullptr);
    o.host.frame();
    ShowCrossPromo* popup = o.onScene();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->zOrder(), INT_MAX);
    EXPECT_TRUE(popup->isTouchEnabled());
    EXPECT_FALSE(popup->isBackKeyEnabled());
    // The search text is part of two different log lines, one of which goes on with " 2"; a later
    // test counts that one by itself.
    EXPECT_EQ(o.host.logCount("SHow Cros promotion"), 2u);

    // Made in this frame; it starts moving in the next one, from below the window.
    engine::Node* board = popup->board;
    // The board is placed by its centre, and its bounding box includes the scale. At -0.6 of its
    // height the top edge lies 0.1 of the height below the window, so nothing shows before the
    // slide starts.
    const float start = -0.6f * board->boundingBox().size.height;
    EXPECT_AT(board->position(), 0.5f * W, start);
    EXPECT_LT(board->boundingBox().origin.y + board->boundingBox().size.height, 0.0f);
    const double made = o.host.now();
    o.host.advanceTo(made + 0.3);
    EXPECT_GT(board->position().y, start);
    EXPECT_LT(board->position().y, 0.52f * H);
    // The slide overshoots: after 0.6 seconds the board stands at 0.52 H, about 20 units above the
    // middle, and a short second move brings it back to 0.5 H. The extra frame below lets that
    // second move finish.
    o.host.advanceTo(made + 0.6);
    EXPECT_AT(board->position(), 0.5f * W, 0.52f * H);
    o.host.advanceTo(made + 0.67 + kFrame);
    EXPECT_AT(board->position(), 0.5f * W, 0.5f * H);
    EXPECT_FALSE(board->isRunningAnyAction());
    // No time-out: it waits.
    o.host.advance(30);
    EXPECT_EQ(o.onScene(), popup);
}

// The board's words are in the game's ink, the outline colour of its pictures.
constexpr engine::Color3 kInk{59, 47, 74};

TEST(Popup, PlacesPictureLabelsAndButtonsOnTheBoard) {
    Offer o;
    ShowCrossPromo* p = o.show();
    ASSERT_NE(p, nullptr);
    // Every field in the state line, every node in the scene by its field's name.
    EXPECT_EQ(gametest::fieldProblems(*p, o.host.dump()), std::vector<std::string>{});

    // The backdrop covers the window; the board is scaled for it.
    EXPECT_EQ(p->backdrop->parent(), p);
    EXPECT_EQ(p->backdrop->imageName(), "cp_transparent_bg.png");
    EXPECT_AT(p->backdrop->position(), 0.5f * W, 0.5f * H);
    EXPECT_NEAR(p->backdrop->boundingBox().size.width, W, 0.01);
    EXPECT_NEAR(p->backdrop->boundingBox().size.height, H, 0.01);
    EXPECT_EQ(p->board->parent(), p);
    EXPECT_EQ(p->board->imageName(), "cp_popup_bg.png");
    EXPECT_FLOAT_EQ(p->board->scale(), (W / 728 + H / 1024) / 2);

    const engine::Size b = p->board->contentSize();
    EXPECT_EQ(p->picture->parent(), p->board);
    EXPECT_EQ(p->picture->contentSize(), (engine::Size{200, 160}));
    EXPECT_AT(p->picture->position(), 0.1f * b.width, 0.82f * b.height);
    EXPECT_EQ(p->picture->anchor(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(p->picture->scale(), 0.3f);

    struct LabelCase {
        engine::Label* label;
        const char* text;
        const char* font;
        float size, boxW, boxH, x, y;
        engine::Color3 colour;
    };
    const LabelCase labels[] = {
        {p->nameLabel, "Happy Vet", "bold", game::Utils::getWidth(25), 0.6f, 0.3f, 0.22f, 0.91f,
         kInk},
        {p->promoLabel, "Care for puppies and kittens", "", game::Utils::getWidth(20), 0.7f, 0.2f,
         0.2f, 0.63f, kInk},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->parent(), p->board);
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->style().font, c.font);
        EXPECT_FLOAT_EQ(c.label->style().size, c.size);
        EXPECT_FLOAT_EQ(c.label->style().boxWidth, c.boxW * b.width);
        EXPECT_FLOAT_EQ(c.label->style().boxHeight, c.boxH * b.height);
        EXPECT_EQ(c.label->style().align, engine::TextAlign::Left);
        EXPECT_EQ(c.label->anchor(), engine::Vec2(0, 1));
        EXPECT_EQ(c.label->color(), c.colour);
        EXPECT_AT(c.label->position(), c.x * b.width, c.y * b.height);
    }

    EXPECT_EQ(p->menu->parent(), p->board);
    EXPECT_EQ(p->menu->zOrder(), INT_MAX);
    EXPECT_AT(p->menu->position(), 0, 0);
    EXPECT_EQ(p->okButton->parent(), p->menu);
    EXPECT_EQ(p->okButton->normalImage()->imageName(), "cp_ok_button.png");
    EXPECT_EQ(p->okButton->selectedImage()->imageName(), "cp_ok_button_hover.png");
    EXPECT_AT(p->okButton->position(), 0.75f * b.width, 0.2f * b.height);
    EXPECT_EQ(p->notNowButton->normalImage()->imageName(), "cp_notnow_button.png");
    EXPECT_EQ(p->notNowButton->selectedImage()->imageName(), "cp_notnow_button_hover.png");
    EXPECT_AT(p->notNowButton->position(), 0.25f * b.width, 0.2f * b.height);
}

// From the 2:3 small phone to 9:20 the shown board lies inside the window, at most 0.96 of
// its width, with readable words and buttons a finger can hit, inside the board; the name's
// shadow follows the name.
TEST(Popup, OnEveryWindowTheBoardFitsWithReadableWordsAndFingerSizedButtons) {
    for (const engine::Size w : gametest::kDeviceWindows) {
        SCOPED_TRACE(gametest::windowName(w));
        Offer o(false, w);
        ShowCrossPromo* p = o.show();
        ASSERT_NE(p, nullptr);
        o.host.advance(1.0);
        const engine::Rect board = gametest::worldBox(p->board);
        EXPECT_TRUE(gametest::insideWindow(board, w));
        EXPECT_LE(board.size.width, game::Utils::kBoardShare * w.width + 0.01f);
        for (const engine::Node* button : {p->okButton, p->notNowButton}) {
            const engine::Rect box = gametest::worldBox(button);
            EXPECT_GE(box.size.height, game::Utils::kFingerPx - 0.01f) << button->name();
            EXPECT_TRUE(gametest::insideRect(box, board)) << button->name();
        }
        EXPECT_FALSE(
            gametest::worldBox(p->okButton).intersects(gametest::worldBox(p->notNowButton)));
        for (const engine::Label* label : {p->nameLabel, p->promoLabel})
            EXPECT_GE(label->style().size * p->board->scale(), game::kReadablePx - 0.01f);
        ASSERT_EQ(p->nameLabel->children().size(), 1u);
        const auto* shadow = dynamic_cast<const engine::Label*>(p->nameLabel->children()[0].get());
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->text(), p->nameLabel->text());
        EXPECT_FLOAT_EQ(shadow->style().size, p->nameLabel->style().size);
        EXPECT_LT(shadow->zOrder(), 0);
    }
}

TEST(Popup, ShowsNothingAndLeavesNothingWithoutANameOfFourCharacters) {
    struct Case {
        const char* name;
        bool shown;
    };
    // The limit here is four characters of a single name, so "abcd" shows. The draw has a
    // different limit: its joined list of names needs five.
    const Case cases[] = {{"", false}, {"abc", false}, {"abcd", true}, {"Happy Vet", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Offer o;
        o.store("APPP_TO_SHOW_NAME", c.name);
        o.host.advance(0.5);
        // Counted before the attempt, so a backdrop or board left on the scene by a refused pop-up
        // would show as an extra child.
        const size_t children = o.host.scene()->children().size();
        // Through the application object, as a player sees it.
        o.host.background();
        o.host.foreground();
        o.host.advance(6.1);
        // The line appears even when nothing is shown, which proves that the timer did fire and
        // that the missing pop-up is due to its name.
        EXPECT_EQ(o.host.logCount("SHow Cros promotion 2"), 1u);
        EXPECT_EQ(o.onScene() != nullptr, c.shown);
        EXPECT_EQ(o.host.scene()->children().size(), children + (c.shown ? 1 : 0));
        // Only a pop-up that shows has the next app drawn (its picture requested).
        EXPECT_EQ(o.host.requestsTo("http://i.test/").size(), c.shown ? 1u : 0u);
    }
}

// The picture keeps its file's size on the board (so its place and scale are as ever) but holds
// no more pixels than the board shows of it: each the average of those it covers.
TEST(Popup, ThePictureHoldsNoMorePixelsThanTheBoardShowsOfIt) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{1600, 1200}, Case{200, 160}, Case{40, 30}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Offer o(true);
        // Left half red, right half blue, both half-transparent.
        std::vector<uint8_t> rgba;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (uint8_t v : {x < c.width / 2 ? uint8_t{220} : uint8_t{10}, uint8_t{40},
                                  x < c.width / 2 ? uint8_t{10} : uint8_t{230}, uint8_t{128}})
                    rgba.push_back(v);
        ASSERT_TRUE(testhost::writePng(o.picture, c.width, c.height, rgba));
        ShowCrossPromo* p = o.show();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->picture->contentSize(),
                  engine::Size(static_cast<float>(c.width), static_cast<float>(c.height)));
        // Fitted to the 72 units of the board's picture frame, never above 0.3.
        const float scale = std::min(0.3f, 72.0f / static_cast<float>(std::max(c.width, c.height)));
        EXPECT_FLOAT_EQ(p->picture->scale(), scale);
        const float shown = static_cast<float>(c.width) * scale * p->board->scale();
        const auto& texture = p->picture->texture();
        ASSERT_TRUE(texture);
        EXPECT_LE(texture->width(), static_cast<int>(std::ceil(shown)));
        EXPECT_GE(texture->width(), static_cast<int>(shown) - 1);
        const engine::Image* pixels = texture->pixels();
        ASSERT_NE(pixels, nullptr);
        const uint8_t* left = pixels->pixel(0, pixels->height / 2);
        const uint8_t* right = pixels->pixel(pixels->width - 1, pixels->height / 2);
        EXPECT_EQ(std::vector<int>(left, left + 4), (std::vector<int>{220, 40, 10, 128}));
        EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{10, 40, 230, 128}));
    }
}

TEST(Popup, AMissingOrUnreadablePictureShowsNothingAndLeavesNothing) {
    struct Case {
        const char* what;
        int kind;
    };
    const Case cases[] = {{"no file there", 0}, {"a text file", 1}, {"a PNG cut short", 2},
                          {"an empty path", 3}, {"a folder", 4},    {"a real picture", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text file and the cut PNG can be told from a picture only if their bytes are really
        // decoded, hence the argument.
        Offer o(true);
        // A different number from the img7.png that the offer has already written, so that the
        // first case finds no file at all.
        const std::string path = o.host.paths().writable + "img9.png";
        switch (c.kind) {
            case 0:
                break;
            case 1:
                std::ofstream(path) << "<html>404</html>";
                break;
            case 2: {
                std::vector<uint8_t> png = gradientPng(40, 40);
                // The signature and the header chunk take 33 bytes. At 60 the size is still
                // readable and the picture data breaks off, so looking at the header alone would
                // not reveal the damage.
                png.resize(60);
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(png.data()),
                           static_cast<std::streamsize>(png.size()));
                break;
            }
            case 3:
                break;
            case 4:
                std::filesystem::create_directory(path);
                break;
            case 5:
                testhost::writeSolidPng(path, 64, 64);
                break;
        }
        o.store("APPP_TO_SHOW_IMAGE_BUFFER", c.kind == 3 ? "" : path);
        const size_t children = o.host.scene()->children().size();
        ShowCrossPromo* popup = o.show();
        o.host.advance(1.0);
        const bool shown = c.kind == 5;
        EXPECT_EQ(popup != nullptr, shown);
        EXPECT_EQ(o.host.scene()->children().size(), children + (shown ? 1 : 0));
        EXPECT_EQ(o.host.find("backdrop") != nullptr, shown);
        EXPECT_EQ(o.host.find("board") != nullptr, shown);
        // No new draw when nothing was shown: the keys still name the same app.
        EXPECT_EQ(o.host.requestsTo("http://i.test/").size(), shown ? 1u : 0u);
        // A draw after a refusal would replace the app before a player had seen it.
        if (!shown) {
            EXPECT_EQ(o.host.str("APPP_TO_SHOW_NAME"), "Happy Vet");
        }
    }
}

TEST(Popup, OkOpensTheLinkReportsTheDownloadAndClosesAtOnce) {
    Offer o;
    o.store("UUID", "0F1E2D3C-AAAA");
    o.store("DEVICE_NAME", "Pixel 7");
    o.store("VERSION_NAME", "14");
    o.store("CURRENT_DATE", "2024/05/01");
    o.store("PACKAGE_NAME", "com.kidsdoctor.game");
    ASSERT_NE(o.show(), nullptr);
    // Lets the slide of about two thirds of a second finish, so the button is at rest when it is
    // tapped.
    o.host.advance(1.0);
    // Showing the pop-up has already requested the next app's picture. The report is measured
    // against this count, which is also its own index in the request list when it is answered
    // further down.
    const size_t requests = o.host.http().requests.size();
    ASSERT_TRUE(o.host.tapNode("okButton"));
    EXPECT_EQ(o.onScene(), nullptr);
    EXPECT_EQ(o.host.find("board"), nullptr);

    const auto* open = o.host.bridge().last("openCrossPromoteApp");
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(open->params.has_value());
    EXPECT_EQ(*open->params,
              (std::map<std::string, std::string>{{"appURL", "https://store.test/app?id=vet"}}));
    ASSERT_EQ(o.host.http().requests.size(), requests + 1);
    const auto& report = o.host.http().requests.back();
    // The report names "Happy Vet" although the keys may by now hold the next app: the pop-up uses
    // the name it copied when it was made.
    EXPECT_EQ(report.url,
              "http://promo.test:8080/download.php?user_id=0F1E2D3C-AAAA&device_name=Pixel%207"
              "&os_version=14&downloaded=Happy%20Vet&current_date=2024%2F05%2F01"
              "&bundle_id=com.kidsdoctor.game&platform=IOS&brand_id=VX");
    EXPECT_EQ(report.tag, "");

    // Its answer comes after the layer has gone and only logs.
    o.host.clearTrace();
    o.host.http().respondError(requests, "HTTP 500", 500);
    o.host.frame();
    EXPECT_EQ(o.host.logCount("response code: 500"), 1u);
    EXPECT_EQ(o.host.logCount("response failed"), 1u);
    EXPECT_EQ(o.host.logCount("error buffer: HTTP 500"), 1u);
}

TEST(DownloadReport, EncodesEveryStoredValueSoNoneCanChangeTheRequest) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> stored;  // device keys; absent ones read ""
        const char* app;
        const char* url;
    };
    // Letters, digits and - . _ ~ pass unchanged; other bytes become %XX one by one, so the two
    // bytes of an accented letter give %C3%A9. A percent sign is encoded too: "%2F" in a stored
    // value becomes "%252F" and decodes to the same text again.
    const Case cases[] = {
        {"plain values stay as they are",
         {{"UUID", "6B29FC40-CA47"},
          {"DEVICE_NAME", "SM-G960F"},
          {"VERSION_NAME", "8.0.0"},
          {"CURRENT_DATE", "2024-05-01"},
          {"PACKAGE_NAME", "com.kidsdoctor.game"}},
         "HappyVet_2~",
         "http://promo.test:8080/download.php?user_id=6B29FC40-CA47&device_name=SM-G960F"
         "&os_version=8.0.0&downloaded=HappyVet_2~&current_date=2024-05-01"
         "&bundle_id=com.kidsdoctor.game&platform=IOS&brand_id=VX"},
        {"query keys, fragments, paths and UTF-8 are encoded",
         {{"UUID", "x&platform=Android"},
          {"DEVICE_NAME", "Pixel 7 #1"},
          {"VERSION_NAME", "14/../../admin?"},
          {"CURRENT_DATE", "2024/05/01 10:00+02"},
          {"PACKAGE_NAME", "com.a%2Fb"}},
         "Dr. Kids \xC3\xA9t\xC3\xA9 & co",
         "http://promo.test:8080/download.php?user_id=x%26platform%3DAndroid"
         "&device_name=Pixel%207%20%231&os_version=14%2F..%2F..%2Fadmin%3F"
         "&downloaded=Dr.%20Kids%20%C3%A9t%C3%A9%20%26%20co"
         "&current_date=2024%2F05%2F01%2010%3A00%2B02&bundle_id=com.a%252Fb"
         "&platform=IOS&brand_id=VX"},
        {"missing device keys are empty values",
         {},
         "Happy Vet",
         "http://promo.test:8080/download.php?user_id=&device_name=&os_version="
         "&downloaded=Happy%20Vet&current_date=&bundle_id=&platform=IOS&brand_id=VX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The address is built by a static function from the stored keys and the app's name, so
        // the test needs neither a launch nor a pop-up.
        PromoHost host;
        for (const auto& [k, v] : c.stored)
            host.defaults().values[k] = v;
        EXPECT_EQ(ShowCrossPromo::downloadReportUrl(c.app), c.url);
    }
    // No promotion server set: no report to send.
    PromoHost host;
    // An empty result stands for "no report"; without this rule the request would go to a bare
    // "/download.php" with no host.
    host.engine().services().promoServer.clear();
    EXPECT_EQ(ShowCrossPromo::downloadReportUrl("Happy Vet"), "");
}

TEST(Popup, NotNowDipsSlidesOutThroughTheTopAndGoesAfterTwoThirdsOfASecond) {
    Offer o;
    ShowCrossPromo* popup = o.show();
    ASSERT_NE(popup, nullptr);
    o.host.advance(1.0);
    engine::Node* board = popup->board;
    ASSERT_TRUE(o.host.tapNode("notNowButton"));
    const double pressed = o.host.now();  // the callback ran in this frame
    EXPECT_EQ(o.onScene(), popup);
    EXPECT_EQ(o.host.bridge().count("openCrossPromoteApp"), 0u);

    // The dip to 0.48 H ends between two frames: the lowest frame is within one frame's
    // travel of it.
    float lowest = board->position().y;
    while (o.host.now() < pressed + 0.2) {
        o.host.frame();
        lowest = std::min(lowest, board->position().y);
        EXPECT_FLOAT_EQ(board->position().x, 0.5f * W);
    }
    EXPECT_GE(lowest, 0.48f * H);
    // The dip is 0.02 H, about 20.5 units, and a frame may miss its lowest point by up to a fifth
    // of that. The lowest position seen must lie between 491.5 and about 495.6.
    EXPECT_LT(lowest, 0.48f * H + 0.2f * (0.02f * H));
    // Two frames before its end the pop-up is still on the scene although its board has left the
    // window, so removal follows the time and not the board's position.
    o.host.advanceTo(pressed + 0.67 - 2 * kFrame);
    EXPECT_EQ(o.onScene(), popup);
    EXPECT_GT(board->position().y, H);  // above the window by now
    o.host.advanceTo(pressed + 0.67 + kFrame);
    EXPECT_EQ(o.onScene(), nullptr);
    EXPECT_EQ(o.host.find("board"), nullptr);
    // Not-now reports nothing.
    EXPECT_EQ(o.host.requestsTo("http://promo.test:8080/download.php").size(), 0u);
}

// A touch-enabled layer of the scene beneath the pop-up.
class TouchSpy : public engine::Layer {
  public:
    bool init() {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void onTouch(const engine::Touch& t) override {
        if (t.phase == engine::TouchPhase::Began) ++began;
        if (t.phase == engine::TouchPhase::Ended) ++ended;
    }
    int began = 0, ended = 0;
};

TEST(Popup, TouchesOutsideItsButtonsReachTheTreatmentSceneBeneath) {
    Offer o;
    o.host.run(game::gameRouter().build(game::scenarioScreen(1)));
    o.host.advance(2.0);
    auto* spy = engine::make<TouchSpy>();
    o.host.scene()->addChild(spy, 1);
    ShowCrossPromo* popup = o.show();
    ASSERT_NE(popup, nullptr);
    o.host.advance(1.0);

    // On the board, away from its buttons, and on the backdrop: the scene's layers get both.
    o.host.tap(popup->board->toWorld(
        {0.5f * popup->board->contentSize().width, 0.5f * popup->board->contentSize().height}));
    o.host.tap({0.05f * W, 0.05f * H});
    EXPECT_EQ(spy->began, 2);
    EXPECT_EQ(spy->ended, 2);
    // The room's own buttons still work under the backdrop.
    ASSERT_TRUE(o.host.tapNode("settingsButton"));
    auto* overlay = dynamic_cast<game::Settings*>(o.host.find("Settings"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isOpen());
    EXPECT_EQ(o.onScene(), popup);

    // A touch on one of its buttons is the pop-up's alone.
    ASSERT_TRUE(o.host.tapNode("okButton"));
    EXPECT_EQ(spy->began, 2);
    EXPECT_EQ(o.host.bridge().count("openCrossPromoteApp"), 1u);
    EXPECT_EQ(o.onScene(), nullptr);
}

TEST(Popup, KeepsItsCopiesWhileTheNextDrawChangesTheKeys) {
    Offer o;
    // Two swaps (Happy Vet, Tooth Fairy -> Tooth Fairy, Happy Vet), pick 0, picture img5.png.
    o.host.random().script({0, 0, 0, 4});
    ShowCrossPromo* first = o.show();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(o.host.str("APPP_TO_SHOW_NAME"), "Tooth Fairy");
    EXPECT_EQ(o.host.str("APPP_TO_SHOW_URL"), "https://store.test/app?id=tooth");
    ASSERT_EQ(o.host.requestsTo("http://i.test/").size(), 1u);
    EXPECT_EQ(o.host.http().requests.back().url, "http://i.test/tooth.png");
    EXPECT_EQ(o.host.http().requests.back().tag, "img5.png");
    // The picture path still names the previous picture until the new one has arrived.
    EXPECT_EQ(o.host.str("APPP_TO_SHOW_IMAGE_BUFFER"), o.picture);
    EXPECT_EQ(first->appName, "Happy Vet");
    EXPECT_EQ(first->nameLabel->text(), "Happy Vet");
    EXPECT_EQ(first->promoLabel->text(), "Care for puppies and kittens");

    // A pop-up made in between shows the new name and text with the previous picture.
    ShowCrossPromo* second = o.show();
    ASSERT_NE(second, nullptr);
    // The second pop-up triggers a draw as well, this time unscripted. Its labels hold what the
    // keys said before that draw, so the expected text does not depend on it.
    EXPECT_EQ(second->nameLabel->text(), "Tooth Fairy");
    EXPECT_EQ(second->promoLabel->text(), "Brush every day");
    EXPECT_EQ(second->picturePath, o.picture);

    // The first one's OK reports and opens what it showed.
    o.host.advance(1.0);
    // Called directly: the second pop-up lies over the first with its buttons in the same places,
    // so a tap would reach the wrong one.
    first->okButtonClick();
    EXPECT_EQ(o.host.bridge().last("openCrossPromoteApp")->params->at("appURL"),
              "https://store.test/app?id=vet");
    // The ampersands on both sides pin the whole value, so a longer name that merely begins with
    // "Happy Vet" would not match.
    EXPECT_NE(o.host.http().requests.back().url.find("&downloaded=Happy%20Vet&"),
              std::string::npos);
    // The search returns the first pop-up among the children. Getting the second one shows that OK
    // removed its own layer and left the other standing.
    EXPECT_EQ(o.onScene(), second);
}

}  // namespace
}  // namespace promotest
