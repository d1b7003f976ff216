// The feed client: the once-per-run request, reading the feed into the four lists, drawing the
// promoted app, saving its picture, failures that only log, and a client that outlives the menu
// that made it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/backends/png/PngCodec.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Label.h"
#include "game/app/GameRouter.h"
#include "game/promo/DetailForCrossPromotion.h"
#include "game/promo/ShowCrossPromo.h"
#include "game/scenes/HelloWorld.h"
#include "tests/promo/PromoHost.h"
#include "tests/support/Png.h"

namespace promotest {
namespace {

using game::DetailForCrossPromotion;
using game::splitstring;
namespace fs = std::filesystem;

// Compared as a whole string with the request's URL, so the order, spelling and encoding of the
// parameters all count. `%28null%29` is the percent-encoded text `(null)`, and the user id is a
// 36-character UUID that the request test cuts out and checks by itself.
constexpr char kFeedUrl[] =
    "http://promo.test:8080/cpp.php?user_id=6B29FC40-CA47-1067-B31D-00DD010662DA"
    "&device_name=iPad&os_version=6.0&ratina=YES&current_date=2014/09/26"
    "&session_length=%28null%29&bundle_id=com.kidsdoctor.dentist&platform=Android&brand_id=WVX";

// Four parallel lists, each one string with its entries joined by `$`. Entry i of each is meant to
// describe the same game, so a game that lacks a value still needs an empty entry to hold its
// place. The large-feed test also relies on this order: it is the order in which the lists are
// stored, one a frame.
const char* const kLists[] = {"cp_app_name", "cp_app_url", "cp_app_promo", "cp_app_image_url"};
// The promoted app as the pop-up gets it. The draw writes the first four keys; the last, the path
// of the saved picture, is written when the picture's answer has been handled.
const char* const kShown[] = {"APPP_TO_SHOW_NAME", "APPP_TO_SHOW_URL", "APPP_TO_SHOW_PROMO",
                              "APPP_TO_SHOW_IMAGE_URL", "APPP_TO_SHOW_IMAGE_BUFFER"};

// Marks every cross-promotion key with an old value, to see what a step leaves alone.
void storeOldValues(testhost::FakeDefaults& d) {
    // The key is part of the value, so a value copied to the wrong key shows too. The names list
    // becomes "old cp_app_name", 15 characters and long enough to draw from: a draw started by
    // mistake after a refused feed would send a picture request and change the shown keys.
    for (const char* k : kLists)
        d.values[k] = std::string("old ") + k;
    for (const char* k : kShown)
        d.values[k] = std::string("old ") + k;
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Read unformatted and in binary, so whitespace and zero bytes survive and the result can be
// compared byte for byte. A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

TEST(SplitString, CutsAtEveryDollarAndKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    // N dollars make N + 1 pieces: "a$$b" has two and gives three, the empty string has none and
    // gives one empty piece. The lists rest on this, since "u$" has to read back as two entries,
    // the second of them empty, for the indexes to agree.
    const std::pair<const char*, V> cases[] = {
        {"a$$b", V{"a", "", "b"}}, {"", V{""}},        {"Doctor", V{"Doctor"}},  {"$", V{"", ""}},
        {"a$", V{"a", ""}},        {"$a", V{"", "a"}}, {"x y$z", V{"x y", "z"}},
    };
    for (const auto& [text, pieces] : cases)
        EXPECT_EQ(splitstring::androidSpliteString(text), pieces) << '"' << text << '"';
}

// One feed body and what mainParsing must do with it. The fields after `result` have defaults, so
// a refused feed is written with its name, its text and -1 alone; the test then looks for the old
// values instead of these lists.
struct FeedCase {
    const char* what;
    std::string xml;
    int result;
    // Expected lists (result 0) or nothing stored (result -1).
    const char* names = "";
    const char* urls = "";
    const char* promos = "";
    const char* images = "";
    // The count printed after "TotalApp". It counts game elements, not the pieces of the names
    // list: "Doc$tor" beside "Nurse Joy" is 2 here, although the stored names split into three.
    int total = 0;
};

// The accepted feeds show that a missing child leaves an empty entry: three games without
// promotext store "$$", and a second game with just a name stores "u$", "p$" and "i$". Games count
// when they are direct children of the root's first child, so a game one level deeper is passed
// over. Text is stored untrimmed, as the spaces around the image address show.
std::vector<FeedCase> feedCases() {
    return {
        {"three games in feed order",
         feedOf({{"Alpha Doctor", "https://s.test/a", "Heal pets", "http://i.test/a.png"},
                 {"Beta Dentist", "https://s.test/b", "Fix teeth", "http://i.test/b.png"},
                 {"Gamma Vet", "https://s.test/c", "Save cats", "http://i.test/c.png"}}),
         0, "Alpha Doctor$Beta Dentist$Gamma Vet",
         "https://s.test/a$https://s.test/b$https://s.test/c", "Heal pets$Fix teeth$Save cats",
         "http://i.test/a.png$http://i.test/b.png$http://i.test/c.png", 3},
        {"games without promotext store empty entries",
         "<xml><list><game><name>One Game</name><url>u1</url><image>i1</image></game>"
         "<game><name>Two Game</name><url>u2</url><image>i2</image></game>"
         "<game><name>Three Game</name><url>u3</url><image>i3</image></game></list></xml>",
         0, "One Game$Two Game$Three Game", "u1$u2$u3", "$$", "i1$i2$i3", 3},
        {"CDATA, entities and character references are text",
         "<xml><g><game><name><![CDATA[Dr <Kids> & Co]]></name>"
         "<url>http://s.test/?a=1&amp;b=2</url><promotext>caf&#233; &lt;3</promotext>"
         "<image> http://i.test/x.png </image></game></g></xml>",
         0, "Dr <Kids> & Co", "http://s.test/?a=1&b=2", "caf\xC3\xA9 <3", " http://i.test/x.png ",
         1},
        {"any container name; other children, attributes and second elements ignored",
         "<xml><catalogue><note>skip</note><game id=\"9\" name=\"attr\"><name>First</name>"
         "<name>Second</name><url>u</url><promotext>p</promotext><image>i</image></game>"
         "<other><game><name>Nested</name></game></other><game><name>Last One</name></game>"
         "</catalogue></xml>",
         0, "First$Last One", "u$", "p$", "i$", 2},
        {"a dollar inside a value splits it",
         feedOf({{"Doc$tor", "u1", "p1", "i1"}, {"Nurse Joy", "u2", "p2", "i2"}}), 0,
         "Doc$tor$Nurse Joy", "u1$u2", "p1$p2", "i1$i2", 2},
        {"bytes that are not UTF-8 become U+FFFD",
         feedOf({{"Caf\xE9 Doctor", "https://s.test/\xC0\xAF", "Heal \xED\xA0\x80 pets",
                  "http://i.test/\xFF.png"},
                 {"Good \xC3\xA9 Game", "u2", "cut \xE2\x82", "i2"}}),
         0, "Caf\xEF\xBF\xBD Doctor$Good \xC3\xA9 Game", "https://s.test/\xEF\xBF\xBD$u2",
         "Heal \xEF\xBF\xBD pets$cut \xEF\xBF\xBD", "http://i.test/\xEF\xBF\xBD.png$i2", 2},
        {"only the root's first child is the container",
         "<xml><empty/><games><game><name>Hidden Game</name></game></games></xml>", -1},
        {"the root must be named xml",
         "<rss><games><game><name>Other Root</name></game></games></rss>", -1},
        {"a container without games", "<xml><games><item/></games></xml>", -1},
        {"an empty root", "<xml/>", -1},
        {"text first in the root",
         "<xml>hello<games><game><name>Late Game</name></game></games></xml>", -1},
        {"not XML at all", "Service temporarily unavailable", -1},
        {"cut short", "<xml><games><game><name>Cut Game</name>", -1},
        {"empty body", "", -1},
    };
}

// One host serves all the cases, so each begins by putting the old values back; otherwise the
// lists stored by one case would pass for those of the next. The feeds are small and are parsed
// within the call, so the results can be checked without running a frame.
TEST(FeedParsing, ReadsTheGamesIntoFourListsOrLeavesTheOldOnes) {
    PromoHost host;
    host.launch();
    for (const FeedCase& c : feedCases()) {
        SCOPED_TRACE(c.what);
        storeOldValues(host.defaults());
        // Requests pile up on the shared host from case to case, so the check is on the growth:
        // one more after a feed that was taken, none after a refused one.
        const size_t requests = host.http().requests.size();
        // The total goes to stdout and not to the host's log, so it has to be captured around the
        // call. The capture is ended before the first check so that it holds nothing but the
        // parser's output.
        testing::internal::CaptureStdout();
        const int result = DetailForCrossPromotion::create()->mainParsing(bytesOf(c.xml));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, c.result);
        if (c.result == 0) {
            EXPECT_EQ(host.str("cp_app_name"), c.names);
            EXPECT_EQ(host.str("cp_app_url"), c.urls);
            EXPECT_EQ(host.str("cp_app_promo"), c.promos);
            EXPECT_EQ(host.str("cp_app_image_url"), c.images);
            EXPECT_EQ(out, "TotalApp    " + std::to_string(c.total) + "\n");
            // The lists are long enough to draw from: a promoted app and its picture request.
            EXPECT_EQ(host.http().requests.size(), requests + 1);
        } else {
            // A refused feed must leave the whole set as it was. A partial store would be worse
            // than none, since the four lists would then describe different games at the same
            // index.
            for (const char* k : kLists)
                EXPECT_EQ(host.str(k), std::string("old ") + k) << k;
            for (const char* k : kShown)
                EXPECT_EQ(host.str(k), std::string("old ") + k) << k;
            EXPECT_EQ(out, "");
            EXPECT_EQ(host.http().requests.size(), requests);
        }
    }
}

// A feed name with bytes that are not UTF-8 is repaired once, in the client: what the store
// keeps, the promoted app drawn from it and the pop-up's labels are all valid text.
// A feed past the reader's limits (more bytes than the HTTP client takes, more nodes or deeper
// nesting than thousands of games need) is refused before its tree is built, with one log line
// that says so, and the lists stored before stay.
TEST(FeedParsing, AFeedPastTheReadersLimitsLeavesTheOldListsWithOneLine) {
    // A game that would be accepted by itself is in each of the feeds, so if a limit were not
    // applied the lists would change and the test would notice.
    const std::string game = "<game><name>Real Game</name><url>u</url></game>";
    std::string empties, deep, padded = "<xml><games>" + game + "</games></xml>";
    // The empty elements alone are 100001, one over the limit of 100000, so the case does not
    // depend on whether the root, the container and the game are counted as well.
    for (int i = 0; i < 100001; ++i)
        empties += "<e/>";
    // Each turn wraps what is there in one more element, giving 65 levels. That is over the limit
    // of 64 even before the two levels around it, `xml` and `games`, are added.
    for (int i = 0; i < 65; ++i)
        deep = "<d>" + deep + "</d>";
    // The document is complete and well formed, then filled up with trailing spaces to 8 * 1048576
    // + 1 = 8388609 bytes. Nothing but its size is a reason to refuse it.
    padded.resize((size_t{8} << 20) + 1, ' ');
    const struct {
        const char* what;
        std::string xml;
        const char* why;
    } cases[] = {
        {"empty elements beside a game", "<xml><games>" + game + empties + "</games></xml>",
         "more than 100000 nodes"},
        {"nested too deep", "<xml><games>" + game + deep + "</games></xml>",
         "elements nested more than 64 deep"},
        {"a byte over the cap", padded, "8388609 bytes, over the limit of 8388608"},
    };
    PromoHost host;
    host.launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeOldValues(host.defaults());
        // Empties the log after the launch has written to it, so that the check for exactly one
        // line below counts what mainParsing logs and nothing older.
        host.clearTrace();
        const size_t requests = host.http().requests.size();
        EXPECT_EQ(DetailForCrossPromotion::create()->mainParsing(bytesOf(c.xml)), -1);
        for (const char* k : kLists)
            EXPECT_EQ(host.str(k), std::string("old ") + k) << k;
        for (const char* k : kShown)
            EXPECT_EQ(host.str(k), std::string("old ") + k) << k;
        EXPECT_EQ(host.http().requests.size(), requests);
        ASSERT_EQ(host.logs().size(), 1u);
        EXPECT_EQ(host.logs()[0], std::string("promotion feed is over the reader's limits (") +
                                      c.why + "); the stored list stays");
    }
}

TEST(FeedParsing, TextThatIsNotUtf8ReachesTheStoreAndThePopUpRepaired) {
    PromoHost host(true);
    host.launch();
    testing::internal::CaptureStdout();
    ASSERT_EQ(DetailForCrossPromotion::create()->mainParsing(
                  bytesOf(feedOf({{"Dr \xFF\xFE Kids", "https://s.test/a", "Caf\xE9 cr\xE8me",
                                   "http://i.test/a.png"}}))),
              0);
    // Ends the capture and drops its text. The total is checked by other tests; here the capture
    // just keeps it out of the test's output.
    testing::internal::GetCapturedStdout();
    // Two fields, not four bad bytes: the count is of repaired texts. The name and the promotext
    // are broken, while both addresses are plain ASCII and are not counted.
    EXPECT_EQ(host.logCount("promotion feed: 2 text field(s) were not valid UTF-8"), 1u);
    // FF and FE can neither start nor continue a sequence, so each becomes its own U+FFFD (EF BF
    // BD). A lead byte goes together with the continuation bytes behind it: in the feed cases ED
    // A0 80 becomes a single U+FFFD. In the promotext E9 and E8 have no continuation byte after
    // them, so the space and the "m" that follow are kept.
    const std::string name = "Dr \xEF\xBF\xBD\xEF\xBF\xBD Kids";
    const std::string promo = "Caf\xEF\xBF\xBD cr\xEF\xBF\xBDme";
    EXPECT_EQ(host.str("cp_app_name"), name);
    EXPECT_EQ(host.str("APPP_TO_SHOW_NAME"), name);
    EXPECT_EQ(host.str("APPP_TO_SHOW_PROMO"), promo);
    // A name in the log line that compares the draw is repaired text too.
    EXPECT_EQ(host.logCount("Compare String Are " + name), 1u);

    ASSERT_EQ(host.http().requests.size(), 1u);
    // The picture is answered, and a frame run to deliver it, before the pop-up is created, so the
    // pop-up finds the whole set of shown keys filled, the picture's path included.
    host.http().respondBytes(0, gradientPng(40, 30));
    host.frame();
    auto* popup = game::ShowCrossPromo::create();
    ASSERT_NE(popup, nullptr);
    host.scene()->addChild(popup);
    ASSERT_NE(popup->nameLabel, nullptr);
    EXPECT_EQ(popup->nameLabel->text(), name);
    ASSERT_NE(popup->promoLabel, nullptr);
    EXPECT_EQ(popup->promoLabel->text(), promo);
    // The pop-up's state is also written out as JSON. Broken bytes in a label would make that line
    // invalid UTF-8, so this covers the way from the feed to the state dump.
    engine::Json fields = engine::Json::object();
    popup->describeState(fields);
    EXPECT_TRUE(engine::isValidUtf8(engine::jsonLine(fields))) << engine::jsonLine(fields);
}

// Follows the whole chain in order: the menu asks the Java side, its call-back sends the feed
// request, the feed's answer stores the lists and draws an app, and the draw sends the picture
// request. An answer is given with respond and takes effect in the next frame, hence the frame()
// after each step.
TEST(FeedClient, OncePerRunTheJavaAnswerFetchesTheFeedThenThePicture) {
    PromoHost host(true);
    host.launch();
    // The menu asked once, without parameters, and registered the call-back.
    ASSERT_EQ(host.bridge().count("getInformationOfDevice"), 1u);
    EXPECT_FALSE(host.bridge().last("getInformationOfDevice")->params.has_value());
    // The flag is already down while the Java side has not answered yet. The end of the test
    // builds two more main menus and finds that neither of them asks again.
    EXPECT_FALSE(host.defaults().getBool("shouldDownloadXML"));
    EXPECT_TRUE(host.http().requests.empty());

    host.bridge().callSelector("HelloWorldSelectors", "getInformationOfDevice", std::nullopt);
    host.frame();
    EXPECT_EQ(host.logCount("Called from native environment"), 1u);
    ASSERT_EQ(host.http().requests.size(), 1u);
    EXPECT_EQ(host.http().requests[0].url, kFeedUrl);
    EXPECT_EQ(host.http().requests[0].tag, "GET test1");
    // "user_id=" is 8 characters long, so the id begins 8 after its start; 32 hex digits and 4
    // hyphens make the 36 characters taken. The pattern accepts capital letters only.
    const std::string userId =
        host.http().requests[0].url.substr(host.http().requests[0].url.find("user_id=") + 8, 36);
    EXPECT_TRUE(std::regex_match(
        userId, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));

    // Taken after the launch, which may flush too. The checks below are on the growth: storing the
    // four lists and the draw's result costs one flush together, and the picture's path adds none.
    const int flushes = host.defaults().flushCount;
    testing::internal::CaptureStdout();
    // No random numbers are scripted here, so either game may be drawn. Giving both the same name
    // makes the result certain: the name is looked up from the front of the list and stops at
    // entry 0, which is why "OK 0" and the first address are expected.
    host.http().respondOk(
        0, feedOf({{"Happy Vet", "https://s.test/vet", "Care for pets", "http://i.test/vet.png"},
                   {"Happy Vet", "https://s.test/vet2", "Second of the name",
                    "http://i.test/vet2.png"}}));
    host.frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "TotalApp    2\n");
    EXPECT_EQ(host.logCount("response code: 200"), 1u);
    EXPECT_EQ(host.str("cp_app_name"), "Happy Vet$Happy Vet");
    // Both games bear the name: whichever was drawn, the first one's entries are used.
    EXPECT_EQ(host.str("APPP_TO_SHOW_NAME"), "Happy Vet");
    EXPECT_EQ(host.str("APPP_TO_SHOW_URL"), "https://s.test/vet");
    EXPECT_EQ(host.str("APPP_TO_SHOW_PROMO"), "Care for pets");
    EXPECT_EQ(host.str("APPP_TO_SHOW_IMAGE_URL"), "http://i.test/vet.png");
    EXPECT_EQ(host.logCount("Compare String Are Happy Vet    With   Happy Vet"), 1u);
    EXPECT_EQ(host.logCount("OK 0"), 1u);
    EXPECT_EQ(host.logCount("image Name http://i.test/vet.png"), 1u);
    EXPECT_EQ(host.defaults().flushCount, flushes + 1);
    EXPECT_EQ(host.str("APPP_TO_SHOW_IMAGE_BUFFER"), "");  // until the picture arrives

