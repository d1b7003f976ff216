// The whole cross-promotion round in the headless player against a promotion server on
// 127.0.0.1: the Java side's answer fetches the feed and the picture, and six seconds after a
// return to the foreground the pop-up offers the app that was drawn.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/player/PlayerRun.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Png.h"

namespace {

// The feed, with its pictures on the same server.
std::string feed(const std::string& origin) {
    // Image addresses are built on the caller's origin, so the picture requests come back to this
    // same server. The first promo text holds a bare "&", which is not legal XML text; the CDATA
    // section lets it through, and the round-trip test expects it back unchanged.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml><apps>"
           "<game><name>Happy Vet Clinic</name><url>https://store.test/vet</url>"
           "<promotext><![CDATA[Care for puppies & kittens!]]></promotext>"
           "<image>" +
           origin +
           "/pic/vet.png</image></game>"
           "<game><name>Tooth Fairy Dentist</name><url>https://store.test/tooth</url>"
           "<promotext>Brush every day with the tooth fairy.</promotext>"
           "<image>" +
           origin +
           "/pic/tooth.png</image></game>"
           "</apps></xml>\n";
}

// A round badge: a coloured disc with a white ring on a pale square.
std::string picture(uint8_t r, uint8_t g, uint8_t b) {
    // The side length is what the test later reads back from the saved file as 240 by 240.
    const int n = 240;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Distance from the centre (120, 120) picks the colour. On row 120, x = 219 gives 99
            // and is disc, x = 220 gives 100 and is ring, x = 232 gives 112 and is background; the
            // corner (0, 0) is about 170 away.
            const double d = std::hypot(x - n / 2.0, y - n / 2.0);
            const bool disc = d < 100, ring = d >= 100 && d < 112;
            rgba.push_back(disc ? r : ring ? 255 : 235);
            rgba.push_back(disc ? g : ring ? 255 : 240);
            rgba.push_back(disc ? b : ring ? 255 : 250);
            rgba.push_back(255);
        }
    std::vector<uint8_t> png = testhost::encodePng(n, n, rgba);
    // Built from iterators because PNG data contains zero bytes, which would cut short a string
    // made from a C pointer.
    return std::string(png.begin(), png.end());
}

// The promotion server: the feed at /cpp.php, pictures under /pic/ and the download report.
kdtest::HttpResponse promo(const kdtest::HttpRequest& request) {
    using kdtest::HttpResponse;
    auto typed = [](std::string body, const char* type) {
        return HttpResponse::text(200, std::move(body)).header("Content-Type", type);
    };
    if (request.method == "GET") {
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // query string may hold anything.
        if (request.target.rfind("/cpp.php?", 0) == 0)
            return typed(feed(request.origin), "text/xml");
        if (request.target == "/pic/vet.png") return typed(picture(230, 80, 60), "image/png");
        if (request.target == "/pic/tooth.png") return typed(picture(60, 150, 230), "image/png");
        if (request.target.rfind("/download.php?", 0) == 0) return typed("ok", "text/plain");
    }
    // Other targets, and methods other than GET, end here.
    return HttpResponse::text(404, "nope").header("Content-Type", "text/plain");
}

// Depth-first search that tests a node before its children and returns the first match, or nullptr
// when the name is nowhere in the tree. The result points into the tree passed in, so that tree
// must outlive it.
const engine::Json* findNode(const engine::Json& node, const std::string& name) {
    if (node["name"].get<std::string>() == name) return &node;
    const engine::Json& kids = node["children"];
    for (size_t i = 0; i < kids.size(); ++i)
        if (const engine::Json* found = findNode(kids.at(i), name)) return found;
    return nullptr;
}

// The last value the store was given for `key` before time t.
std::string storedBefore(const playertest::Run& run, const std::string& key, double t) {
    // Stays empty when the key was not set before t. Events are scanned in recorded order and each
    // match overwrites the last, so the latest one wins; an event at exactly t is left out.
    std::string value;
    for (const auto& e : run.events("store"))
        if (e["op"].get<std::string>() == "set" && e["key"].get<std::string>() == key &&
            e["t"].get<double>() < t)
            value = e["value"].get<std::string>();
    return value;
}

