#pragma once
// The store of the headless player: every set and flush is written to the trace, then passed to
// the real store underneath.

#include <memory>

#include "engine/services/UserDefaults.h"

namespace engine {

class TracingDefaults final : public UserDefaults {
  public:
    explicit TracingDefaults(std::unique_ptr<UserDefaults> inner) : inner_(std::move(inner)) {}

    bool getBool(const std::string& key) override { return inner_->getBool(key); }
    int32_t getInt(const std::string& key) override { return inner_->getInt(key); }
    std::string getString(const std::string& key) override { return inner_->getString(key); }
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    void flush() override;
    // Not traced: it writes nothing the game asked for.
    void retryPending(double now) override { inner_->retryPending(now); }

    UserDefaults& inner() { return *inner_; }

  private:
    std::unique_ptr<UserDefaults> inner_;
};

}  // namespace engine
