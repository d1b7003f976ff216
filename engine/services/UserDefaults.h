#pragma once
// The persistent key-value store. A key never written reads false, 0 or "".

#include <cstdint>
#include <string>

namespace engine {

class UserDefaults {
  public:
    virtual ~UserDefaults() = default;
    virtual bool getBool(const std::string& key) = 0;
    virtual int32_t getInt(const std::string& key) = 0;
    virtual std::string getString(const std::string& key) = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void flush() = 0;
    // The engine's clock in seconds, once a frame: a store that holds values it could not write
    // (a full disk, say) tries them again when its time has come. Most stores have nothing to do.
    virtual void retryPending(double now) { (void)now; }
};

}  // namespace engine