// The script's waits fix the timeline: the reply comes at about 0.1 s, the return to the
// foreground at 0.6 s, the pop-up six seconds later at 6.6 s, the first shot at 7.1 s, and the
// second shot and the dump at 7.6 s.
TEST(PromoEndToEnd, TheFeedAndPictureArriveAndThePopupOffersTheDrawnApp) {
    kdtest::LocalHttpServer server(promo);
    playertest::RunOptions options;
    // The server must be up before the game starts, because its address is passed on the command
    // line.
    options.extraArgs = {"--promo-server", server.url()};
    playertest::Run run = playertest::runScript(playertest::gameBinary(),
                                                "launch\n"
                                                "wait 0.1\n"
                                                "reply HelloWorldSelectors getInformationOfDevice\n"
                                                "wait 0.5\n"
                                                "background\n"
                                                "foreground\n"
                                                "wait 6.5\n"
                                                "shot rising\n"
                                                "wait 0.5\n"
                                                "shot popup\n"
                                                "dump\n",
                                                options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.badLines.empty());
    // The count matches the two games in feed(). The trace is not sent to stdout in this run, so
    // the line is looked for there.
    EXPECT_NE(run.out.find("TotalApp    2\n"), std::string::npos) << run.out;

    // Feed, its picture, and at the pop-up the next draw's picture.
    const auto http = run.events("http");
    // Three exchanges of a request and a response each. This is an ASSERT because the checks below
    // index into the list.
    ASSERT_EQ(http.size(), 6u) << run.err;
    EXPECT_EQ(http[0]["op"].get<std::string>(), "request");
    // The whole query is compared, so a change in parameter order, escaping or a device value
    // fails here. The session length is the percent-encoded text "(null)".
    EXPECT_EQ(http[0]["url"].get<std::string>(),
              server.url() +
                  "/cpp.php?user_id=6B29FC40-CA47-1067-B31D-00DD010662DA&device_name=iPad"
                  "&os_version=6.0&ratina=YES&current_date=2014/09/26&session_length=%28null%29"
                  "&bundle_id=com.kidsdoctor.dentist&platform=Android&brand_id=WVX");
    EXPECT_EQ(http[0]["tag"].get<std::string>(), "GET test1");
    EXPECT_EQ(http[1]["op"].get<std::string>(), "response");
    EXPECT_TRUE(http[1]["ok"].get<bool>());
    EXPECT_EQ(http[1]["code"].get<double>(), 200);
    EXPECT_EQ(http[2]["op"].get<std::string>(), "request");
    // The tag ties the picture's request to its response, and further down to the name of the file
    // it was saved in.
    const std::string tag = http[2]["tag"].get<std::string>();
    EXPECT_EQ(tag.rfind("img", 0), 0u) << tag;
    EXPECT_TRUE(http[3]["ok"].get<bool>());
    EXPECT_EQ(http[3]["tag"].get<std::string>(), tag);
    // The pop-up's fresh client asks for the next picture.
    EXPECT_EQ(http[4]["op"].get<std::string>(), "request");
    // Only the prefix is checked, since either picture may be drawn.
    EXPECT_EQ(http[4]["url"].get<std::string>().rfind(server.url() + "/pic/", 0), 0u);
    // The expected moment is 0.1 + 0.5 + 6 = 6.6 s; the bounds leave some room for frame steps on
    // either side.
    EXPECT_GT(http[4]["t"].get<double>(), 6.5);
    EXPECT_LT(http[4]["t"].get<double>(), 7.1);

    // The store: the game list, the drawn app, the picture's path (written after its answer).
    const double popupTime = http[4]["t"].get<double>();
    // Names and promo texts are each stored as one string joined with "$", in feed order. Reading
    // only up to the pop-up's request keeps out whatever the next draw writes.
    EXPECT_EQ(storedBefore(run, "cp_app_name", popupTime), "Happy Vet Clinic$Tooth Fairy Dentist");
    EXPECT_EQ(storedBefore(run, "cp_app_promo", popupTime),
              "Care for puppies & kittens!$Brush every day with the tooth fairy.");
    const std::string shown = storedBefore(run, "APPP_TO_SHOW_NAME", popupTime);
    // Either game may have been drawn. The test stops on anything else, because the label is
    // compared with this value later.
    ASSERT_TRUE(shown == "Happy Vet Clinic" || shown == "Tooth Fairy Dentist") << shown;
    const std::string path = storedBefore(run, "APPP_TO_SHOW_IMAGE_BUFFER", popupTime);
    // The size check keeps the subtraction from wrapping round, which would make substr throw. A
    // path that is too short gives "" and simply fails to match the tag.
    EXPECT_EQ(path.size() >= tag.size() ? path.substr(path.size() - tag.size()) : "", tag);
    // Opens the file at the stored path, so it must still exist after the game has exited.
    EXPECT_EQ(playertest::pngSize(path), (std::pair<int, int>{240, 240}));
    // The reply arrives at 0.1 s, so a flush made during launch does not count.
    bool flushed = false;
    for (const auto& e : run.events("store"))
        if (e["op"].get<std::string>() == "flush" && e["t"].get<double>() > 0.1) flushed = true;
    EXPECT_TRUE(flushed);

    // The pop-up on the main menu: settled in the middle, showing the drawn app.
    const auto dumps = run.events("dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["scene"].get<std::string>(), "HelloWorld");
    // This pointer and those found below it refer into dumps, which has to stay alive until the
    // last of them is used.
    const engine::Json* popup = findNode(dumps[0]["nodes"], "ShowCrossPromo");
    ASSERT_NE(popup, nullptr);
    const engine::Json* board = findNode(*popup, "board");
    ASSERT_NE(board, nullptr);
    // 512 is half the 1024 screen height. The dump is taken about a second after the pop-up
    // starts, and the tight tolerance fails if the board is still moving.
    EXPECT_NEAR((*board)["wy"].get<double>(), 512, 0.01);
    // Label and picture must show the app stored before the pop-up opened, not the one drawn next.
    EXPECT_EQ((*findNode(*popup, "nameLabel"))["text"].get<std::string>(), shown);
    EXPECT_EQ((*findNode(*popup, "picture"))["image"].get<std::string>(), path);
    for (const char* name : {"backdrop", "promoLabel", "okButton", "notNowButton"})
        EXPECT_NE(findNode(*popup, name), nullptr) << name;
    EXPECT_EQ(playertest::pngSize(run.shots / "popup.png"), (std::pair<int, int>{768, 1024}));

    // The server saw the feed request and both picture requests, nothing else.
    const auto requests = server.requests();
    // The server's own record, checked independently of the game's trace. The script taps nothing,
    // so no download report is expected.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].line.rfind("GET /cpp.php?user_id=", 0), 0u);
    EXPECT_EQ(requests[1].line.rfind("GET /pic/", 0), 0u);
    EXPECT_EQ(requests[2].line.rfind("GET /pic/", 0), 0u);
}

}  // namespace

