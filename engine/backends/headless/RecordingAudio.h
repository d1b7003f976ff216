#pragma once
// Audio for the headless player: plays nothing, writes every call to the trace and keeps the
// state a real engine would (rising effect ids, the volume, what music and loops are on).

#include <map>
#include <string>

#include "engine/services/AudioEngine.h"

namespace engine {

class RecordingAudio final : public AudioEngine {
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

    // The music file while music is on (paused or not), else empty.
    const std::string& music() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    // Looping effects still on, by id (one-shot effects end at once: there is no time here).
    const std::map<uint32_t, std::string>& loops() const { return loops_; }

  private:
    std::string music_;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    float volume_ = 1.0f;
    uint32_t nextId_ = 1;
    std::map<uint32_t, std::string> loops_;
};

}  // namespace engine
