#include "hosts/jvm/JniHost.h"

#include <GLES2/gl2.h>

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/jni/JavaLog.h"
#include "engine/backends/jni/JniAudio.h"
#include "engine/backends/jni/JniBridge.h"
#include "engine/backends/jni/JniHttpClient.h"
#include "engine/backends/jni/JniSupport.h"
#include "engine/backends/random/Randoms.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/jvm/PartialUpdate.h"
#include "hosts/native/NativeParts.h"
#include "hosts/shared/HostBoot.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"
#if KD_JNI_NATIVE_MEDIA
#include "hosts/native/NativeMedia.h"
#endif

namespace jvm {

using engine::log;

namespace {

// What is wrong with a folder's path itself ("" when nothing); `what` names the folder.
std::string pathProblem(const std::string& path, const char* what) {
    if (path.empty()) return std::string("the ") + what + " folder must be given (null or empty)";
    // A NUL would cut the path short where the system reads it: another folder.
    if (path.find('\0') != std::string::npos)
        return std::string("the ") + what + " folder's path holds a NUL character";
    return "";
}

// GameRenderer's static field `name` of type `signature`: what the app set (a local reference),
// or null.
jobject rendererField(JNIEnv* env, const char* name, const char* signature) {
    engine::jni::LocalRef renderer(env, env->FindClass("com/kidsdoctor/game/GameRenderer"));
    if (!renderer.get()) return nullptr;
    jfieldID field = env->GetStaticFieldID(static_cast<jclass>(renderer.get()), name, signature);
    if (!field) return nullptr;
    return env->GetStaticObjectField(static_cast<jclass>(renderer.get()), field);
}

// The sound the app set with GameRenderer.setSound, else the build's own: SDL_mixer in the full
// build, silence in the library-only one. Null with a Java exception pending.
std::unique_ptr<engine::AudioEngine> makeAudio(JNIEnv* env, const hosts::HostConfig& config) {
    engine::jni::LocalRef sound(env,
                                rendererField(env, "sound", "Lcom/kidsdoctor/game/GameSound;"));
    if (env->ExceptionCheck()) return nullptr;
    if (!sound.get()) {
#if KD_JNI_NATIVE_MEDIA
        return hosts::nativeAudio(config);
#else
        log("jni: no GameSound was set (GameRenderer.setSound): the game is silent");
#endif
    }
    return engine::jni::JniAudio::create(env, sound.get(), config.paths.assets);
}

// The HTTP client the app set with GameRenderer.setHttp, else the build's own: libcurl in the
// full build, the Java side's UrlConnectionHttp in the library-only one. Null with a Java
// exception pending.
std::unique_ptr<engine::HttpClient> makeHttp(JNIEnv* env) {
    engine::jni::LocalRef http(env, rendererField(env, "http", "Lcom/kidsdoctor/game/GameHttp;"));
    if (env->ExceptionCheck()) return nullptr;
    if (http.get()) return engine::jni::JniHttpClient::create(env, http.get());
#if KD_JNI_NATIVE_MEDIA
    return hosts::nativeHttp();
#else
    engine::jni::LocalRef type(env, env->FindClass("com/kidsdoctor/game/UrlConnectionHttp"));
    if (!type.get()) return nullptr;
    jmethodID init = env->GetMethodID(static_cast<jclass>(type.get()), "<init>", "()V");
    if (!init) return nullptr;
    engine::jni::LocalRef fallback(env, env->NewObject(static_cast<jclass>(type.get()), init));
    if (!fallback.get()) return nullptr;
    return engine::jni::JniHttpClient::create(env, fallback.get());
#endif
}

}  // namespace

std::string argumentProblem(const HostSettings& settings) {
    if (std::string problem = pathProblem(settings.assets, "assets"); !problem.empty())
        return problem;
    return pathProblem(settings.writable, "writable");
}

HostSlot& hostSlot() {
    static HostSlot* slot = new HostSlot;  // never destroyed: no work at process exit
    return *slot;
}

std::unique_ptr<Host> Host::create(JNIEnv* env, const HostSettings& settings,
                                   const std::optional<std::string>& language) {
    std::unique_ptr<Host> host(new Host);
    hosts::BootRequest request;
    request.assets = settings.assets;
    request.writable = settings.writable;
    request.promoServer = settings.promoServer;
    // The app's switch holds for the process, and JNI_OnLoad ran the library's load hook.
    request.libraryLoaded = true;
    if (language) request.languages = {*language};
    if (const std::string problem = host->boot_.configure(request); !problem.empty()) {
        engine::jni::throwIllegalArgument(env, "nativeConfigure: " + problem);
        return nullptr;
    }
    // The Java side's callbacks next: without them nothing of the game reaches the app, and
    // the exception tells its maker which one is missing.
    if (!engine::jni::JavaLog::bridgeReady(env)) return nullptr;
    std::unique_ptr<engine::jni::JniBridge> javaSide = engine::jni::JniBridge::create(env);
    if (!javaSide) return nullptr;
    for (const std::string& warning : host->boot_.warnings())
        log("jni: %s", warning.c_str());

    const hosts::HostConfig& config = host->boot_.config();
    hosts::ServiceParts parts = hosts::nativeParts(config);
    parts.audio = makeAudio(env, config);
    if (!parts.audio) return nullptr;
    parts.http = makeHttp(env);
    if (!parts.http) return nullptr;
    parts.random = std::make_unique<engine::SystemRandom>();
    parts.javaSide = std::move(javaSide);
    engine::Services services = hosts::assembleServices(config, std::move(parts));
    host->bridge_ = services.bridge.get();
    // The window size comes with the renderer's native-init (the view's frame).
    host->loop_ = std::make_unique<hosts::HostLoop>(
        host->boot_.start(std::move(services), engine::Size{0, 0}));
    return host;
}

Host::~Host() {
    // GL objects go while their context is current; the engine's textures after them. Those of
    // a context that is gone (or not current) are only forgotten.
    if (renderer_) {
        if (renderer_->lostContext()) renderer_->abandonContext();
        renderer_.reset();
    }
    loop_.reset();
    boot_.end();
}

bool Host::onGlThread() const {
    const std::thread::id gl = glThread_.load();
    return gl == std::thread::id() || gl == std::this_thread::get_id();
}

bool Host::mayDrive(const char* native) const {
    if (!onGlThread()) {
        log("jni: %s ignored: called off the GL thread (the thread that renders)", native);
        return false;
    }
    if (depth_ > 0) {
        log("jni: %s ignored: called from inside one of the game's callbacks", native);
        return false;
    }
    return true;
}

bool Host::render() {
    if (engine().hasEnded()) return false;
    glThread_ = std::this_thread::get_id();
    ++depth_;
    loop_->step();
    if (!engine().hasEnded()) draw();
    --depth_;
    return !engine().hasEnded();
}

void Host::pause() {
    if (paused_) {
        log("jni: pause while already in the background; ignored");
        return;
    }
    paused_ = true;
    ++depth_;
    engine().enterBackground();
    --depth_;
}

void Host::resume() {
    if (!paused_) {
        log("jni: resume without a pause; ignored");
        return;
    }
    paused_ = false;
    ++depth_;
    engine().enterForeground();
    --depth_;
}

void Host::draw() {
    const engine::Size size = engine().windowSize();
    // The view's size was checked at the renderer's init; the bound keeps the casts below safe.
    if (!engine().hasView() || !(size.width >= 1 && size.height >= 1) ||
        size.width > engine::jni::kMaxSurfaceSide || size.height > engine::jni::kMaxSurfaceSide)
        return;
    // With no context current, GL answers every call with nothing (and Android logs each one).
    if (!glGetString(GL_VERSION)) {
        if (!drawRefused_)
            log("jni: no GL context is current; frames are not drawn until the GL view makes "
                "one current on this thread");
        drawRefused_ = true;
        return;
    }
    drawRefused_ = false;
    if (renderer_ && renderer_->lostContext()) {
        // A new context (Android re-creates it after a pause): the old objects are gone.
        renderer_->abandonContext();
        renderer_.reset();
    }
    if (!renderer_) {
        renderer_ = std::make_unique<engine::GlesRenderer>();
        // A new context draws into a new surface: nothing of the last frame is in it.
        loop_->surfaceLost();
    }
    // The Java side's view swaps after every render, so every frame is presented; what of it
    // needs drawing depends on the buffer: its age where the surface has partial update, else
    // the whole frame.
    hosts::HostLoop::Surface surface;
    surface.bufferAge = partialUpdateAge();
    if (surface.bufferAge > 0) surface.beforeDrawing = setPartialUpdateDamage;
    loop_->draw(*renderer_, surface);
    if (renderer_->stats().redrawnRects > 0)
        quadsDrawn_ = static_cast<int>(renderer_->stats().quads);
    drawn_ = true;
}

std::optional<engine::Image> Host::readPixels() const {
    if (!renderer_ || !drawn_ || renderer_->lostContext()) return std::nullopt;
    return renderer_->readPixels();
}

}  // namespace jvm
