// The bridge core (through the player's recording bridge) on a real engine, and the desktop
// host's bridge.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <thread>

#include "ServiceTestSupport.h"
#include "engine/backends/headless/DesktopBridge.h"
#include "engine/backends/headless/RecordingBridge.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace {

using engine::BridgeParams;
using engine::Json;
using engine::Node;

// An engine running one scene with one layer, the bridge under test as its bridge.
struct World {
    // The raw pointer is taken before the move, since the engine owns the bridge afterwards; it is
    // valid as long as eng lives. The closing frame lets the scene start running before a test
    // registers the layer as a target.
    explicit World(std::unique_ptr<engine::JavaBridge> b) {
        bridge = b.get();
        engine::Services services;
        services.bridge = std::move(b);
        eng = std::make_unique<engine::Engine>(std::move(services), engine::Size{768, 1024});
        layer = engine::Layer::create();
        auto* scene = engine::Scene::create();
        scene->addChild(layer);
        eng->runScene(scene);
        eng->frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng->frame();
    }
    engine::JavaBridge* bridge;
    std::unique_ptr<engine::Engine> eng;
    engine::Layer* layer;
};

// Records what a selector handler was given. The handler captures this object by address, so it
// must stay in place and no frame may run the handler after it is gone.
struct Received {
    int calls = 0;
    Node* target = nullptr;
    BridgeParams data;
    std::thread::id thread;
    engine::JavaBridge::Selector handler() {
        return [this](Node* t, const BridgeParams& d) {
            ++calls;
            target = t;
            data = d;
            thread = std::this_thread::get_id();
        };
    }
};

// Boils the trace down to strings such as "dropped G/n", in the order the events were written, and
// skips events of other kinds.
std::vector<std::string> selectorOps(const std::vector<Json>& events) {
    std::vector<std::string> out;
    for (const Json& e : events)
        if (e["ev"].asString() == "selector")
            out.push_back(e["op"].asString() + " " + e["group"].asString() + "/" +
                          e["name"].asString());
    return out;
}

TEST(BridgeCore, ACallRunsOnTheMainThreadAsAnActionOnItsTarget) {
    kdtest::TraceCapture trace;
    World w(std::make_unique<engine::RecordingBridge>());
    Received got;
    w.bridge->registerSelector("HelloWorldSelectors", "getInformationOfDevice", w.layer,
                               got.handler());
    // Joining at once means the call is surely queued before the delivery below, while still
    // coming from a foreign thread.
    std::thread([&] {
        w.bridge->callSelector("HelloWorldSelectors", "getInformationOfDevice",
                               std::map<std::string, std::string>{{"k", "v"}});
    }).join();
    // Delivering by hand, without a frame, separates the two stages: the queued call becomes an
    // action on the layer, and only a later frame runs it.
    w.bridge->deliverPending();
    EXPECT_EQ(got.calls, 0) << "ran inside the delivery, not as an action";
    EXPECT_TRUE(w.layer->isRunningAnyAction());
    w.frames(2);
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(got.target, w.layer);
    EXPECT_EQ(got.data, (BridgeParams{{{"k", "v"}}}));
    // The handler ran on the test's own thread, the one that drives the frames, not on the one
    // that made the call.
    EXPECT_EQ(got.thread, std::this_thread::get_id());
    EXPECT_EQ(selectorOps(trace.events),
              (std::vector<std::string>{"register HelloWorldSelectors/getInformationOfDevice",
                                        "call HelloWorldSelectors/getInformationOfDevice"}));
}

