// Both hosts' flags as CLI11 reads them: values after the flag or '=', the last of a repeated
// flag, the words a bad command line gets; and the usage lines made from the same declarations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/player/PlayerOptions.h"

namespace {

using Args = std::vector<std::string>;

// Goes through the desktop window's parser twice over: one good command line whose fields are
// compared, then a table of bad ones that must each be refused with their own words.
TEST(CommandLine, TheWindowsFlagsAreReadAsWrittenAndBadOnesSaySo) {
    desktop::DesktopOptions o;
    std::string error;
    // Both ways of giving a value are mixed here, and --size comes twice: 600x800 is read first,
    // then 640x960 replaces both numbers.
    ASSERT_TRUE(desktop::parseDesktopOptions({"--size", "600x800", "--size=640x960", "--language=",
                                              "--promo-server", "http://127.0.0.1:1"},
                                             &o, &error))
        << error;
    EXPECT_EQ(o.width, 640);  // the last --size
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.language, std::string());  // an empty tag, given: English with a line
    EXPECT_EQ(o.promoServer, "http://127.0.0.1:1");
    struct Bad {
        Args args;
        const char* said;
    };
    // A size can have the right form and still be refused, as 600x0 is for its zero height.
    // --trace is a flag of the player alone, so the window must not know it.
    for (const Bad& bad :
         {Bad{{"--language"}, "--language needs a value"}, Bad{{"--size"}, "--size needs a value"},
          Bad{{"--full-redraw=1"}, "--full-redraw takes no value"},
          Bad{{"--frobnicate", "x"}, "unknown option '--frobnicate'"},
          Bad{{"stray"}, "unknown option 'stray'"}, Bad{{"--size", "600x0"}, "--size takes WxH"},
          Bad{{"--frames", "1.5"}, "--frames takes a positive whole number"},
          Bad{{"--trace", "t.jsonl"}, "unknown option '--trace'"}}) {
        desktop::DesktopOptions ignored;
        EXPECT_FALSE(desktop::parseDesktopOptions(bad.args, &ignored, &error)) << bad.args[0];
        // The same error string serves all the cases. No two expect the same words, so text left
        // from the case before cannot satisfy this search.
        EXPECT_NE(error.find(bad.said), std::string::npos) << bad.args[0] << ": " << error;
    }
}

TEST(CommandLine, ThePlayersFlagsAreReadAsWrittenAndBadOnesSaySo) {
    player::PlayerOptions o;
    std::string error;
    ASSERT_TRUE(player::parsePlayerOptions({"--verbose", "--headless=a.kdscript", "--trace",
                                            "t.jsonl", "--dump-boxes", "--language", "de"},
                                           &o, &error))
        << error;
    EXPECT_EQ(o.script, "a.kdscript");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.dumpBoxes);
    // Not on the command line above, so this checks the default.
    EXPECT_FALSE(o.parentalGate);
    EXPECT_EQ(o.language, "de");
    struct Bad {
        Args args;
        const char* said;
    };
    // Where --headless has its script, the flag after it is the only thing left to complain about.
    // A missing value and an empty one (--headless=) get different words, while an empty
    // --language= is accepted by the window.
    for (const Bad& bad :
         {Bad{{"--headless"}, "--headless needs a value"},
          Bad{{"--headless", "a.kdscript", "--verbose=yes"}, "--verbose takes no value"},
          Bad{{"--headless", "a.kdscript", "--size", "1x1"}, "unknown option '--size'"},
          Bad{{"--headless="}, "--headless needs a SCRIPT"}}) {
        player::PlayerOptions ignored;
        // Named by the last argument, since every case here starts with --headless.
        EXPECT_FALSE(player::parsePlayerOptions(bad.args, &ignored, &error)) << bad.args.back();
        EXPECT_NE(error.find(bad.said), std::string::npos) << bad.args.back() << ": " << error;
    }
}

// The usage lines come from the flags' declarations: each names every flag of its host.
TEST(CommandLine, EachUsageLineNamesEveryFlagOfItsHost) {
    const std::string window = desktop::desktopUsage();
    for (const char* flag : {"[--size WxH]", "[--data DIR]", "[--assets DIR]",
                             "[--promo-server URL]", "[--parental-gate]", "[--language TAG]",
                             "[--full-redraw]", "[--frames N]", "[--shot FILE]"})
        EXPECT_NE(window.find(flag), std::string::npos) << flag << "\n" << window;
    const std::string headless = player::playerUsage();
    // Searching backwards from position 0 can match only at the very start, so the usage must
    // begin with these words. --headless stands without brackets because it is required; --trace
    // is covered here and so is missing from the list below.
    EXPECT_EQ(headless.rfind("usage: kids-doctor --headless SCRIPT [--trace FILE]", 0), 0u)
        << headless;
    for (const char* flag :
         {"[--shots DIR]", "[--data DIR]", "[--assets DIR]", "[--promo-server URL]",
          "[--parental-gate]", "[--language TAG]", "[--draw-every-frame]", "[--full-redraw]",
          "[--verbose]", "[--dump-boxes]"})
        EXPECT_NE(headless.find(flag), std::string::npos) << flag << "\n" << headless;
}

}  // namespace
