/*
 * Carries messages both ways between the game and the Java side. Outgoing ones are traced and
 * passed straight to javaSide_. Incoming calls may arrive on any thread, so callSelector() only
 * queues them under callsMutex_, and deliverPending() later matches each with a registration and
 * runs its handler as an action on the target. The registrations have no lock and belong to the
 * main thread.
 */
#include "engine/scene/SelectorBridge.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/scene/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace engine {

namespace {

void traceSelector(const char* op, const std::string& group, const std::string& name) {
    Trace::event("selector", Json{{"op", op}, {"group", group}, {"name", name}});
}

}  // namespace

Json bridgeParamsJson(const BridgeParams& params) {
    if (!params) return Json();
    Json object = Json::object();
    for (const auto& [key, value] : *params)
        object[key] = value;
    return object;
}

SelectorBridge::SelectorBridge(std::unique_ptr<JavaSide> javaSide)
    : javaSide_(std::move(javaSide)) {}

SelectorBridge::~SelectorBridge() = default;

void SelectorBridge::send(const std::string& message, const BridgeParams& params) {
    Trace::event("bridge", Json{{"msg", message}, {"params", bridgeParamsJson(params)}});
    // The Java side gets this bridge to answer through. No lock is held here, so it may use
    // callSelector() from inside receive(); the answer is queued, not run on the spot.
    javaSide_->receive(message, params, *this);
}

void SelectorBridge::registerSelector(const std::string& group, const std::string& name,
                                      Node* target, Selector handler) {
    if (!target || !handler) {
        log("bridge: selector %s/%s registered without a target or handler; ignored", group.c_str(),
            name.c_str());
        return;
    }
    traceSelector("register", group, name);
    for (Registration& r : selectors_) {
        // Replacing in place keeps each group and name pair unique, so the lookup at delivery can
        // match one entry at most.
        if (r.group == group && r.name == name) {
            r.target = target;
            r.handler = std::move(handler);
            return;
        }
    }
    selectors_.push_back({group, name, Ref<Node>(target), std::move(handler)});
}

void SelectorBridge::callSelector(const std::string& group, const std::string& name,
                                  const BridgeParams& data) {
    std::lock_guard lock(callsMutex_);
    // With 256 calls waiting, the next one is only counted; the older calls keep their places and
    // their order.
    if (calls_.size() >= kMaxQueuedCalls) {
        ++droppedCalls_;
        return;
    }
    calls_.push_back({group, name, data});
}

size_t SelectorBridge::queuedCalls() const {
    std::lock_guard lock(callsMutex_);
    return calls_.size();
}

void SelectorBridge::deliverPending() {
    std::deque<Call> calls;
    size_t dropped = 0;
    {
        std::lock_guard lock(callsMutex_);
        // Taking the whole queue at once keeps the lock short and lets handlers or other threads
        // queue calls meanwhile. Those wait for the next delivery, so a handler that calls back
        // cannot keep this loop going forever.
        calls.swap(calls_);
        dropped = std::exchange(droppedCalls_, 0);
    }
    // One line per burst: a flood that lasts many frames is not a line per frame.
    if (dropped && !dropBurst_)
        log("bridge: selector calls flood: %zu dropped (more than %zu waited for one frame)",
            dropped, kMaxQueuedCalls);
    // Drops before three deliveries in a row give one log line, at the first; a delivery without
    // drops arms the log again.
    dropBurst_ = dropped > 0;
    for (Call& call : calls) {
        const Registration* found = nullptr;
        for (const Registration& r : selectors_)
            if (r.group == call.group && r.name == call.name) found = &r;
        if (!found) {
            log("bridge: no selector %s/%s is registered; call dropped", call.group.c_str(),
                call.name.c_str());
            traceSelector("dropped", call.group, call.name);
            continue;
        }
        Node* target = found->target.get();
        const Stage* stage = target->stage();
        // The registration keeps the target alive, not on stage, so it may be stopped, in no
        // scene, or in a scene that is no longer the running one. The stage is tested before it is
        // asked for its scene.
        if (!target->isRunning() || !stage || target->scene() != stage->runningScene()) {
            log("bridge: the target of %s/%s has left the running scene; call dropped",
                call.group.c_str(), call.name.c_str());
            traceSelector("dropped", call.group, call.name);
            continue;
        }
        traceSelector("call", call.group, call.name);
        // Owned by the target: it runs only while the target is in the running scene and dies
        // with it, so the raw pointer it holds is never stale.
        target->run(act::call([handler = found->handler, target, data = std::move(call.data)] {
            handler(target, data);
        }));
    }
}

}  // namespace engine
