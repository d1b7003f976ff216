#pragma once
// In-memory and recording stand-ins for the engine's services, for tests on the virtual clock.
// Each keeps what the code under test did to it, so a test can check calls instead of effects.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Object.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/HttpClient.h"
#include "engine/services/Image.h"
#include "engine/services/JavaBridge.h"
#include "engine/services/Random.h"
#include "engine/services/UserDefaults.h"

namespace testhost {

// The user defaults in a map; a key never written reads false, 0 or "".
class FakeDefaults : public engine::UserDefaults {
  public:
    using Value = std::variant<bool, int32_t, std::string>;
    bool getBool(const std::string& key) override;
    int32_t getInt(const std::string& key) override;
    std::string getString(const std::string& key) override;
    void setBool(const std::string& key, bool value) override { values[key] = value; }
    void setInt(const std::string& key, int32_t value) override { values[key] = value; }
    void setString(const std::string& key, const std::string& value) override {
        values[key] = value;
    }
    void flush() override { ++flushCount; }
    bool has(const std::string& key) const { return values.count(key) > 0; }

    std::map<std::string, Value> values;
    int flushCount = 0;
};

// One call on the audio engine; `op` uses the trace's names ("music-play", "effect-play",
// "effect-stop", "effects-pause-all", ...).
struct AudioCall {
    std::string op;
    std::string file;
    bool loop = false;
    uint32_t id = 0;
    float value = 0;
};

class FakeAudio : public engine::AudioEngine {
  public:
    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    uint32_t playEffect(const std::string& file, bool loop) override;
    void stopEffect(uint32_t id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return volume_; }

    // Calls with this op (and file, when given).
    size_t count(const std::string& op, const std::string& file = "") const;
    std::vector<std::string> effectsPlayed() const;

    std::vector<AudioCall> calls;
    std::string music;  // the last music file played
    bool musicPlaying = false;
    bool musicPaused = false;

  private:
    uint32_t nextId_ = 1;
    float volume_ = 1;
};

struct BridgeMessage {
    std::string message;
    engine::BridgeParams params;
};

// Records messages; selector calls queue and run at the next frame if the target is still in
// the running scene (dropped otherwise, and counted).
class FakeBridge : public engine::JavaBridge {
  public:
    void send(const std::string& message, const engine::BridgeParams& params) override;
    void registerSelector(const std::string& group, const std::string& name, engine::Node* target,
                          Selector handler) override;
    void callSelector(const std::string& group, const std::string& name,
                      const engine::BridgeParams& data) override;
    void deliverPending() override;

    size_t count(const std::string& message) const;
    // The last message of that name, or null.
    const BridgeMessage* last(const std::string& message) const;
    bool hasSelector(const std::string& group, const std::string& name) const;

    std::vector<BridgeMessage> sent;
    // Called with each message as it is sent (a test that orders it among other calls).
    std::function<void(const BridgeMessage&)> onSend;
    int deliveredCalls = 0;
    int droppedCalls = 0;

  private:
    struct Registered {
        std::string group, name;
        engine::Ref<engine::Node> target;
        Selector handler;
    };
    struct Pending {
        std::string group, name;
        engine::BridgeParams data;
    };
    std::vector<Registered> selectors_;
    std::deque<Pending> pending_;
};

// Keeps every GET; the test answers them (in any order), and answers reach their handlers at
// the start of the next frame, as with the real client.
class FakeHttp : public engine::HttpClient {
  public:
    struct Request {
        std::string url;
        std::string tag;
        Handler handler;
        bool answered = false;
    };
    void get(const std::string& url, const std::string& tag, Handler handler) override;
    void deliverPending() override;
    size_t pendingCount() const override;

    // Answers request `index` (0-based, in order of the requests).
    void respond(size_t index, engine::HttpResponse response);
    void respondOk(size_t index, const std::string& body, int status = 200);
    void respondBytes(size_t index, std::vector<uint8_t> body, int status = 200);
    void respondError(size_t index, const std::string& error, int status = 0);
    // The index of the latest request whose URL contains `part`, or -1.
    int find(const std::string& part) const;

    std::vector<Request> requests;

  private:
    std::deque<std::pair<size_t, engine::HttpResponse>> ready_;
};

// A fixed-seed generator (xorshift); values pushed with `script` come first, in order.
class FakeRandom : public engine::Random {
  public:
    explicit FakeRandom(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    uint32_t next() override;
    void script(std::vector<uint32_t> values) {
        scripted_.insert(scripted_.end(), values.begin(), values.end());
    }
    void reseed(uint32_t seed) { state_ = seed ? seed : 1; }

  private:
    uint32_t state_;
    std::deque<uint32_t> scripted_;
};

// Knows picture sizes (PNG header) and writes real PNGs, but decodes PNG pixels as blank
// (transparent) ones of the right size: enough for layout and for code that saves and re-reads
// pictures. A test that needs real pixels passes a real codec in TestHost::Options.
class SizeOnlyCodec : public engine::ImageCodec {
  public:
    std::optional<engine::Image> decode(std::span<const uint8_t> bytes) override;
    std::optional<engine::Image> load(const std::string& path) override;
    std::optional<std::pair<int, int>> readSize(const std::string& path) override;
    bool savePng(const engine::Image& image, const std::string& path, bool colourOnly) override;
    // By the PNG header alone.
    bool check(std::span<const uint8_t> bytes) override;
    bool savePicture(std::span<const uint8_t> bytes, const std::string& path) override;
    // Blank pixels of the fitted size, within the call.
    void loadFitted(const std::string& path, int maxWidth, int maxHeight, FittedDone done) override;
    int decodeCount = 0;
};

}  // namespace testhost
