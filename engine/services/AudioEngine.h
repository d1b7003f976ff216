#pragma once
// Background music and sound effects. Results are never checked by the game; a machine without a
// sound device still runs.

#include <cstdint>
#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // Returns an id for stopEffect; 0 when nothing could be played.
    virtual uint32_t playEffect(const std::string& file, bool loop) = 0;
    virtual void stopEffect(uint32_t id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // One volume for every effect, 0..1, as effectsVolumeOf holds it.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;
};

// What every backend does with a volume it is given: held to 0..1, and silence for one that is
// not a number.
inline float effectsVolumeOf(float volume) {
    if (!(volume >= 0.0f)) return 0.0f;  // also NaN
    return volume < 1.0f ? volume : 1.0f;
}

}  // namespace engine