TEST(BridgeCore, ACallForATargetThatLeftTheRunningSceneIsDropped) {
    // Lambdas without captures convert to the plain function pointer. The flag tells whether the
    // target leaves while the call is still queued or after it has become an action.
    struct Case {
        const char* name;
        void (*leave)(World&);
        bool beforeDelivery;
    };
    const Case cases[] = {
        {"removed from its scene", [](World& w) { w.layer->removeFromParent(); }, true},
        {"its scene replaced", [](World& w) { w.eng->replaceScene(engine::Scene::create()); },
         true},
        {"its scene replaced with a fade",
         [](World& w) {
             // Even with a one-second fade asked for, the old layer must count as having left by
             // the time the call is delivered.
             w.eng->replaceScene(engine::Scene::create(), engine::Transition{1.0, {0, 0, 0}});
         },
         true},
        // Delivered while the target was there; it leaves before the action runs.
        {"removed after delivery", [](World& w) { w.layer->removeFromParent(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kdtest::TraceCapture trace;
        kdtest::LogCapture logs;
        World w(std::make_unique<engine::RecordingBridge>());
        Received got;
        w.bridge->registerSelector("G", "n", w.layer, got.handler());
        w.bridge->callSelector("G", "n", std::nullopt);
        if (c.beforeDelivery) {
            c.leave(w);
            w.frames(3);
        } else {
            // One frame delivers the call but does not run it yet, so the target can leave between
            // the two stages.
            w.eng->frame();
            c.leave(w);
            w.frames(3);
        }
        EXPECT_EQ(got.calls, 0);
        // A drop is decided at delivery. In the last case the call had already been accepted, so
        // these checks do not apply to it.
        if (c.beforeDelivery) {
            EXPECT_EQ(selectorOps(trace.events).back(), "dropped G/n");
            EXPECT_EQ(logs.count("dropped"), 1u) << logs.all();
        }
        // A later call is still dropped, and nothing was touched after it was gone.
        w.bridge->callSelector("G", "n", std::nullopt);
        w.frames(3);
        EXPECT_EQ(got.calls, 0);
    }
}

TEST(BridgeCore, UnknownSelectorsAreDroppedAndReRegistrationReplaces) {
    kdtest::TraceCapture trace;
    kdtest::LogCapture logs;
    World w(std::make_unique<engine::RecordingBridge>());
    Received first, second;
    // Sent before anything is registered, yet its drop is traced after both registrations, because
    // the lookup happens when a frame delivers the call and not when it is made.
    w.bridge->callSelector("G", "unknown", std::nullopt);
    w.bridge->registerSelector("G", "n", w.layer, first.handler());
    w.bridge->registerSelector("G", "n", w.layer, second.handler());
    // A null target leaves the earlier registration standing: the second handler still gets the
    // call, and the trace shows two registrations, not three.
    w.bridge->registerSelector("G", "n", nullptr, first.handler());  // refused
    w.bridge->callSelector("G", "n", std::nullopt);
    w.bridge->callSelector("other", "n", std::nullopt);
    w.frames(3);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    // A call without parameters arrives as nullopt, not as an empty map.
    EXPECT_FALSE(second.data.has_value());
    EXPECT_EQ(selectorOps(trace.events),
              (std::vector<std::string>{"register G/n", "register G/n", "dropped G/unknown",
                                        "call G/n", "dropped other/n"}));
    EXPECT_EQ(logs.count("dropped"), 2u) << logs.all();
}

TEST(BridgeCore, CallsFromManyThreadsAreAllDelivered) {
    World w(std::make_unique<engine::RecordingBridge>());
    Received got;
    w.bridge->registerSelector("G", "n", w.layer, got.handler());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                w.bridge->callSelector("G", "n", std::nullopt);
        });
    }
    // Nothing ties these frames to the threads' progress, so calls may be queued before, during or
    // after a delivery; none may be lost or run twice.
    for (int i = 0; i < 20; ++i)
        w.eng->frame();  // frames run while the calls arrive
    for (auto& t : threads)
        t.join();
    // With the threads finished, one frame delivers what is left and the next runs it, giving 4 *
    // 50 = 200 calls.
    w.frames(2);
    EXPECT_EQ(got.calls, 200);
}

