/*
 * Passes audio calls on to a Java object through JNI. create looks up every method id once and
 * takes a global reference; each later call fetches a JNIEnv, calls Java and then runs
 * clearException, since a pending exception would make the next JNI call illegal. With no Java
 * object the calls are silent and playEffect returns 0. The files already loaded and the looping
 * ids still on are remembered between calls, and the destructor uses the latter to stop what is
 * left.
 */
#include "engine/backends/jni/JniAudio.h"

#include <algorithm>

#include "engine/backends/jni/JniSupport.h"
#include "engine/base/Log.h"

namespace engine::jni {

// Ids are looked up on the interface, so they serve whichever class implements it.
struct JniAudio::Methods {
    jmethodID load = nullptr;
    jmethodID playEffect = nullptr;
    jmethodID stopEffect = nullptr;
    jmethodID pauseAllEffects = nullptr;
    jmethodID resumeAllEffects = nullptr;
    jmethodID setEffectsVolume = nullptr;
    jmethodID playMusic = nullptr;
    jmethodID pauseMusic = nullptr;
    jmethodID resumeMusic = nullptr;
    jmethodID stopMusic = nullptr;
};

std::unique_ptr<JniAudio> JniAudio::create(JNIEnv* env, jobject sound, std::string assetsFolder) {
    auto methods = std::make_unique<Methods>();
    // No sound object is a valid, silent setup; a null return from create means that a lookup or
    // the global reference failed.
    if (!sound)
        return std::unique_ptr<JniAudio>(new JniAudio(nullptr, std::move(methods), assetsFolder));
    jclass type = env->FindClass(kSoundInterface);
    if (!type) return nullptr;
    Methods& m = *methods;
    // The chain stops at the first method not found: GetMethodID leaves an exception pending, and
    // no further lookup may run under it. Each signature must match the Java side exactly:
    // "(Ljava/lang/String;Z)I" takes a String and a boolean and returns an int.
    const bool found =
        (m.load = env->GetMethodID(type, "load", "(Ljava/lang/String;)V")) &&
        (m.playEffect = env->GetMethodID(type, "playEffect", "(Ljava/lang/String;Z)I")) &&
        (m.stopEffect = env->GetMethodID(type, "stopEffect", "(I)V")) &&
        (m.pauseAllEffects = env->GetMethodID(type, "pauseAllEffects", "()V")) &&
        (m.resumeAllEffects = env->GetMethodID(type, "resumeAllEffects", "()V")) &&
        (m.setEffectsVolume = env->GetMethodID(type, "setEffectsVolume", "(F)V")) &&
        (m.playMusic = env->GetMethodID(type, "playMusic", "(Ljava/lang/String;Z)V")) &&
        (m.pauseMusic = env->GetMethodID(type, "pauseMusic", "()V")) &&
        (m.resumeMusic = env->GetMethodID(type, "resumeMusic", "()V")) &&
        (m.stopMusic = env->GetMethodID(type, "stopMusic", "()V"));
    // Allowed even with an exception pending, so it can come before the check.
    env->DeleteLocalRef(type);
    if (!found) return nullptr;
    // A local reference dies when the native returns to Java; the global one lasts until the
    // destructor deletes it.
    jobject global = env->NewGlobalRef(sound);
    if (!global) return nullptr;  // OutOfMemoryError pending
    return std::unique_ptr<JniAudio>(new JniAudio(global, std::move(methods), assetsFolder));
}

JniAudio::JniAudio(jobject sound, std::unique_ptr<Methods> methods, std::string assetsFolder)
    : sound_(sound), methods_(std::move(methods)), assets_(std::move(assetsFolder)) {}

JniAudio::~JniAudio() {
    if (!sound_) return;
    // Walks a copy, because stopEffect erases from looping_ and would invalidate the iterator.
    for (uint32_t id : std::set<uint32_t>(looping_))
        stopEffect(id);
    call(methods_->stopMusic, "GameSound.stopMusic");
    if (JNIEnv* e = env()) e->DeleteGlobalRef(sound_);
}

std::string JniAudio::resolve(const std::string& file) const {
    // Joined with no separator: "snd/" and "a.ogg" give "snd/a.ogg", so the folder has to bring
    // its own slash. A path starting with a slash is used as it is.
    return !file.empty() && file[0] == '/' ? file : assets_ + file;
}

// Shared by the methods that take no arguments and return nothing; `what` labels the call for
// clearException.
void JniAudio::call(jmethodID method, const char* what) {
    if (!sound_) return;
    JNIEnv* e = env();
    if (!e) return;
    e->CallVoidMethod(sound_, method);
    clearException(e, what);
}

void JniAudio::playMusic(const std::string& file, bool loop) {
    if (!sound_) return;
    JNIEnv* e = env();
    if (!e) return;
    LocalRef path(e, newString(e, resolve(file)));
    if (!path.get()) {
        clearException(e, "GameSound.playMusic");
        return;
    }
    e->CallVoidMethod(sound_, methods_->playMusic, path.get(), loop ? JNI_TRUE : JNI_FALSE);
    clearException(e, "GameSound.playMusic");
}

void JniAudio::pauseMusic() {
    call(methods_->pauseMusic, "GameSound.pauseMusic");
}

void JniAudio::resumeMusic() {
    call(methods_->resumeMusic, "GameSound.resumeMusic");
}

void JniAudio::stopMusic() {
    call(methods_->stopMusic, "GameSound.stopMusic");
}

uint32_t JniAudio::playEffect(const std::string& file, bool loop) {
    if (!sound_) return 0;
    JNIEnv* e = env();
    if (!e) return 0;
    LocalRef path(e, newString(e, resolve(file)));
    if (!path.get()) {
        clearException(e, "GameSound.playEffect");
        return 0;
    }
    // SoundPool plays only what it has loaded: each file is handed over once, before its first
    // play.
    if (loaded_.insert(file).second) {
        // The name is already in loaded_ by now, so a load that throws is not tried again.
        e->CallVoidMethod(sound_, methods_->load, path.get());
        clearException(e, "GameSound.load");
    }
    const jint id =
        e->CallIntMethod(sound_, methods_->playEffect, path.get(), loop ? JNI_TRUE : JNI_FALSE);
    // The exception is checked first, as the returned id means nothing after a throw. Zero and
    // negative ids both become 0, the "not playing" answer, so the cast below only sees positive
    // numbers.
    if (clearException(e, "GameSound.playEffect") || id <= 0) return 0;
    const auto ours = static_cast<uint32_t>(id);
    if (loop) looping_.insert(ours);
    return ours;
}

void JniAudio::stopEffect(uint32_t id) {
    // Forgotten first, so the id leaves looping_ even when Java cannot be called.
    looping_.erase(id);
    if (!sound_ || id == 0) return;
    JNIEnv* e = env();
    if (!e) return;
    // Ids came from the app's playEffect as positive ints.
    e->CallVoidMethod(sound_, methods_->stopEffect, static_cast<jint>(id));
    clearException(e, "GameSound.stopEffect");
}

void JniAudio::pauseAllEffects() {
    call(methods_->pauseAllEffects, "GameSound.pauseAllEffects");
}

void JniAudio::resumeAllEffects() {
    call(methods_->resumeAllEffects, "GameSound.resumeAllEffects");
}

void JniAudio::setEffectsVolume(float volume) {
    // Stored before the early returns, so the volume is kept even when there is nothing to pass it
    // to.
    volume_ = effectsVolumeOf(volume);
    if (!sound_) return;
    JNIEnv* e = env();
    if (!e) return;
    e->CallVoidMethod(sound_, methods_->setEffectsVolume, static_cast<jfloat>(volume_));
    clearException(e, "GameSound.setEffectsVolume");
}

}  // namespace engine::jni
