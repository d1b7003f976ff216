#pragma once
// What a Java host drives through the natives: the engine with its services, one fixed-step
// frame and its drawing per render call, input, and the app's trips to the background.
//
// The Java side makes a GLES2 context current before it calls in, as Android's GL view does (a
// desktop JVM makes an offscreen one: the JVM test does, through a helper of its own). The host
// draws into whatever framebuffer is bound, and notices a new context (Android makes one after a
// pause unless told to keep it) by the renderer's objects missing from it.

#include <jni.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/services/Image.h"
#include "hosts/shared/HostBoot.h"
#include "hosts/shared/HostLoop.h"

namespace engine {
class Engine;
class JavaBridge;
class GlesRenderer;
}  // namespace engine

namespace jvm {

struct HostSettings {
    std::string assets;    // the game's pictures, sounds and particle files
    std::string writable;  // the store and downloaded pictures
    // The cross-promotion server (http or https); nullopt keeps what the process environment
    // says ($KD_PROMO_SERVER, read here once), an empty string means none.
    std::optional<std::string> promoServer;
};

// Why these settings cannot name folders, as a message for the Java side's exception; empty when
// they can: both folders given, without NUL characters. The folders themselves are looked at by
// the boot, for a game about to start.
std::string argumentProblem(const HostSettings& settings);

class Host {
  public:
    // Boots the game (hosts/shared/HostBoot.h) on the folders, in `language` when one was asked
    // for: the engine and its services, sound and HTTP through the app's GameSound and GameHttp
    // where GameRenderer holds them (the library-only build always: silence without a
    // GameSound, UrlConnectionHttp without a GameHttp; the full build falls back to SDL_mixer
    // and libcurl). Null, with a Java exception pending, when a folder cannot serve the game
    // (IllegalArgumentException) or the Java side lacks the bridge's callbacks or a method of
    // those interfaces.
    static std::unique_ptr<Host> create(JNIEnv* env, const HostSettings& settings,
                                        const std::optional<std::string>& language);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    engine::Engine& engine() { return *boot_.engine(); }

    // One frame of one animation interval, then the drawing. While the loop is stopped (the
    // app is in the background) no frame runs and the interval passes as time. False once the
    // engine has ended (the game quit): the app should close.
    bool render();

    // Input in the view's pixels, y down; any thread. Queued in the engine's bounded input
    // queue (which merges a finger's moves) and delivered by the next render's frame.
    void touch(const engine::Touch& touch) { loop_->viewTouch(touch); }
    void backKey() { loop_->backKey(); }

    // The app leaves / returns to the foreground. A second pause without a resume, or a resume
    // without a pause (Android's first onResume), changes nothing.
    void pause();
    void resume();

    // The GL thread is the thread of the latest render (any thread counts before the first).
    bool onGlThread() const;
    // Inside render, pause or resume: one of the game's callbacks called back in.
    bool inCallback() const { return depth_ > 0; }
    // Both checks for the natives that drive the engine, with a log line naming `native` when
    // the call is refused.
    bool mayDrive(const char* native) const;

    // Quads the last drawn frame sent to the renderer (tests and tools).
    int quadsDrawn() const { return quadsDrawn_; }
    // The last drawn frame as the bound framebuffer holds it now, rows top to bottom (tests and
    // tools; a GL view's buffer holds it until the view swaps). nullopt before a frame is drawn.
    std::optional<engine::Image> readPixels() const;

    // The selector calls of the Java side go through the bridge.
    engine::JavaBridge& bridge() { return *bridge_; }

  private:
    Host() = default;
    void draw();

    engine::JavaBridge* bridge_ = nullptr;  // owned by the engine's services
    hosts::HostBoot boot_;
    std::unique_ptr<hosts::HostLoop> loop_;
    std::unique_ptr<engine::GlesRenderer> renderer_;
    bool drawRefused_ = false;  // logged once while no context is current
    bool drawn_ = false;        // the renderer has drawn a frame
    int quadsDrawn_ = 0;

    // Read by natives on any thread to refuse them, so atomic. No id: no render yet.
    std::atomic<std::thread::id> glThread_{};
    std::atomic<int> depth_{0};  // > 0 while render, pause or resume runs (callbacks call in)
    bool paused_ = false;
};

// The one host of the library (created by the Java side's configure call, ended by its
// shutdown call). Guarded for the natives that may come from any thread.
struct HostSlot {
    // Recursive: a Java callback run while the slot is held may call a native that takes it.
    std::recursive_mutex mutex;
    std::unique_ptr<Host> host;
    // The language the app asked for last (GameRenderer.nativeSetLanguage), kept for the process:
    // each game configured afterwards starts in it.
    std::optional<std::string> language;
};
HostSlot& hostSlot();

}  // namespace jvm