// A Java side that floods selector calls cannot grow the queue: the calls beyond the bound
// wait for no frame, and each flood is one log line however many frames it lasts.
TEST(BridgeCore, AFloodOfCallsIsBoundedWithOneLogLinePerBurst) {
    kdtest::LogCapture logs;
    auto owned = std::make_unique<engine::RecordingBridge>();
    // World exposes the bridge only through its JavaBridge interface, so the pointer needed for
    // queuedCalls() is taken before ownership moves.
    engine::BridgeCore* core = owned.get();
    World w(std::move(owned));
    Received got;
    w.bridge->registerSelector("G", "n", w.layer, got.handler());
    constexpr size_t kMax = engine::BridgeCore::kMaxQueuedCalls;
    // Four threads send kMax calls each with no frame in between, so each flood queues kMax calls
    // and drops 3 * kMax.
    auto flood = [&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                for (size_t i = 0; i < kMax; ++i)
                    w.bridge->callSelector("G", "n", std::nullopt);
            });
        }
        for (auto& t : threads)
            t.join();
    };
    flood();
    EXPECT_EQ(core->queuedCalls(), kMax);
    // This frame empties the queue and, as the drops are counted by then, the log line can give
    // their number.
    w.frames(1);
    EXPECT_EQ(core->queuedCalls(), 0u);
    EXPECT_EQ(logs.count("selector calls flood"), 1u) << logs.all();
    EXPECT_EQ(logs.count(std::to_string(3 * kMax) + " dropped"), 1u) << logs.all();

    flood();  // the burst goes on in the next frame: no second line
    w.frames(1);
    EXPECT_EQ(logs.count("selector calls flood"), 1u) << logs.all();
    w.frames(1);  // a frame without drops ends the burst
    flood();
    w.frames(2);  // delivered, then run as actions
    EXPECT_EQ(logs.count("selector calls flood"), 2u) << logs.all();
    // Each of the three floods got kMax calls through; the drops did not eat into what was already
    // queued.
    EXPECT_EQ(got.calls, static_cast<int>(3 * kMax));
}

TEST(BridgeCore, MessagesAreTracedWithParamsObjectEmptyOrNull) {
    kdtest::TraceCapture trace("bridge");
    engine::RecordingBridge bridge;
    bridge.send("startFlurry",
                std::map<std::string, std::string>{{"screenName", "Velkari - Splash"}});
    bridge.send("removeNotificationBatch", std::map<std::string, std::string>{});
    bridge.send("callChartBoast", std::nullopt);
    ASSERT_EQ(trace.events.size(), 3u);
    EXPECT_EQ(trace.events[0]["msg"], Json("startFlurry"));
    EXPECT_EQ(trace.events[0]["params"].dump(), R"({"screenName":"Velkari - Splash"})");
    EXPECT_EQ(trace.events[1]["params"].dump(), "{}");
    EXPECT_TRUE(trace.events[2]["params"].isNull());
    // The key itself has to be written out with a null value, so that a reader of the trace can
    // tell no parameters from an empty object.
    EXPECT_EQ(trace.events[2].dump().find("\"params\":null") != std::string::npos, true);
    ASSERT_EQ(bridge.sent().size(), 3u);
    EXPECT_EQ(bridge.sent()[2].first, "callChartBoast");
}

class DesktopBridgeTest : public testing::Test {
  protected:
    // Each bridge writes to the shared temporary file and the test's own store. Without a launcher
    // argument the option stays empty and the bridge uses its default one.
    std::unique_ptr<engine::DesktopBridge> make(engine::DesktopBridge::Launcher launcher = {}) {
        engine::DesktopBridge::Options options;
        options.out = out;
        options.packageName = "org.example.kids";
        options.launcher = std::move(launcher);
        return std::make_unique<engine::DesktopBridge>(store, options);
    }
    // Flushes first so that buffered output is seen, then reads from the start. The int loop
    // variable keeps EOF distinct from a 0xff byte.
    std::string printed() {
        std::fflush(out);
        std::rewind(out);
        std::string s;
        for (int c; (c = std::fgetc(out)) != EOF;)
            s += static_cast<char>(c);
        return s;
    }
    // Runs after the test body, so the bridges made there are already destroyed when their output
    // file closes.
    void TearDown() override { std::fclose(out); }