    ASSERT_EQ(host.http().requests.size(), 2u);
    EXPECT_EQ(host.http().requests[1].url, "http://i.test/vet.png");
    // The tag serves twice: it names the request, and it is the file name under the writable
    // folder. Its number is random, so the range from 1 to 100 is checked and the tag itself is
    // used to build the expected path.
    std::smatch m;
    const std::string tag = host.http().requests[1].tag;
    ASSERT_TRUE(std::regex_match(tag, m, std::regex("img([0-9]+)\\.png"))) << tag;
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_LE(std::stoi(m[1]), 100);

    // The picture is saved as the bytes that came, half-transparent as it is.
    const std::vector<uint8_t> body = gradientPng(12, 8, 128);
    host.http().respondBytes(1, body);
    host.frame();
    const std::string path = host.paths().writable + tag;
    EXPECT_EQ(host.str("APPP_TO_SHOW_IMAGE_BUFFER"), path);
    EXPECT_EQ(host.defaults().flushCount, flushes + 1);  // the path is stored without a flush
    EXPECT_EQ(readFile(path), body);
    // A temporary name carrying the process id must not stay behind once the picture is at its
    // final path.
    EXPECT_FALSE(fs::exists(path + ".tmp" + std::to_string(getpid())));

    // Later main menus of the run ask nothing.
    host.engine().replaceScene(game::gameRouter().build(game::ScreenName::MainMenu));
    host.frame();
    host.engine().replaceScene(game::gameRouter().build(game::ScreenName::MainMenu));
    host.frame();
    EXPECT_EQ(host.bridge().count("getInformationOfDevice"), 1u);
    EXPECT_EQ(host.http().requests.size(), 2u);
}

