// The desktop host's stand-in for the Java side, behind the selector bridge on a real engine.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SelectorBridge.h"
#include "hosts/desktop/DesktopBridge.h"
#include "tests/engine/services/ServiceTestSupport.h"
#include "tests/support/BridgeWorld.h"

namespace {

using engine::BridgeParams;
using engine::Node;

using World = testhost::BridgeWorld;

// Keeps a count of the answers and the last target and data. The handler captures this object's
// address, so a Received has to stay where it is for as long as its selector can still be called.
struct Received {
    int calls = 0;
    Node* target = nullptr;
    BridgeParams data;
    engine::JavaBridge::Selector handler() {
        return [this](Node* t, const BridgeParams& d) {
            ++calls;
            target = t;
            data = d;
        };
    }
};

class DesktopBridgeTest : public testing::Test {
  protected:
    // Everything the bridge prints goes to the fixture's own file, where printed() finds it.
    // Without a launcher the bridge uses its default one, which looks up a real xdg-open.
    std::unique_ptr<desktop::DesktopBridge> make(desktop::DesktopBridge::Launcher launcher = {}) {
        desktop::DesktopBridge::Options options;
        options.out = out;
        options.packageName = "org.example.kids";
        options.launcher = std::move(launcher);
        return std::make_unique<desktop::DesktopBridge>(store, options);
    }
    // Returns everything printed so far, not just what is new: each call flushes, goes back to the
    // start and reads to the end, which leaves the position ready for more output to be appended.
    std::string printed() {
        std::fflush(out);
        std::rewind(out);
        std::string s;
        // An int, because a char could not tell EOF from a 0xFF byte.
        for (int c; (c = std::fgetc(out)) != EOF;)
            s += static_cast<char>(c);
        return s;
    }
    // The bridges are locals of the test bodies, so they are gone before their output file closes.
    void TearDown() override { std::fclose(out); }

    kdtest::TempDir dir;
    // Declared after dir because its path lies in that folder; members are destroyed in reverse,
    // so the folder object outlives the store.
    engine::SqliteDefaults store{engine::SqliteDefaults::pathIn(dir.folder())};
    FILE* out = std::tmpfile();
};

TEST_F(DesktopBridgeTest, AnswersTheDeviceRequestWithTheKeysAndACallBack) {
    World w(std::make_unique<engine::SelectorBridge>(make()));
    Received got;
    w.bridge->registerSelector("HelloWorldSelectors", "getInformationOfDevice", w.layer,
                               got.handler());
    w.bridge->send("getInformationOfDevice", std::nullopt);
    EXPECT_EQ(got.calls, 0) << "the answer comes later, not from inside send()";
    // The answer is delivered by running frames, so the count can only change here.
    w.frames(3);
    EXPECT_EQ(got.calls, 1);
    for (const char* key :
         {"UUID", "DEVICE_NAME", "VERSION_NAME", "CURRENT_DATE", "PACKAGE_NAME"}) {
        std::string value = store.getString(key);
        EXPECT_FALSE(value.empty()) << key;
        // The game puts these into a URL as they are.
        EXPECT_EQ(value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789-._"),
                  std::string::npos)
            << key << " = " << value;
    }
    EXPECT_EQ(store.getString("PACKAGE_NAME"), "org.example.kids");
    // The usual text form of a UUID: 32 hex digits and four hyphens.
    EXPECT_EQ(store.getString("UUID").size(), 36u);
    std::string uuid = store.getString("UUID");
    // A second request must be answered again, but with the identifier stored by the first one.
    w.bridge->send("getInformationOfDevice", std::nullopt);
    w.frames(3);
    EXPECT_EQ(got.calls, 2);
    EXPECT_EQ(store.getString("UUID"), uuid) << "a device keeps its identifier";
    // Absent parameters are printed as null.
    EXPECT_NE(printed().find("bridge: getInformationOfDevice null\n"), std::string::npos);
}

TEST_F(DesktopBridgeTest, OpensOnlyHttpLinksThroughAnArgumentVector) {
    // Filled by the launcher below in place of starting a program. The lambda holds it by
    // reference, so it is declared before the bridge.
    std::vector<std::vector<std::string>> launched;
    auto bridge =
        std::make_unique<engine::SelectorBridge>(make([&](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        }));
    struct Case {
        BridgeParams params;
        bool opened;
    };
    using Dict = std::map<std::string, std::string>;
    // The scheme is matched without regard to case, and shell characters such as ; and $( are let
    // through because no shell reads the link. Other schemes, a leading dash, a blank or a newline
    // are refused, and so are an empty link, a missing key and missing parameters.
    const std::vector<Case> cases = {
        {Dict{{"appURL", "https://play.example.org/store/apps?id=org.example.game"}}, true},
        {Dict{{"appURL", "HTTP://example.org/a;b&c=$(id)`x`"}}, true},
        {Dict{{"appURL", "file:///etc/passwd"}}, false},
        {Dict{{"appURL", "javascript:alert(1)"}}, false},
        {Dict{{"appURL", "market://details?id=x"}}, false},
        {Dict{{"appURL", "-h"}}, false},
        {Dict{{"appURL", "https://example.org/a b"}}, false},
        {Dict{{"appURL", "https://example.org/\n--version"}}, false},
        {Dict{{"appURL", ""}}, false},
        {Dict{{"other", "https://example.org/"}}, false},
        {std::nullopt, false},
    };
    kdtest::LogCapture logs;
    for (const Case& c : cases) {
        launched.clear();
        bridge->send("openCrossPromoteApp", c.params);
        if (c.opened) {
            // Stops the test if nothing was launched, since the next line reads the first entry.
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.params->at("appURL")}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
    // Eleven cases less the two that open: every refusal is logged, even when there was no link at
    // all.
    EXPECT_EQ(logs.count("not opening"), 9u) << logs.all();
    // The message is printed even when its link is then refused.
    EXPECT_NE(printed().find("bridge: openCrossPromoteApp {\"appURL\":\"file:///etc/passwd\"}\n"),
              std::string::npos);
}

TEST_F(DesktopBridgeTest, TheDefaultLauncherPassesTheLinkAsOneArgument) {
    // A stand-in xdg-open on PATH that writes down its arguments.
    std::string script = dir.file("xdg-open");
    std::string record = dir.file("args");
    // Each argument goes on a line of its own, so a link split in two, or an extra argument, would
    // show up as more lines in the record.
    std::string text =
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n";
    kdtest::writeBytes(script, std::vector<uint8_t>(text.begin(), text.end()));
    chmod(script.c_str(), 0755);
    // Copied into a string before setenv, which may invalidate the pointer getenv returned.
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.folder() + ":" + path).c_str(), 1);
    {
        auto owned = make();
        // Ownership moves into the selector bridge on the next line; this pointer stays good only
        // while that bridge lives.
        desktop::DesktopBridge* javaSide = owned.get();
        engine::SelectorBridge bridge(std::move(owned));
        bridge.send("openCrossPromoteApp", std::map<std::string, std::string>{
                                               {"appURL", "https://x.example/?q=$(id);`id`"}});
        // The script runs as a child process, and the record is complete only once it has ended.
        javaSide->waitForChildren();
    }
    setenv("PATH", path.c_str(), 1);
    auto bytes = kdtest::readBytes(record);
    // One line, with $(id) and the backquotes unexpanded: no shell has read the link. The newline
    // comes from the script's printf.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "https://x.example/?q=$(id);`id`\n");
}

}  // namespace
