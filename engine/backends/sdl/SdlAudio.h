#pragma once
// Background music and sound effects on SDL2_mixer. Without a sound device every call still
// works (one log line at start) and nothing is heard.

#include <map>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio final : public AudioEngine {
  public:
    // Relative file names are read from `assetsFolder` (which ends with '/').
    explicit SdlAudio(std::string assetsFolder);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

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

    bool hasDevice() const { return open_; }
    // Whether the effect of that id is still sounding (tests).
    bool isEffectPlaying(uint32_t id) const;
    bool isMusicPlaying() const;

  private:
    std::string resolve(const std::string& file) const;
    Mix_Chunk* chunk(const std::string& file);
    int channelOf(uint32_t id) const;

    std::string assets_;
    bool open_ = false;
    float volume_ = 1.0f;
    uint32_t nextId_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;  // null for files that failed to load
    std::vector<uint32_t> channelOwner_;        // the id last played on each channel
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
};

}  // namespace engine
