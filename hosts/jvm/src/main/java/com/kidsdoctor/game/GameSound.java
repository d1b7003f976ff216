package com.kidsdoctor.game;

/**
 * The game's sound, played by the app: on Android SoundPool for the effects and MediaPlayer for
 * the music (hosts/jvm/README.md has a sketch). Set with {@link GameRenderer#setSound} before
 * {@link GameRenderer#nativeConfigure}. Every call comes on the GL thread, from inside the
 * library's natives, so none may block for long; an exception thrown is caught and logged by
 * the library, and the game goes on. Paths are files of the assets folder.
 */
public interface GameSound {
    /** An effect's file, once, before its first play (SoundPool plays only what it loaded). */
    void load(String path);

    /**
     * Plays an effect, once or looping until stopped. Returns an id for stopEffect (SoundPool's
     * stream id), or 0 when nothing plays.
     */
    int playEffect(String path, boolean loop);

    void stopEffect(int id);

    void pauseAllEffects();

    void resumeAllEffects();

    /** One volume for every effect, 0 to 1. */
    void setEffectsVolume(float volume);

    /** The background music from its start, once or looping; it replaces any music playing. */
    void playMusic(String path, boolean loop);

    void pauseMusic();

    void resumeMusic();

    void stopMusic();
}
