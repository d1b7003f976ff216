/*
 * Plays no sound: each call is written to the trace as an "audio" event, and a little state is
 * updated so that it can be asked for afterwards. A call is traced even when it changes nothing,
 * such as a pause with no music on. The ids playEffect hands out are what stopEffect later uses to
 * drop a loop.
 */
#include "engine/backends/headless/RecordingAudio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Trace.h"

namespace engine {

namespace {

void trace(const char* op, Json fields = Json::object()) {
    Json event{{"op", op}};
    // fields was taken by value, so its values can be moved out without touching the caller's.
    for (auto& [key, value] : fields.items())
        event[key] = std::move(value);
    Trace::event("audio", std::move(event));
}

// 0.3f reads as 0.3 in the trace, not as the double nearest to the float.
double shortest(float v) {
    char text[32];
    // Adds digits until the text reads back as the same float: 0.3f stops at one, while 0.25f
    // needs two because "0.2" reads back differently. Nine are enough for every finite float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) break;
    }
    return std::strtod(text, nullptr);
}

}  // namespace

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    trace("music-play", Json{{"file", file}, {"loop", loop}});
    music_ = file;
    musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
    trace("music-pause");
    // Keeps the rule that musicPaused_ is true only while music_ holds a name.
    if (!music_.empty()) musicPaused_ = true;
}

void RecordingAudio::resumeMusic() {
    trace("music-resume");
    musicPaused_ = false;
}

void RecordingAudio::stopMusic() {
    trace("music-stop");
    music_.clear();
    musicPaused_ = false;
}

uint32_t RecordingAudio::playEffect(const std::string& file, bool loop) {
    uint32_t id = nextId_++;
    trace("effect-play", Json{{"file", file}, {"loop", loop}, {"id", id}});
    if (loop) loops_[id] = file;
    return id;
}

void RecordingAudio::stopEffect(uint32_t id) {
    trace("effect-stop", Json{{"id", id}});
    // One-shot ids were never stored, so erasing one does nothing.
    loops_.erase(id);
}

void RecordingAudio::pauseAllEffects() {
    trace("effects-pause-all");
    effectsPaused_ = true;
}

void RecordingAudio::resumeAllEffects() {
    trace("effects-resume-all");
    effectsPaused_ = false;
}

void RecordingAudio::setEffectsVolume(float volume) {
    // The trace and volume_ both get the adjusted value, not the raw argument.
    volume = effectsVolumeOf(volume);
    trace("effects-volume", Json{{"value", shortest(volume)}});
    volume_ = volume;
}

}  // namespace engine