// A feed of over a megabyte is read in the background: the frame its answer arrives in stores
// nothing; once the reading is done its lists are made in one frame, stored a list a frame, and
// the app drawn (and its picture asked for) in the frame after. One past the limits leaves the old
// lists, with one line, just the same.
TEST(FeedClient, ALargeFeedIsReadInTheBackgroundAndTakenInALaterFrame) {
    // 1500 texts of 900 characters are 1,350,000 bytes, which by themselves pass the 1,048,576
    // asserted below. The entries are numbered so that the order in the stored lists can be
    // checked.
    std::vector<Game> games;
    const std::string longText(900, 'p');
    for (int i = 0; i < 1500; ++i)
        games.push_back({"Game " + std::to_string(i), "https://s.test/" + std::to_string(i),
                         longText, "http://i.test/" + std::to_string(i) + ".png"});
    // 400000 elements of 4 bytes are about 1.6 MB: large enough for the background reader and far
    // below the cap of 8388608 bytes, so the number of nodes is what gets it refused.
    std::string busy = "<xml><games>";
    for (int i = 0; i < 400000; ++i)
        busy += "<e/>";
    busy += "</games></xml>";
    const struct {
        const char* what;
        std::string feed;
        bool taken;
    } cases[] = {{"1500 games", feedOf(games), true}, {"empty elements", busy, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.feed.size(), size_t{1} << 20);
        PromoHost host;
        host.launch();
        storeOldValues(host.defaults());
        host.bridge().callSelector("HelloWorldSelectors", "getInformationOfDevice", std::nullopt);
        host.frame();
        ASSERT_EQ(host.http().requests.size(), 1u);
        host.clearTrace();
        testing::internal::CaptureStdout();
        host.http().respondOk(0, c.feed);
        host.frame();
        EXPECT_EQ(host.str("cp_app_name"), "old cp_app_name");
        // The answer has been delivered but its reading is still pending, which shows that the
        // frame was not held up by parsing.
        EXPECT_EQ(host.engine().services().xml->pendingCount(), 1u);
        // Blocks until the background reading is done, so the test does not depend on the
        // machine's speed. The result is still not taken over until the next frame runs; that
        // frame brings the pending count to 0 and prints the total, so the capture ends after it.
        host.engine().services().xml->waitForPending();
        host.frame();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(host.engine().services().xml->pendingCount(), 0u);
        EXPECT_EQ(host.str("cp_app_name"), "old cp_app_name");
        // A list a frame, then the draw.
        for (const char* k : kLists) {
            // Each frame stores one list, in the order of kLists, so list k must be new right
            // after its own frame. The refused feed runs through the same four frames, which keeps
            // both cases at the same point for the checks that follow.
            host.frame();
            if (c.taken) {
                EXPECT_NE(host.str(k), std::string("old ") + k) << k;
            }
        }
        // With the four lists stored the draw has still not happened; it takes a frame of its own.
        // Until then the promoted app is the old one and no picture has been asked for.
        EXPECT_EQ(host.str("APPP_TO_SHOW_NAME"), "old APPP_TO_SHOW_NAME");
        EXPECT_EQ(host.http().requests.size(), 1u);
        host.frame();
        if (c.taken) {
            EXPECT_EQ(out, "TotalApp    1500\n");
            // rfind with position 0 matches only at the start of the string, so this is a test for
            // a prefix.
            EXPECT_EQ(host.str("cp_app_name").rfind("Game 0$Game 1$", 0), 0u);
            // 1500 texts of 900 characters with 1499 dollars between them: 1350000 + 1499 =
            // 1351499, the same as 1500 * 901 - 1.
            EXPECT_EQ(host.str("cp_app_promo").size(), 1500 * 901 - 1);
            EXPECT_EQ(host.str("APPP_TO_SHOW_NAME").rfind("Game ", 0), 0u);
            ASSERT_EQ(host.http().requests.size(), 2u);
            EXPECT_EQ(host.http().requests[1].url.rfind("http://i.test/", 0), 0u);
        } else {
            EXPECT_EQ(out, "");
            for (const char* k : kLists)
                EXPECT_EQ(host.str(k), std::string("old ") + k) << k;
            EXPECT_EQ(host.logCount("promotion feed is over the reader's limits (more than "
                                    "100000 nodes); the stored list stays"),
                      1u);
            EXPECT_EQ(host.http().requests.size(), 1u);
        }
    }
}

