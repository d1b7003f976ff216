#pragma once
// Messages to the app's Java side and the named selectors it may call back.
//
// The bridge the game talks to (JavaBridge) is the scene layer's (engine/scene/SelectorBridge.h):
// a selector's target is a scene node, known here by name only. What carries the messages to
// the Java side (JNI, the desktop host, a recording) is a JavaSide, made by the host.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Node;

// Parameters of a message: none (nullopt) and empty are told apart.
using BridgeParams = std::optional<std::map<std::string, std::string>>;

class JavaBridge {
  public:
    // sender is the target node; data the Java side's optional parameters.
    using Selector = std::function<void(Node* target, const BridgeParams& data)>;
    virtual ~JavaBridge() = default;
    virtual void send(const std::string& message, const BridgeParams& params) = 0;
    // The registration keeps the target alive; a call is delivered, on the main thread as an
    // action on the target, only while the target is in the running scene; otherwise it is
    // dropped.
    virtual void registerSelector(const std::string& group, const std::string& name, Node* target,
                                  Selector handler) = 0;
    // The Java side's call; may come from any thread. Queued until deliverPending().
    virtual void callSelector(const std::string& group, const std::string& name,
                              const BridgeParams& data) = 0;
    // Runs queued selector calls; called by the engine at the start of a frame.
    virtual void deliverPending() = 0;
};

// The other end of the bridge: where the game's messages go.
class JavaSide {
  public:
    virtual ~JavaSide() = default;
    // One message of the game's, on the main thread (traced already). The Java side answers,
    // if at all, through `bridge` (callSelector), as a call from any of its threads would.
    virtual void receive(const std::string& message, const BridgeParams& params,
                         JavaBridge& bridge) = 0;
};

}  // namespace engine
