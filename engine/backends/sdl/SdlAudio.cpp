/*
 * Plays one music track and many overlapping effects through SDL_mixer. Nothing reaches the mixer
 * until the constructor has opened both the audio subsystem and the device and set open_; without
 * it, calls return early or find no channel. An effect's samples are loaded once, cached by file
 * name and started on a free channel, and the id handed back is noted in channelOwner_, whose
 * index is the channel number. Later calls search that table to turn an id back into a channel.
 */
#include "engine/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {
constexpr int kInitialChannels = 16;
// The pool doubles when full, 16, 32, 64, 128, 256, and then refuses further effects.
constexpr int kMaxChannels = 256;
}  // namespace

SdlAudio::SdlAudio(std::string assetsFolder) : assets_(std::move(assetsFolder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); running silent", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no sound device (%s); running silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // Set only once everything is open: the failed paths above undo their own steps, and the
    // destructor skips its teardown for them.
    open_ = true;
    channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Sound stops before its samples are freed, and they are freed while the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [file, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::resolve(const std::string& file) const {
    return !file.empty() && file[0] == '/' ? file : assets_ + file;
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // The same track restarts without being loaded again. A failed load leaves music_ null, so the
    // next call tries the file again, unlike effects.
    if (!music_ || musicFile_ != file) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(resolve(file).c_str());
        musicFile_ = file;
        if (!music_) {
            log("audio: cannot load music %s: %s", file.c_str(), Mix_GetError());
            return;
        }
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        log("audio: cannot play music %s: %s", file.c_str(), Mix_GetError());
}

void SdlAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}
void SdlAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}
void SdlAudio::stopMusic() {
    if (open_) Mix_HaltMusic();
}

bool SdlAudio::isMusicPlaying() const {
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

// The cache owns the chunk and keeps it until the destructor, so channels can go on playing from
// it.
Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* c = Mix_LoadWAV(resolve(file).c_str());
    if (!c) log("audio: cannot load effect %s: %s", file.c_str(), Mix_GetError());
    chunks_[file] = c;  // a failure is remembered so it is logged once
    return c;
}

uint32_t SdlAudio::playEffect(const std::string& file, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 && channelOwner_.size() < kMaxChannels) {
        // Every channel busy: grow, and give the new channels the effects volume.
        int before = static_cast<int>(channelOwner_.size());
        int now = Mix_AllocateChannels(std::min(before * 2, kMaxChannels));
        channelOwner_.resize(static_cast<size_t>(now), 0);
        for (int ch = before; ch < now; ++ch)
            Mix_Volume(ch, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
        channel = Mix_GroupAvailable(-1);
    }
    if (channel < 0) {
        log("audio: no free channel for %s", file.c_str());
        return 0;
    }
    // The mixer takes whole steps up to 128, so a volume of 0.5 becomes 64.
    Mix_Volume(channel, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
    channel = Mix_PlayChannel(channel, c, loop ? -1 : 0);
    if (channel < 0) {
        log("audio: cannot play %s: %s", file.c_str(), Mix_GetError());
        return 0;
    }
    uint32_t id = nextId_++;
    channelOwner_[static_cast<size_t>(channel)] = id;
    return id;
}

int SdlAudio::channelOf(uint32_t id) const {
    // 0 marks a channel without an effect and is also what a failed playEffect returns; searching
    // for it would match an unused channel.
    if (id == 0) return -1;
    auto it = std::find(channelOwner_.begin(), channelOwner_.end(), id);
    return it == channelOwner_.end() ? -1 : static_cast<int>(it - channelOwner_.begin());
}

void SdlAudio::stopEffect(uint32_t id) {
    // A channel that has since been given to another effect no longer carries this id, so an old
    // id never stops a newer sound.
    int channel = channelOf(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channelOwner_[static_cast<size_t>(channel)] = 0;
    }
}

bool SdlAudio::isEffectPlaying(uint32_t id) const {
    int channel = channelOf(id);
    // An effect that ended by itself keeps its entry until its channel is reused, so the mixer is
    // asked as well. A paused effect counts as not playing.
    return channel >= 0 && Mix_Playing(channel) && !Mix_Paused(channel);
}

void SdlAudio::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}
void SdlAudio::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    // Kept even without a device, so effectsVolume() still reports it.
    volume_ = effectsVolumeOf(volume);
    if (open_) Mix_Volume(-1, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

}  // namespace engine
