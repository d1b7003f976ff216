#pragma once
// Background music and sound effects on the browser's Web Audio (WebAudio.js): each MP3 of the
// assets folder is decoded once by the browser (decodeAudioData) and played from memory. A
// page may not start sound before the player's first gesture: until then the music waits to
// start (or resume) and effects play nothing, though they get their ids as usual.

#include <set>
#include <string>

#include "engine/services/AudioEngine.h"

namespace engine {

class WebAudio final : public AudioEngine {
  public:
    // Relative file names are read from `assetsFolder` (which ends with '/') in the page's
    // file system.
    explicit WebAudio(std::string assetsFolder);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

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

  private:
    // The file's path, or "" (logged once per file) when it is not there.
    std::string resolve(const std::string& file);

    std::string assets_;
    float volume_ = 1.0f;
    uint32_t nextId_ = 1;
    std::set<std::string> missingLogged_;
};

}  // namespace engine