    // The order matters: members are initialised as declared, and the store's path is built from
    // the directory.
    kdtest::TempDir dir;
    engine::SqliteDefaults store{engine::SqliteDefaults::pathIn(dir.folder())};
    FILE* out = std::tmpfile();
};

TEST_F(DesktopBridgeTest, AnswersTheDeviceRequestWithTheKeysAndACallBack) {
    World w(make());
    Received got;
    w.bridge->registerSelector("HelloWorldSelectors", "getInformationOfDevice", w.layer,
                               got.handler());
    w.bridge->send("getInformationOfDevice", std::nullopt);
    EXPECT_EQ(got.calls, 0) << "the answer comes later, not from inside send()";
    // The reply takes the same path as a selector call from Java: queued, delivered by a frame,
    // then run as an action.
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
    // The usual text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(store.getString("UUID").size(), 36u);
    std::string uuid = store.getString("UUID");
    // A second request is answered again with its own callback, but must reuse the stored
    // identifier.
    w.bridge->send("getInformationOfDevice", std::nullopt);
    w.frames(3);
    EXPECT_EQ(got.calls, 2);
    EXPECT_EQ(store.getString("UUID"), uuid) << "a device keeps its identifier";
    EXPECT_NE(printed().find("bridge: getInformationOfDevice null\n"), std::string::npos);
}

TEST_F(DesktopBridgeTest, OpensOnlyHttpLinksThroughAnArgumentVector) {
    std::vector<std::vector<std::string>> launched;
    // Stands in for the real launcher, recording the argument vector and reporting success, so no
    // program is started.
    auto bridge = make([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    struct Case {
        BridgeParams params;
        bool opened;
    };
    using Dict = std::map<std::string, std::string>;
    // The scheme is matched without regard to case, and shell characters in a link are kept as
    // they are. Other schemes, a leading dash, a blank or newline, an empty link, a missing key
    // and missing parameters each lead to a refusal.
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
            ASSERT_EQ(launched.size(), 1u);
            // Exactly two elements: the program and the link, unchanged and unsplit.
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.params->at("appURL")}));
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
    // Eleven cases less the two opened leave nine, so each refusal logs one line, including those
    // with no link to show.
    EXPECT_EQ(logs.count("not opening"), 9u) << logs.all();
    // The message is printed even when its link is refused.
    EXPECT_NE(printed().find("bridge: openCrossPromoteApp {\"appURL\":\"file:///etc/passwd\"}\n"),
              std::string::npos);
}

TEST_F(DesktopBridgeTest, TheDefaultLauncherPassesTheLinkAsOneArgument) {
    // A stand-in xdg-open on PATH that writes down its arguments.
    std::string script = dir.file("xdg-open");
    std::string record = dir.file("args");
    // The script writes each argument on a line of its own, so a link that had been split would
    // show up as several lines.
    std::string text =
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n";
    kdtest::writeBytes(script, std::vector<uint8_t>(text.begin(), text.end()));
    chmod(script.c_str(), 0755);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    // Put in front so that this xdg-open is found before an installed one; the rest of the search
    // path stays.
    setenv("PATH", (dir.folder() + ":" + path).c_str(), 1);
    {
        auto bridge = make();
        bridge->send("openCrossPromoteApp", std::map<std::string, std::string>{
                                                {"appURL", "https://x.example/?q=$(id);`id`"}});
        // The script runs as a child process, so its record can be read only once it has ended.
        bridge->waitForChildren();
    }
    setenv("PATH", path.c_str(), 1);
    auto bytes = kdtest::readBytes(record);
    // Had a shell seen the link, $(id) and `id` would have been replaced by output and the
    // semicolon would have ended the command. The final newline comes from the script's printf.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "https://x.example/?q=$(id);`id`\n");
}

}  // namespace