// With the trace on stdout, the feed client's diagnostic line must not land inside it.
TEST(PromoEndToEnd, ATraceOnStdoutStaysPureJsonLines) {
    kdtest::LocalHttpServer server(promo);
    playertest::RunOptions options;
    options.traceToStdout = true;
    options.extraArgs = {"--promo-server", server.url()};
    playertest::Run run = playertest::runScript(playertest::gameBinary(),
                                                "launch\n"
                                                "reply HelloWorldSelectors getInformationOfDevice\n"
                                                "wait 0.5\n",
                                                options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The message is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(run.badLines.empty()) << run.badLines.front();
    // Without this, a run that never fetched the feed could pass as a clean trace.
    EXPECT_FALSE(run.events("http").empty());
    // The same line the first test finds on stdout has to appear on stderr here.
    EXPECT_NE(run.err.find("TotalApp    2\n"), std::string::npos) << run.err;
}

namespace {

// The files that crashed, hung or exhausted the old picture decoder, each served as the promoted
// app's picture: the game logs one line for it, saves and offers nothing, and plays on.
TEST(PromoEndToEnd, AHostilePictureIsRefusedWithOneLineAndTheGamePlaysOn) {
    namespace fs = std::filesystem;
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(fs::path(KD_TEST_FIXTURES_DIR) / "hostile"))
        if (entry.path().extension() != ".plist") pictures.push_back(entry.path());
    // Directory iteration order is unspecified; sorting makes every run go through the pictures in
    // the same order.
    std::sort(pictures.begin(), pictures.end());
    // Keeps the test from passing with nothing checked if the fixtures go missing.
    ASSERT_GE(pictures.size(), 5u);
    for (const fs::path& file : pictures) {
        // Adds the file name to each failure inside the loop. A failed ASSERT ends the whole test,
        // so the pictures after it are not tried.
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(bytes.empty());
        // The handler captures bytes by reference; bytes is declared first and so outlives the
        // server. With one game in the feed, the draw can only pick the hostile picture.
        kdtest::LocalHttpServer server([&](const kdtest::HttpRequest& request) {
            using kdtest::HttpResponse;
            if (request.target.rfind("/cpp.php?", 0) == 0)
                return HttpResponse::text(200,
                                          "<xml><apps><game><name>Hostile Picture</name>"
                                          "<url>https://store.test/h</url><promotext>p"
                                          "</promotext><image>" +
                                              request.origin +
                                              "/pic/p.png</image></game></apps></xml>");
            return HttpResponse::text(200, bytes).header("Content-Type", "image/png");
        });
        playertest::RunOptions options;
        options.extraArgs = {"--promo-server", server.url()};
        // The wait of 7 s after the return to the foreground runs past the six-second mark, so the
        // pop-up has had its chance before the play button is tapped.
        playertest::Run run =
            playertest::runScript(playertest::gameBinary(),
                                  "launch\n"
                                  "wait 0.1\n"
                                  "reply HelloWorldSelectors getInformationOfDevice\n"
                                  "wait 0.5\n"
                                  "background\n"
                                  "foreground\n"
                                  "wait 7\n"
                                  "shot menu\n"
                                  "tap @playItem\n"
                                  "wait 1.5\n"
                                  "shot selection\n"
                                  "dump\n",
                                  options);
        ASSERT_EQ(run.exitCode, 0) << run.err;

        std::vector<std::string> refused;
        bool nothingOffered = false;
        for (const auto& e : run.events("log")) {
            const std::string text = e["text"].get<std::string>();
            if (text.rfind("image: refused", 0) == 0) refused.push_back(text);
            if (text.find("nothing offered") != std::string::npos) nothingOffered = true;
        }
        // Exactly one line: none would mean the picture was accepted, several that the refusal was
        // repeated.
        ASSERT_EQ(refused.size(), 1u) << run.err;
        // The log line must give the size of the data served, which shows that the whole body
        // reached the check.
        EXPECT_NE(refused[0].find(std::to_string(bytes.size()) + " bytes"), std::string::npos)
            << refused[0];
        // The pop-up finds no picture and offers nothing (so draws no next app).
        EXPECT_TRUE(nothingOffered);
        EXPECT_EQ(run.events("http").size(), 4u);  // the feed and the picture, each answered
        // Nothing saved under the picture's name.
        for (const auto& e : run.events("store")) {
            // A path may or may not have been stored; what matters is that no file exists at it.
            if (e.value("key", "") == "APPP_TO_SHOW_IMAGE_BUFFER") {  // a flush has no key
                EXPECT_FALSE(fs::exists(e["value"].get<std::string>()))
                    << e["value"].get<std::string>();
            }
        }
        const auto dumps = run.events("dump");
        ASSERT_EQ(dumps.size(), 1u);
        // Reaching this scene shows that the main menu still answered the tap after the refusal.
        EXPECT_EQ(dumps[0]["scene"].get<std::string>(), "CharacterSelect");
        EXPECT_EQ(playertest::pngSize(run.shots / "selection.png"),
                  (std::pair<int, int>{768, 1024}));
    }
}

}  // namespace