// The counterpart of the next test. Here the menu goes before the Java side answers, so no client
// gets to send a request; there the request is already under way when the menu goes.
TEST(FeedClient, ACallBackAfterTheMenuHasLeftIsDroppedAndNothingIsFetched) {
    PromoHost host;
    host.launch();
    storeOldValues(host.defaults());
    host.advance(1.0);
    ASSERT_TRUE(host.tapNode("playItem"));
    host.advance(1.5);  // the fade is over; the menu has gone
    ASSERT_EQ(host.engine().sceneName(host.scene()), "CharacterSelect");

    host.bridge().callSelector("HelloWorldSelectors", "getInformationOfDevice", std::nullopt);
    host.advance(0.5);
    // The bridge counts the call as dropped because nothing is registered for the selector any
    // more. The missing log line shows that the menu's handler did not run.
    EXPECT_EQ(host.bridge().droppedCalls, 1);
    EXPECT_EQ(host.logCount("Called from native environment"), 0u);
    EXPECT_TRUE(host.http().requests.empty());
    for (const char* k : kLists)
        EXPECT_EQ(host.str(k), std::string("old ") + k);
}

TEST(FeedClient, TheClientOutlivesTheMenuUntilItsAnswersArrive) {
    PromoHost host;
    host.launch();
    host.bridge().callSelector("HelloWorldSelectors", "getInformationOfDevice", std::nullopt);
    host.frame();
    ASSERT_EQ(host.http().requests.size(), 1u);
    // The menu goes (and is released) while the feed is on its way.
    ASSERT_TRUE(host.tapNode("playItem"));
    // Long enough for the change of scene to finish, so the old menu is gone before the answer
    // comes. The client must not depend on the menu for its lifetime or for storing the result.
    host.advance(2.0);
    ASSERT_EQ(host.engine().sceneName(host.scene()), "CharacterSelect");

    // With a single game in the feed the draw has one possible outcome, so no random numbers need
    // scripting.
    host.http().respondOk(
        0, feedOf({{"Tooth Fairy", "https://s.test/t", "Brush", "http://i.test/t.png"}}));
    host.frame();
    EXPECT_EQ(host.str("APPP_TO_SHOW_NAME"), "Tooth Fairy");
    ASSERT_EQ(host.http().requests.size(), 2u);
    host.http().respondBytes(1, gradientPng(4, 4));
    host.frame();
    EXPECT_EQ(host.str("APPP_TO_SHOW_IMAGE_BUFFER"),
              host.paths().writable + host.http().requests[1].tag);
}

