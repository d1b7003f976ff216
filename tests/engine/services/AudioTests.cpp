// SDL_mixer audio on the dummy driver, and on no device at all.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>

#include "ServiceTestSupport.h"
#include "engine/backends/sdl/SdlAudio.h"

namespace {

using engine::SdlAudio;
using kdtest::LogCapture;
using kdtest::TempDir;

// A mono 16-bit WAV of a quiet tone.
void writeWav(const std::string& path, double seconds) {
    // At 22050 samples a second, the two-second files made by the fixture hold 44100 samples, or
    // 88200 bytes of data.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::string b;
    // WAV fields are little-endian, so the low byte goes out first whatever the byte order of the
    // host.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>(v >> (8 * i));
    };
    auto u16 = [&](uint32_t v) {
        b += static_cast<char>(v & 0xff);
        b += static_cast<char>((v >> 8) & 0xff);
    };
    b += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // header, then two bytes a sample. For 44100 samples that is 88236.
    u32(36 + samples * 2);
    b += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per sample frame (2) and bits per sample (16); these must agree
    // with the mono 16-bit format above.
    u32(rate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(samples * 2);
    // A step of 0.1 radian gives about 351 Hz, at a peak of 1000 out of 32767. The cast goes
    // through int16_t first because converting a negative double straight to an unsigned type is
    // undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(1000 * std::sin(i * 0.1))));
    kdtest::writeBytes(path, std::vector<uint8_t>(b.begin(), b.end()));
}

class SdlAudioTest : public testing::Test {
  protected:
    // Two seconds is long enough that an unlooped sound is still running when the checks that
    // follow it are made.
    void SetUp() override {
        writeWav(dir.file("tap.wav"), 2.0);
        writeWav(dir.file("music.wav"), 2.0);
    }
    TempDir dir;
};

TEST_F(SdlAudioTest, EffectsGetRisingIdsAndStopOnlyTheirOwnSound) {
    SdlAudio audio(dir.folder());
    ASSERT_TRUE(audio.hasDevice()) << "the tests run with SDL_AUDIODRIVER=dummy";
    uint32_t a = audio.playEffect("tap.wav", false);
    uint32_t b = audio.playEffect("tap.wav", true);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));

    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    // The freed channel goes to the next effect; the old id must not stop it.
    uint32_t c = audio.playEffect(dir.file("tap.wav"), false);  // absolute paths work too
    EXPECT_EQ(c, 3u);
    // Ids are not reused, so the stale id of the first effect matches nothing, even though its
    // channel is busy again. Zero, the id of a failed play, and an id never handed out must be
    // ignored as well.
    audio.stopEffect(a);
    audio.stopEffect(0);
    audio.stopEffect(999);
    EXPECT_TRUE(audio.isEffectPlaying(c));

    // A paused effect reports that it is not playing but keeps its id, so the same ids come back
    // to life on resume.
    audio.pauseAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    EXPECT_FALSE(audio.isEffectPlaying(c));
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(b));
    EXPECT_TRUE(audio.isEffectPlaying(c));
}

TEST_F(SdlAudioTest, ManyEffectsAtOnceAllPlay) {
    SdlAudio audio(dir.folder());
    std::vector<uint32_t> ids;
    // Forty is well above the eight channels SDL_mixer starts with, so the backend has to make
    // room instead of refusing or cutting off earlier sounds. Looping keeps the first ones alive
    // until the checks.
    for (int i = 0; i < 40; ++i)
        ids.push_back(audio.playEffect("tap.wav", true));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], i + 1);
        EXPECT_TRUE(audio.isEffectPlaying(ids[i])) << i;
    }
}

TEST_F(SdlAudioTest, EffectsVolumeIsRememberedClampedAndApplied) {
    SdlAudio audio(dir.folder());
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);
    audio.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
    // A volume of -1 only queries, and channel -1 averages over the channels. MIX_MAX_VOLUME is
    // 128, so half is 64.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);
    audio.playEffect("tap.wav", true);
    // Starting an effect must not put its channel back to full volume, which would raise the
    // average above 64.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);
    // NaN needs its own case: it compares false with both limits, so a plain clamp would let it
    // through. It has to end up as silence.
    for (auto [given, kept] : {std::pair{2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}}) {
        audio.setEffectsVolume(given);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), kept) << given;
    }
}

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStops) {
    SdlAudio audio(dir.folder());
    audio.playMusic("music.wav", true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    // Stopping leaves the player usable: the same file can be started again, this time without
    // looping.
    audio.playMusic("music.wav", false);
    EXPECT_TRUE(audio.isMusicPlaying());
}

TEST_F(SdlAudioTest, MissingFilesAreLoggedOnceAndPlayNothing) {
    LogCapture logs;
    SdlAudio audio(dir.folder());
    EXPECT_EQ(audio.playEffect("absent.mp3", false), 0u);
    EXPECT_EQ(audio.playEffect("absent.mp3", false), 0u);
    audio.playMusic("absent-music.mp3", true);
    EXPECT_FALSE(audio.isMusicPlaying());
    // "absent-music.mp3" does not contain "absent.mp3", so the two counts stay separate. The
    // effect was asked for twice and still gives one line.
    EXPECT_EQ(logs.count("absent.mp3"), 1u) << logs.all();
    EXPECT_EQ(logs.count("absent-music.mp3"), 1u) << logs.all();
    // Failed plays use up no id, so the first sound that really starts gets 1.
    EXPECT_EQ(audio.playEffect("tap.wav", false), 1u);
}

TEST_F(SdlAudioTest, WithoutASoundDeviceEveryCallStillWorks) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string before = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture logs;
    {
        // The inner scope destroys the audio object before the driver variable is restored, so its
        // shutdown also runs without a device and counts towards the log check below.
        SdlAudio audio(dir.folder());
        EXPECT_FALSE(audio.hasDevice());
        audio.playMusic("music.wav", true);
        audio.pauseMusic();
        audio.resumeMusic();
        EXPECT_EQ(audio.playEffect("tap.wav", true), 0u);
        audio.stopEffect(1);
        audio.pauseAllEffects();
        audio.resumeAllEffects();
        audio.setEffectsVolume(0.25f);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.25f);
        audio.stopMusic();
    }
    // The checks above are EXPECTs, which do not leave the function, so later tests get their
    // driver back even after a failure.
    if (before.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    EXPECT_EQ(logs.lines().size(), 1u) << logs.all();
    EXPECT_EQ(logs.count("no sound device"), 1u) << logs.all();
}

}  // namespace
