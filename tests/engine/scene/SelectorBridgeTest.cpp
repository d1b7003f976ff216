// The selector bridge (over the player's recording Java side) on a real engine.
#include <gtest/gtest.h>

#include <thread>

#include "engine/backends/headless/RecordingBridge.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SelectorBridge.h"
#include "tests/engine/services/ServiceTestSupport.h"
#include "tests/support/BridgeWorld.h"

namespace {

using engine::BridgeParams;
using engine::Json;
using engine::Node;

using World = testhost::BridgeWorld;

// The World takes ownership of the bridge it is given, and the tests then go through w.bridge.
std::unique_ptr<engine::SelectorBridge> recordingBridge() {
    return std::make_unique<engine::SelectorBridge>(std::make_unique<engine::RecordingBridge>());
}

// Counts the calls of a selector and keeps the target, data and thread of the last one. handler()
// captures this, so a Received must not move or go away while a call can still run.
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

// Boils the trace down to its selector events, each as "op group/name" such as "call G/n", in the
// order they were traced. Other events are skipped, so a test can compare the whole list.
std::vector<std::string> selectorOps(const std::vector<Json>& events) {
    std::vector<std::string> out;
    for (const Json& e : events)
        if (e["ev"].get<std::string>() == "selector")
            out.push_back(e["op"].get<std::string>() + " " + e["group"].get<std::string>() + "/" +
                          e["name"].get<std::string>());
    return out;
}

TEST(SelectorBridge, ACallRunsOnTheMainThreadAsAnActionOnItsTarget) {
    kdtest::TraceCapture trace;
    World w(recordingBridge());
    Received got;
    w.bridge->registerSelector("HelloWorldSelectors", "getInformationOfDevice", w.layer,
                               got.handler());
    // The call is made on a second thread and joined at once, so it is already queued when the
    // delivery below starts.
    std::thread([&] {
        w.bridge->callSelector("HelloWorldSelectors", "getInformationOfDevice",
                               std::map<std::string, std::string>{{"k", "v"}});
    }).join();
    // Delivery alone only turns the queued call into an action on the layer. The handler runs when
    // the frames further down step that action, which is why the count is still 0 here.
    w.bridge->deliverPending();
    EXPECT_EQ(got.calls, 0) << "ran inside the delivery, not as an action";
    EXPECT_TRUE(w.layer->isRunningAnyAction());
    w.frames(2);
    EXPECT_EQ(got.calls, 1);
    EXPECT_EQ(got.target, w.layer);
    EXPECT_EQ(got.data, (BridgeParams{{{"k", "v"}}}));
    // The handler ran on the thread that drives the frames, not on the one that made the call.
    EXPECT_EQ(got.thread, std::this_thread::get_id());
    EXPECT_EQ(selectorOps(trace.events),
              (std::vector<std::string>{"register HelloWorldSelectors/getInformationOfDevice",
                                        "call HelloWorldSelectors/getInformationOfDevice"}));
}

TEST(SelectorBridge, ACallForATargetThatLeftTheRunningSceneIsDropped) {
    // leave takes the target out of the running scene; beforeDelivery says whether that happens
    // while the call is still queued or once a frame has made it an action.
    struct Case {
        const char* name;
        void (*leave)(World&);
        bool beforeDelivery;
    };
    // The lambdas capture nothing, so they convert to plain function pointers and get the World of
    // their round as an argument.
    const Case cases[] = {
        {"removed from its scene", [](World& w) { w.layer->removeFromParent(); }, true},
        {"its scene replaced", [](World& w) { w.eng->replaceScene(engine::Scene::create()); },
         true},
        {"its scene replaced with a fade",
         [](World& w) {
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
        // A new World for each case, since leave changes the scene for good.
        World w(recordingBridge());
        Received got;
        w.bridge->registerSelector("G", "n", w.layer, got.handler());
        w.bridge->callSelector("G", "n", std::nullopt);
        if (c.beforeDelivery) {
            c.leave(w);
            w.frames(3);
        } else {
            // This frame delivers the call but does not run its action yet; leaving now must keep
            // the action from running.
            w.eng->frame();
            c.leave(w);
            w.frames(3);
        }
        EXPECT_EQ(got.calls, 0);
        // The drop is traced and logged when delivery finds the target gone. In the last case
        // delivery found it in place, so there is no drop of this call to look for.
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

TEST(SelectorBridge, UnknownSelectorsAreDroppedAndReRegistrationReplaces) {
    kdtest::TraceCapture trace;
    kdtest::LogCapture logs;
    World w(recordingBridge());
    Received first, second;
    // Queued before the registrations but traced after them: a registration is traced at once,
    // while a call is looked up only when a frame delivers it.
    w.bridge->callSelector("G", "unknown", std::nullopt);
    w.bridge->registerSelector("G", "n", w.layer, first.handler());
    w.bridge->registerSelector("G", "n", w.layer, second.handler());
    w.bridge->registerSelector("G", "n", nullptr, first.handler());  // refused
    w.bridge->callSelector("G", "n", std::nullopt);
    w.bridge->callSelector("other", "n", std::nullopt);
    w.frames(3);
    // The refused registration with a null target neither removes second nor adds a "register"
    // event, so the one valid call goes to second.
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    // A call made with nullopt arrives without params, which is not the same as an empty map.
    EXPECT_FALSE(second.data.has_value());
    EXPECT_EQ(selectorOps(trace.events),
              (std::vector<std::string>{"register G/n", "register G/n", "dropped G/unknown",
                                        "call G/n", "dropped other/n"}));
    EXPECT_EQ(logs.count("dropped"), 2u) << logs.all();
}

TEST(SelectorBridge, CallsFromManyThreadsAreAllDelivered) {
    World w(recordingBridge());
    // Needs no lock although four threads make calls: the handler runs only in the frames, which
    // this thread drives.
    Received got;
    w.bridge->registerSelector("G", "n", w.layer, got.handler());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                w.bridge->callSelector("G", "n", std::nullopt);
        });
    }
    for (int i = 0; i < 20; ++i)
        w.eng->frame();  // frames run while the calls arrive
    for (auto& t : threads)
        t.join();
    // All callers are joined by now, so the first frame delivers what is left and the second runs
    // it as actions.
    w.frames(2);
    // 4 threads x 50 calls: none lost and none run twice.
    EXPECT_EQ(got.calls, 200);
}

// A Java side that floods selector calls cannot grow the queue: the calls beyond the bound
// wait for no frame, and each flood is one log line however many frames it lasts.
TEST(SelectorBridge, AFloodOfCallsIsBoundedWithOneLogLinePerBurst) {
    kdtest::LogCapture logs;
    auto owned = recordingBridge();
    // Kept from before the move so the test can read queuedCalls(); the World owns the bridge, so
    // core is good only as long as w is.
    engine::SelectorBridge* core = owned.get();
    World w(std::move(owned));
    Received got;
    w.bridge->registerSelector("G", "n", w.layer, got.handler());
    constexpr size_t kMax = engine::SelectorBridge::kMaxQueuedCalls;
    // Four threads push kMax calls each and no frame runs before they are joined. Whatever the
    // interleaving, kMax calls stay queued and 3 * kMax are dropped.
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
    // The frame empties the queue and reports the drops of the whole flood in one line, with their
    // number.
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
    // Three floods got kMax calls each into the queue; the dropped ones are not made up for later.
    EXPECT_EQ(got.calls, static_cast<int>(3 * kMax));
}

TEST(SelectorBridge, MessagesAreTracedWithParamsObjectEmptyOrNull) {
    kdtest::TraceCapture trace("bridge");
    auto recording = std::make_unique<engine::RecordingBridge>();
    // The bridge takes the recording over on the next line, so this reference is valid only while
    // bridge lives.
    const engine::RecordingBridge& javaSide = *recording;
    engine::SelectorBridge bridge(std::move(recording));
    bridge.send("startFlurry",
                std::map<std::string, std::string>{{"screenName", "Velkari - Splash"}});
    // An empty map and nullopt stay apart all the way: the first is traced as {}, the second as
    // null.
    bridge.send("removeNotificationBatch", std::map<std::string, std::string>{});
    bridge.send("callChartBoast", std::nullopt);
    ASSERT_EQ(trace.events.size(), 3u);
    EXPECT_EQ(trace.events[0]["msg"], Json("startFlurry"));
    EXPECT_EQ(engine::jsonLine(trace.events[0]["params"]), R"({"screenName":"Velkari - Splash"})");
    EXPECT_EQ(engine::jsonLine(trace.events[1]["params"]), "{}");
    EXPECT_TRUE(trace.events[2]["params"].is_null());
    EXPECT_EQ(engine::jsonLine(trace.events[2]).find("\"params\":null") != std::string::npos, true);
    // The Java side got the same three messages, in the order they were sent.
    ASSERT_EQ(javaSide.sent().size(), 3u);
    EXPECT_EQ(javaSide.sent()[2].first, "callChartBoast");
}

}  // namespace
