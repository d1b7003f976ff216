#pragma once
// The user defaults in the browser's localStorage, so they outlive the page: one entry per key,
// under a prefix of the page's ("kids-doctor:" by default), its value tagged with its type
// ("b:1", "i:42", "s:text"). localStorage is synchronous and written at once, so every set is
// kept when it returns. A value of another type than asked for, or one that is damaged, reads
// as the default with one log line per key, as the native store does. Where the browser keeps
// no storage for the page (blocked, full), the values live in memory for the visit, with one
// log line.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/services/UserDefaults.h"

namespace engine {

class WebStore final : public UserDefaults {
  public:
    explicit WebStore(std::string prefix = "kids-doctor:");

    bool getBool(const std::string& key) override;
    int32_t getInt(const std::string& key) override;
    std::string getString(const std::string& key) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    void flush() override {}

    // False once the browser refused to keep a value (nothing more outlives the visit).
    bool isPersistent() const { return persistent_; }

  private:
    // The stored value of `key` without its tag when the tag is `type`, else nullopt (logged
    // once per key when there is a value of another type).
    std::optional<std::string> lookUp(const std::string& key, char type);
    void store(const std::string& key, char type, const std::string& value);

    std::string prefix_;
    bool persistent_ = true;
    std::map<std::string, std::string> memory_;  // where sets go once the browser refuses them
    std::set<std::string> mismatchLogged_;
};

}  // namespace engine
