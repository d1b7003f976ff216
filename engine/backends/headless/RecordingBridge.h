#pragma once
// The headless player's Java side: the bridge has traced each message already; this keeps them
// in a list tests can read. The script's `reply GROUP NAME` is the answer (a callSelector).

#include <string>
#include <utility>
#include <vector>

#include "engine/services/JavaBridge.h"

namespace engine {

class RecordingBridge final : public JavaSide {
  public:
    using Message = std::pair<std::string, BridgeParams>;
    const std::vector<Message>& sent() const { return sent_; }

    void receive(const std::string& message, const BridgeParams& params, JavaBridge&) override {
        sent_.emplace_back(message, params);
    }

  private:
    std::vector<Message> sent_;
};

}  // namespace engine
