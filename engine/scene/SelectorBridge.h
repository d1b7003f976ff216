#pragma once
// The Java bridge of every host, whatever carries its messages: the trace of each message, the
// registered selectors, the queue of the Java side's calls (from any thread) and their delivery
// on the main thread, as actions on targets that are still in the running scene. Messages go on
// to the host's JavaSide (JNI, the desktop host, a recording).

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/scene/Node.h"
#include "engine/services/JavaBridge.h"

namespace engine {

class SelectorBridge final : public JavaBridge {
  public:
    explicit SelectorBridge(std::unique_ptr<JavaSide> javaSide);
    ~SelectorBridge() override;

    // Traces {"ev":"bridge","msg","params"} and hands the message to the Java side.
    void send(const std::string& message, const BridgeParams& params) override;
    // A second registration under the same group and name replaces the first. The target is
    // kept (referenced) for as long as the registration lasts, so checking it is always safe;
    // whether it may receive a call is decided at delivery.
    void registerSelector(const std::string& group, const std::string& name, Node* target,
                          Selector handler) override;
    // Thread-safe; the call waits for deliverPending(). At most kMaxQueuedCalls wait: newer
    // calls beyond them are dropped, with one log line per burst.
    static constexpr size_t kMaxQueuedCalls = 256;
    void callSelector(const std::string& group, const std::string& name,
                      const BridgeParams& data) override;
    // Main thread. A call whose target is still in the running scene runs as an action on the
    // target (so it never outlives the target); any other call is dropped with a log line.
    void deliverPending() override;

    // Calls waiting for deliverPending() (tests and tools).
    size_t queuedCalls() const;
    JavaSide& javaSide() { return *javaSide_; }

  private:
    struct Registration {
        std::string group;
        std::string name;
        Ref<Node> target;
        Selector handler;
    };
    struct Call {
        std::string group;
        std::string name;
        BridgeParams data;
    };
    std::unique_ptr<JavaSide> javaSide_;
    std::vector<Registration> selectors_;  // main thread only
    mutable std::mutex callsMutex_;
    std::deque<Call> calls_;
    size_t droppedCalls_ = 0;  // under callsMutex_, since the last delivery
    bool dropBurst_ = false;   // main thread: the burst of drops was logged
};

// {"k": "v", ...} for a dictionary, null for none.
Json bridgeParamsJson(const BridgeParams& params);

}  // namespace engine