TEST(FeedClient, FailedAnswersOnlyLog) {
    struct Case {
        const char* what;
        engine::HttpResponse response;
        std::vector<std::string> lines;
    };
    // The status code is left at its default, which the log shows as 0: the mark of an answer that
    // never reached a server.
    engine::HttpResponse noServer;
    noServer.error = "Could not connect to server";
    engine::HttpResponse serverError;
    // The body is a feed that would parse. Its name must not reach the store, so the status has to
    // be looked at before the body. The error text is left empty, and the last log line therefore
    // ends after "error buffer: ".
    serverError.statusCode = 500;
    serverError.body = bytesOf(feedOf({{"Should Not", "u", "p", "i"}}));
    const Case cases[] = {
        {"no connection",
         noServer,
         {"response code: 0", "response failed", "error buffer: Could not connect to server"}},
        {"a 500 with a feed in its body",
         serverError,
         {"response code: 500", "response failed", "error buffer: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromoHost host;
        host.launch();
        storeOldValues(host.defaults());
        host.clearTrace();
        host.bridge().callSelector("HelloWorldSelectors", "getInformationOfDevice", std::nullopt);
        host.frame();
        ASSERT_EQ(host.http().requests.size(), 1u);
        host.http().respond(0, c.response);
        host.frame();
        // Keeps the lines that belong to the answer and passes over what else the call-back and
        // the request log, so the comparison is about these three lines and their order.
        std::vector<std::string> lines;
        for (const auto& l : host.logs())
            if (l.rfind("response", 0) == 0 || l.rfind("error buffer", 0) == 0) lines.push_back(l);
        EXPECT_EQ(lines, c.lines);
        for (const char* k : kLists)
            EXPECT_EQ(host.str(k), std::string("old ") + k);
        EXPECT_EQ(host.http().requests.size(), 1u);  // nothing retried
    }
    // No response at all: nothing happens, not even a line.
    PromoHost host;
    host.launch();
    host.clearTrace();
    // The two handlers treat a null response differently: the feed's one returns without a word,
    // the picture's one logs "No Response". Both are called directly, since an answer from the
    // fake HTTP client always carries a response.
    auto* client = DetailForCrossPromotion::create();
    client->onHttpRequestCompleted(nullptr);
    EXPECT_TRUE(host.logs().empty());
    client->onImageDownLoaded(nullptr, "img1.png");
    EXPECT_EQ(host.logs(), std::vector<std::string>{"No Response"});
}

// --- drawing the promoted app ----------------------------------------------------------------

struct DrawHost {
    DrawHost() { host.launch(); }
    // Writes the lists straight into the store, past the parser, so a test can set up lists of
    // unequal length that no longer line up.
    void lists(const char* names, const char* urls, const char* promos, const char* images) {
        host.defaults().values["cp_app_name"] = std::string(names);
        host.defaults().values["cp_app_url"] = std::string(urls);
        host.defaults().values["cp_app_promo"] = std::string(promos);
        host.defaults().values["cp_app_image_url"] = std::string(images);
    }
    // The numbers are used up in a fixed order: one swap for each name, then the pick, then the
    // picture's number. They have to be scripted before the draw, and the log is cleared after the
    // launch so that the counted lines come from this draw.
    void draw(std::vector<uint32_t> randoms) {
        host.random().script(std::move(randoms));
        host.clearTrace();
        DetailForCrossPromotion::create()->setNextItemtoShow();
    }
    PromoHost host;
};

TEST(PromotedAppDraw, ShufflesACopyOfTheNamesThenTakesOneEntryAtRandom) {
    struct Case {
        // The pick is taken modulo the number of names and the picture's number modulo 100, plus
        // 1. For {0, 0, 0, 5, 100} the shuffled order is C, A, B; 5 mod 3 = 2 takes B, and 100 mod
        // 100 + 1 = 1 gives img1.png.
        std::vector<uint32_t> randoms;  // three swaps, the pick, the picture number
        const char* name;
        // The place of the name in the stored list, not in the shuffled copy. The name drawn is
        // looked up in the stored order again, and that index fetches the address, the text and
        // the picture.
        int index;
        const char* picture;
    };
    // Swaps of i with r mod 3: r = 0,0,0 turns A,B,C into C,A,B; r = 1,2,0 into A,C,B.
    const Case cases[] = {
        {{0, 0, 0, 0, 41}, "Cc Game", 2, "img42.png"},
        {{0, 0, 0, 1, 99}, "Aa Game", 0, "img100.png"},
        {{0, 0, 0, 5, 100}, "Bb Game", 1, "img1.png"},
        {{1, 2, 0, 3, 0}, "Aa Game", 0, "img1.png"},
        {{1, 2, 0, 4, 6}, "Cc Game", 2, "img7.png"},
    };
    for (const Case& c : cases) {
        DrawHost d;
        d.lists("Aa Game$Bb Game$Cc Game", "ua$ub$uc", "pa$pb$pc",
                "http://i.test/a$http://i.test/b$http://i.test/c");
        const int flushes = d.host.defaults().flushCount;
        d.draw(c.randoms);
        SCOPED_TRACE(c.name);
        const std::string letter(1, static_cast<char>('a' + c.index));
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_NAME"), c.name);
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_URL"), "u" + letter);
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_PROMO"), "p" + letter);
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_IMAGE_URL"), "http://i.test/" + letter);
        EXPECT_EQ(d.host.defaults().flushCount, flushes + 1);
        EXPECT_EQ(
            d.host.logCount(std::string("Compare String Are ") + c.name + "    With   " + c.name),
            1u);
        EXPECT_EQ(d.host.logCount("OK " + std::to_string(c.index)), 1u);
        ASSERT_EQ(d.host.http().requests.size(), 1u);
        EXPECT_EQ(d.host.http().requests[0].url, "http://i.test/" + letter);
        EXPECT_EQ(d.host.http().requests[0].tag, c.picture);
    }
}

TEST(PromotedAppDraw, NamesOfFourCharactersOrFewerInAllChooseNothing) {
    struct Case {
        // The length is that of the stored string with its dollars: "ab$cd" has four letters but
        // five characters and is drawn, while "a$bc" has four characters and is not.
        const char* names;
        bool drawn;
    };
    const Case cases[] = {{"", false},     {"Abcd", false}, {"a$bc", false},
                          {"Abcde", true}, {"ab$cd", true}, {"Doctor Kids", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        DrawHost d;
        storeOldValues(d.host.defaults());
        // Has to come after storeOldValues, which also fills the four list keys. These are
        // replaced here, and the shown keys keep their old values for the check that nothing was
        // chosen.
        d.lists(c.names, "u1$u2", "p1$p2", "http://i.test/1$http://i.test/2");
        d.draw({});
        EXPECT_EQ(d.host.http().requests.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            // Nothing is scripted, so which name is drawn is left open; it must be one of the
            // pieces of the names list.
            const auto names = splitstring::androidSpliteString(c.names);
            EXPECT_NE(std::find(names.begin(), names.end(), d.host.str("APPP_TO_SHOW_NAME")),
                      names.end());
        } else {
            for (const char* k : kShown)
                EXPECT_EQ(d.host.str(k), std::string("old ") + k);
        }
    }
}

TEST(PromotedAppDraw, DuplicateNamesTakeTheFirstGameOfTheName) {
    // r = 0,0,0 turns the names into Same(3rd), Same(1st), Other: picks 0 and 1 draw the two
    // games named "Same Game".
    for (uint32_t pick : {0u, 1u}) {
        // Pick 0 draws the third game's name and pick 1 the first game's. The lookup knows the
        // name alone and stops at the first match, so both end at entry 0 and the third game's
        // address, u3, is never used.
        DrawHost d;
        d.lists("Same Game$Other Game$Same Game", "u1$u2$u3", "p1$p2$p3",
                "http://i.test/1$http://i.test/2$http://i.test/3");
        d.draw({0, 0, 0, pick, 0});
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_URL"), "u1") << pick;
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_PROMO"), "p1");
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_IMAGE_URL"), "http://i.test/1");
        EXPECT_EQ(d.host.logCount("OK 0"), 1u);
    }
}

TEST(PromotedAppDraw, ADollarInsideAValueShiftsItsListAndAMissingEntryIsEmpty) {
    // "Doc$tor" made three names of two games: the other lists have two entries.
    struct Case {
        // The index comes from the names list of three and is used on lists of two. Pick 1 is
        // "Doc", index 0, with "u1"; pick 2 is "tor", index 1, with "u2"; pick 0 is "Nurse Joy",
        // index 2, which the other lists do not have, so its address is empty.
        uint32_t pick;  // after r = 0,0,0 the order is Nurse Joy, Doc, tor
        const char* name;
        const char* url;
        size_t pictureRequests;
    };
    const Case cases[] = {
        {1, "Doc", "u1", 1},
        {2, "tor", "u2", 1},  // the second game's link under the first game's half-name
        {0, "Nurse Joy", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawHost d;
        d.lists("Doc$tor$Nurse Joy", "u1$u2", "p1$p2", "http://i.test/1$http://i.test/2");
        d.draw({0, 0, 0, c.pick, 0});
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_NAME"), c.name);
        EXPECT_EQ(d.host.str("APPP_TO_SHOW_URL"), c.url);
        // One request is made even for the entry without an address: the draw does not leave it
        // out, and the failure comes back as an answer like any other.
        ASSERT_EQ(d.host.http().requests.size(), c.pictureRequests);
        if (*c.url == '\0') {
            // No picture address: the request fails at once and only logs.
            EXPECT_EQ(d.host.str("APPP_TO_SHOW_IMAGE_URL"), "");
            // At least one line and not exactly one, because more than one of the lists is too
            // short for this index.
            EXPECT_GE(d.host.logCount("has 2 entries, no entry 2"), 1u);
            // The failed request is reported through the call-back, which needs a frame to run.
            d.host.frame();
            EXPECT_EQ(d.host.logCount("response failed"), 1u);
        }
    }
}

// --- saving the picture ------------------------------------------------------------------------

TEST(PictureSave, ThePathIsStoredEvenWhenTheBytesAreNoPicture) {
    // A PNG begins with 8 signature bytes and the 8 bytes of length and type of its IHDR chunk, so
    // the width lies at bytes 16 to 19 and the height at 20 to 23, highest byte first: 00 00 13 88
    // is 0x1388 = 5000.
    std::vector<uint8_t> huge = gradientPng(2, 2);
    // The header claims 5000 x 5000: the codec refuses it before decoding.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = 0x88;
    huge[20] = 0, huge[21] = 0, huge[22] = 0x13, huge[23] = 0x88;
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        // Whether a file lies at the path afterwards. The stored path is the same in all four
        // cases; it is the file that tells a usable picture from a refused one.
        bool fileSaved;
    };
    const Case cases[] = {
        {"a PNG", gradientPng(3, 2), true},
        {"an HTML error page sent with 200", bytesOf("<html>Not here</html>"), false},
        {"a picture too large to take", huge, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PromoHost host(true);
        host.launch();
        host.defaults().values["APPP_TO_SHOW_IMAGE_BUFFER"] = std::string("old path");
        // 6 mod 100 + 1 = 7, so the picture is img7.png and the older file can be put at the same
        // path beforehand.
        host.random().script({6});
        DetailForCrossPromotion::create()->downLoadImage("http://i.test/p.png");
        ASSERT_EQ(host.http().requests.size(), 1u);
        ASSERT_EQ(host.http().requests[0].tag, "img7.png");
        const std::string path = host.paths().writable + "img7.png";
        // An older picture of the same number lies there.
        ASSERT_TRUE(testhost::writeSolidPng(path, 5, 5, 0, 255, 0));
        host.http().respondBytes(0, c.body);
        host.frame();
        EXPECT_EQ(host.str("APPP_TO_SHOW_IMAGE_BUFFER"), path);
        if (c.fileSaved) {
            // The older picture is 5 wide and the new one 3, so the width shows that the file was
            // replaced and not just left there.
            auto saved = engine::PngCodec().load(path);
            ASSERT_TRUE(saved.has_value());
            EXPECT_EQ(saved->width, 3);
        } else {
            // Not the old picture: the pop-up must find nothing rather than another app's.
            EXPECT_FALSE(fs::exists(path));
        }
    }
}

// The files that crashed, hung or exhausted the old decoder, served as the picture: one line says
// why it is refused, and nothing is saved.
TEST(PictureSave, HostilePicturesAreRefusedWithOneLogLine) {
    // A fresh host for each file, so one picture's result cannot hide another's. The folder also
    // holds .plist files, which are not pictures and are skipped. A picture file added there is
    // picked up without a change here, but it has to fit one of the two expected messages.
    for (const auto& entry : fs::directory_iterator(fs::path(KD_TEST_FIXTURES_DIR) / "hostile")) {
        if (entry.path().extension() == ".plist") continue;
        SCOPED_TRACE(entry.path().filename().string());
        PromoHost host(true);
        host.launch();
        host.random().script({6});
        DetailForCrossPromotion::create()->downLoadImage("http://i.test/p.png");
        // Cleared after the request is made, so the log compared below holds just the lines
        // written for the answer.
        host.clearTrace();
        const std::vector<uint8_t> body = readFile(entry.path().string());
        host.http().respondBytes(0, body);
        host.frame();
        // Comparing the whole log fixes the order and rules out further lines. The expected
        // message depends on the first byte: 0x89 opens the PNG signature, so such a file gets as
        // far as the decoder, and others are turned away as no PNG. The fixture must not be empty,
        // since its first byte is read.
        EXPECT_EQ(host.logs(), (std::vector<std::string>{
                                   "response code: 200",
                                   "image: refused " + std::to_string(body.size()) +
                                       (body[0] == 0x89 ? " bytes: cannot decode the PNG picture: "
                                                          "end of stream"
                                                        : " bytes: not a PNG picture")}));
        EXPECT_EQ(host.str("APPP_TO_SHOW_IMAGE_BUFFER"), host.paths().writable + "img7.png");
        EXPECT_FALSE(fs::exists(host.paths().writable + "img7.png"));
    }
}

// Unlike a picture that arrives and is refused, which still replaces the stored path, a request
// that fails leaves the path alone, so the earlier picture stays in use. The picture's number does
// not matter here, and no random numbers are scripted.
TEST(PictureSave, AFailedPictureRequestKeepsTheOldPath) {
    PromoHost host(true);
    host.launch();
    host.defaults().values["APPP_TO_SHOW_IMAGE_BUFFER"] = std::string("/old/img3.png");
    DetailForCrossPromotion::create()->downLoadImage("http://i.test/p.png");
    host.clearTrace();
    host.http().respondError(0, "HTTP 404", 404);
    host.frame();
    EXPECT_EQ(host.str("APPP_TO_SHOW_IMAGE_BUFFER"), "/old/img3.png");
    EXPECT_EQ(host.logs(), (std::vector<std::string>{"response code: 404", "response failed",
                                                     "error buffer: HTTP 404"}));
}

}  // namespace
}  // namespace promotest
