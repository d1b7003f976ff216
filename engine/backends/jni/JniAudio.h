#pragma once
// The game's sound through the app's Java side: every call goes to the app's
// com.kidsdoctor.game.GameSound (SoundPool and MediaPlayer on Android), on the thread that plays
// (the engine's main thread, the GL thread). Files are passed as paths in the assets folder; an
// effect's file is loaded once before its first play. Without a GameSound the game is silent.

#include <jni.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/services/AudioEngine.h"

namespace engine::jni {

// The Java interface, in JNI's slash form.
inline constexpr const char* kSoundInterface = "com/kidsdoctor/game/GameSound";

class JniAudio final : public AudioEngine {
  public:
    // Over `sound` (a GameSound, or null for silence); relative file names are read from
    // `assetsFolder` (which ends with '/'). Call from a native that Java called (the app's class
    // loader finds the interface). Null, with the Java exception left pending, when the
    // interface lacks a method.
    static std::unique_ptr<JniAudio> create(JNIEnv* env, jobject sound, std::string assetsFolder);
    // Stops the music and the looping effects: the game that played them has ended.
    ~JniAudio() override;
    JniAudio(const JniAudio&) = delete;
    JniAudio& operator=(const JniAudio&) = delete;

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

    struct Methods;

  private:
    JniAudio(jobject sound, std::unique_ptr<Methods> methods, std::string assetsFolder);
    std::string resolve(const std::string& file) const;
    // Calls a void method of the app's sound with no arguments; `what` names it in a log line
    // if it throws.
    void call(jmethodID method, const char* what);

    jobject sound_ = nullptr;  // global reference; null: silent
    std::unique_ptr<Methods> methods_;
    std::string assets_;
    float volume_ = 1.0f;
    std::set<std::string> loaded_;  // effect files loaded in the app's sound
    std::set<uint32_t> looping_;    // looping effects not stopped yet
};

}  // namespace engine::jni
