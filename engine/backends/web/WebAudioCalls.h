#pragma once
// The JavaScript half of WebAudio (WebAudio.js), as C sees it.

#include <cstdint>

extern "C" {
void kd_audio_start();
void kd_audio_stop_all();
void kd_audio_play_music(const char* path, bool loop);
void kd_audio_pause_music();
void kd_audio_resume_music();
void kd_audio_stop_music();
void kd_audio_play_effect(uint32_t id, const char* path, bool loop);
void kd_audio_stop_effect(uint32_t id);
void kd_audio_pause_effects();
void kd_audio_resume_effects();
void kd_audio_set_effects_volume(float volume);
}
