#include "hosts/jvm/JniHost.h"

#include <EGL/egl.h>

#include "hosts/jvm/PartialUpdate.h"

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/jni/JniBridge.h"
#include "engine/backends/jni/JniSupport.h"
#include "engine/backends/random/Randoms.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "hosts/native/NativeParts.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"
#if KD_JNI_OFFSCREEN
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#endif

namespace jvm {

using engine::log;

namespace {

// The promotion server is a setting of the host: the game gets it with its services.
std::string promoServerFrom(const std::optional<std::string>& server) {
    if (!server) return hosts::promoServerFromEnvironment();
    if (server->empty()) return "";
    // A NUL would cut the address short where C strings read it.
    if (server->find('\0') != std::string::npos) {
        log("jni: promotion server refused: its address holds a NUL character");
        return "";
    }
    if (server->rfind("http://", 0) != 0 && server->rfind("https://", 0) != 0) {
        log("jni: promotion server \"%s\" refused: only http and https are fetched",
            server->c_str());
        return "";
    }
    return *server;
}

// What is wrong with a folder's path itself ("" when nothing); `what` names the folder.
std::string pathProblem(const std::string& path, const char* what) {
    if (path.empty()) return std::string("the ") + what + " folder must be given (null or empty)";
    // A NUL would cut the path short where the system reads it: another folder.
    if (path.find('\0') != std::string::npos)
        return std::string("the ") + what + " folder's path holds a NUL character";
    return "";
}

}  // namespace

std::string argumentProblem(const HostSettings& settings) {
    if (std::string problem = pathProblem(settings.assets, "assets"); !problem.empty())
        return problem;
    return pathProblem(settings.writable, "writable");
}

std::string folderProblem(const HostSettings& settings) {
    if (std::string problem = hosts::assetsFolderProblem(settings.assets); !problem.empty())
        return problem;
    return hosts::writableFolderProblem(settings.writable);
}

HostSlot& hostSlot() {
    static HostSlot* slot = new HostSlot;  // never destroyed: no work at process exit
    return *slot;
}

std::unique_ptr<Host> Host::create(JNIEnv* env, const HostSettings& settings) {
    std::unique_ptr<Host> host(new Host);
    // The Java side's callbacks first: without them nothing of the game reaches the app, and
    // the exception tells its maker which one is missing.
    host->javaLog_ = engine::jni::JavaLogForwarder::create(env);
    if (!host->javaLog_) return nullptr;
    std::unique_ptr<engine::jni::JniBridge> javaSide =
        engine::jni::JniBridge::create(env, host->javaLog_);
    if (!javaSide) return nullptr;

    hosts::HostConfig config;
    config.paths.assets = hosts::withSlash(settings.assets);
    config.paths.writable = hosts::withSlash(settings.writable);
    config.promoServer = promoServerFrom(settings.promoServer);
    if (std::string warning = hosts::assetsFolderWarning(config.paths.assets); !warning.empty())
        log("jni: warning: %s", warning.c_str());
    hosts::ServiceParts parts = hosts::nativeParts(config);
    parts.audio = hosts::nativeAudio(config);
    parts.random = std::make_unique<engine::SystemRandom>();
    parts.javaSide = std::move(javaSide);
    engine::Services services = hosts::assembleServices(config, std::move(parts));
    host->bridge_ = services.bridge.get();
    // The window size comes with the renderer's native-init (the view's frame).
    host->engine_ = std::make_unique<engine::Engine>(std::move(services), engine::Size{0, 0});
    host->loop_ = std::make_unique<hosts::HostLoop>(*host->engine_);
    return host;
}

Host::~Host() {
    // GL objects go while their context is current; the engine's textures after them.
    if (renderer_) {
#if KD_JNI_OFFSCREEN
        if (offscreen_ && rendererContext_ == offscreenContext_) offscreen_->makeCurrent();
#endif
        if (eglGetCurrentContext() != rendererContext_) renderer_->abandonContext();
        renderer_.reset();
    }
    loop_.reset();
    engine_.reset();
#if KD_JNI_OFFSCREEN
    offscreen_.reset();
#endif
    javaLog_.reset();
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
    if (engine_->hasEnded()) return false;
    glThread_ = std::this_thread::get_id();
    ++depth_;
    loop_->step();
    if (!engine_->hasEnded()) draw();
    --depth_;
    return !engine_->hasEnded();
}

void Host::pause() {
    if (paused_) {
        log("jni: pause while already in the background; ignored");
        return;
    }
    paused_ = true;
    ++depth_;
    engine_->enterBackground();
    --depth_;
}

void Host::resume() {
    if (!paused_) {
        log("jni: resume without a pause; ignored");
        return;
    }
    paused_ = false;
    ++depth_;
    engine_->enterForeground();
    --depth_;
}

void Host::draw() {
    const engine::Size size = engine_->windowSize();
    // The view's size was checked at the renderer's init; the bound keeps the casts below safe.
    if (!engine_->hasView() || !(size.width >= 1 && size.height >= 1) ||
        size.width > engine::jni::kMaxSurfaceSide || size.height > engine::jni::kMaxSurfaceSide)
        return;
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT) {
#if KD_JNI_OFFSCREEN
        if (!offscreen_ && !drawRefused_) {
            offscreen_ = engine::OffscreenContext::create(static_cast<int>(size.width),
                                                          static_cast<int>(size.height));
            if (offscreen_)
                offscreenContext_ = eglGetCurrentContext();
            else
                drawRefused_ = true;  // create() logged why
        } else if (offscreen_) {
            offscreen_->makeCurrent();
        }
        current = eglGetCurrentContext();
#endif
        if (current == EGL_NO_CONTEXT) {
            if (!drawRefused_) log("jni: no GL context is current; frames are not drawn");
            drawRefused_ = true;
            return;
        }
    }
    if (renderer_ && current != rendererContext_) {
        // A new context (Android re-creates it after a pause): the old objects are gone.
        renderer_->abandonContext();
        renderer_.reset();
    }
    if (!renderer_) {
        renderer_ = std::make_unique<engine::GlesRenderer>();
        rendererContext_ = current;
        // A new context draws into a new surface: nothing of the last frame is in it.
        loop_->surfaceLost();
    }
    hosts::HostLoop::Surface surface;
    const bool own = offscreen_ && current == offscreenContext_;
    if (own) {
        // Our framebuffer keeps its pixels, and nothing shows it: a frame that changed nothing
        // is not drawn.
        surface.bufferAge = 1;
        surface.maySkip = true;
    } else {
        // The Java side's view swaps after every render, so every frame is presented; what it
        // needs redrawn depends on its buffer (whole where the age is unknown).
        surface.bufferAge = partialUpdateAge();
        if (surface.bufferAge > 0) surface.beforeDrawing = setPartialUpdateDamage;
    }
    const bool presented = loop_->draw(*renderer_, surface);
    if (renderer_->stats().redrawnRects > 0)
        quadsDrawn_ = static_cast<int>(renderer_->stats().quads);
#if KD_JNI_OFFSCREEN
    // Nothing swaps an offscreen frame; finishing it keeps the work of one render in it.
    if (own && presented) offscreen_->finish();
#else
    (void)presented;
#endif
}

}  // namespace jvm
