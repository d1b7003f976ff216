/*
 * Turns file names into paths and passes the playing itself to the page's script. Music has no id,
 * while each effect gets one from nextId_ that stopEffect() takes back. A file that is not there
 * starts nothing, and the script is not called for it.
 */
#include "engine/backends/web/WebAudio.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/backends/web/WebAudioCalls.h"
#include "engine/base/Log.h"

namespace engine {

WebAudio::WebAudio(std::string assetsFolder) : assets_(std::move(assetsFolder)) {
    kd_audio_start();
}

WebAudio::~WebAudio() {
    kd_audio_stop_all();
}

std::string WebAudio::resolve(const std::string& file) {
    // With the folder "/assets/", "click.mp3" becomes "/assets/click.mp3"; a name that starts with
    // a slash is used as it stands.
    const std::string path = (!file.empty() && file.front() == '/') ? file : assets_ + file;
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing.
    if (std::filesystem::is_regular_file(path, error)) return path;
    if (missingLogged_.insert(file).second)
        log("audio: cannot load %s: no such file", file.c_str());
    return "";
}

void WebAudio::playMusic(const std::string& file, bool loop) {
    const std::string path = resolve(file);
    if (path.empty()) return;
    kd_audio_play_music(path.c_str(), loop);
}

void WebAudio::pauseMusic() {
    kd_audio_pause_music();
}

void WebAudio::resumeMusic() {
    kd_audio_resume_music();
}

void WebAudio::stopMusic() {
    kd_audio_stop_music();
}

uint32_t WebAudio::playEffect(const std::string& file, bool loop) {
    const std::string path = resolve(file);
    if (path.empty()) return 0;
    const uint32_t id = nextId_++;
    // After 4294967295 the counter wraps to 0, which is skipped, so the next id is 1.
    if (nextId_ == 0) nextId_ = 1;  // 0 means nothing played
    kd_audio_play_effect(id, path.c_str(), loop);
    return id;
}

void WebAudio::stopEffect(uint32_t id) {
    if (id != 0) kd_audio_stop_effect(id);
}

void WebAudio::pauseAllEffects() {
    kd_audio_pause_effects();
}

void WebAudio::resumeAllEffects() {
    kd_audio_resume_effects();
}

void WebAudio::setEffectsVolume(float volume) {
    volume_ = effectsVolumeOf(volume);
    kd_audio_set_effects_volume(volume_);
}

}  // namespace engine
