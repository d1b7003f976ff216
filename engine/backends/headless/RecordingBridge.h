#pragma once
// The headless player's Java side: messages go to the trace (and a list tests can read); the
// script's `reply GROUP NAME` is a callSelector.

#include <string>
#include <utility>
#include <vector>

#include "engine/services/BridgeCore.h"

namespace engine {

class RecordingBridge final : public BridgeCore {
  public:
    using Message = std::pair<std::string, BridgeParams>;
    const std::vector<Message>& sent() const { return sent_; }

  protected:
    void transmit(const std::string& message, const BridgeParams& params) override {
        sent_.emplace_back(message, params);
    }

  private:
    std::vector<Message> sent_;
};

}  // namespace engine
