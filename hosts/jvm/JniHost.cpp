#include "hosts/jvm/JniHost.h"

#include <EGL/egl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "engine/backends/curl/CurlHttpClient.h"
#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/jni/JniBridge.h"
#include "engine/backends/jni/JniSupport.h"
#include "engine/backends/png/PngCodec.h"
#include "engine/backends/random/Randoms.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/backends/textures/FileTextureCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SelectorBridge.h"
#if KD_JNI_OFFSCREEN
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#endif

namespace engine::jni {

namespace {

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder;
}

// The promotion server is a setting of the host; the game reads it from the environment.
void applyPromoServer(const std::optional<std::string>& server) {
    if (!server) return;
    if (server->empty()) {
        unsetenv("KD_PROMO_SERVER");
        return;
    }
    // A NUL would cut the setting short where the environment stores it.
    if (server->find('\0') != std::string::npos) {
        log("jni: promotion server refused: its address holds a NUL character");
        unsetenv("KD_PROMO_SERVER");
        return;
    }
    if (server->rfind("http://", 0) != 0 && server->rfind("https://", 0) != 0) {
        log("jni: promotion server \"%s\" refused: only http and https are fetched",
            server->c_str());
        unsetenv("KD_PROMO_SERVER");
        return;
    }
    setenv("KD_PROMO_SERVER", server->c_str(), 1);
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
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string& assets = settings.assets;
    if (!fs::exists(assets, error)) return "the assets folder " + assets + " does not exist";
    if (!fs::is_directory(assets, error)) return "the assets folder " + assets + " is not a folder";
    if (access(assets.c_str(), R_OK | X_OK) != 0)
        return "the assets folder " + assets + " cannot be read";

    const std::string& writable = settings.writable;
    if (fs::exists(writable, error) && !fs::is_directory(writable, error))
        return "the writable folder " + writable + " is not a folder";
    fs::create_directories(writable, error);
    if (error || !fs::is_directory(writable, error))
        return "the writable folder " + writable + " cannot be made (" + error.message() + ")";
    if (access(writable.c_str(), W_OK | X_OK) != 0)
        return "the writable folder " + writable + " cannot be written";
    return "";
}

HostSlot& hostSlot() {
    static HostSlot* slot = new HostSlot;  // never destroyed: no work at process exit
    return *slot;
}

std::unique_ptr<Host> Host::create(JNIEnv* env, const HostSettings& settings) {
    std::unique_ptr<Host> host(new Host);
    // The Java side's callbacks first: without them nothing of the game reaches the app, and
    // the exception tells its maker which one is missing.
    host->javaLog_ = JavaLogForwarder::create(env);
    if (!host->javaLog_) return nullptr;
    std::unique_ptr<JniBridge> javaSide = JniBridge::create(env, host->javaLog_);
    if (!javaSide) return nullptr;
    auto bridge = std::make_unique<SelectorBridge>(std::move(javaSide));
    host->bridge_ = bridge.get();

    Services s;
    s.paths.assets = withSlash(settings.assets);
    s.paths.writable = withSlash(settings.writable);
    applyPromoServer(settings.promoServer);

    s.defaults = std::make_unique<SqliteDefaults>(SqliteDefaults::pathIn(s.paths.writable));
    s.audio = std::make_unique<SdlAudio>(s.paths.assets);
    auto codec = std::make_unique<PngCodec>();
    s.textures = std::make_unique<FileTextureCache>(s.paths.assets, codec.get());
    s.images = std::move(codec);
    s.http = std::make_unique<CurlHttpClient>();
    s.bridge = std::move(bridge);
    s.random = std::make_unique<SystemRandom>();
    s.text = std::make_unique<SdlTextRasterizer>();
    // The window size comes with the renderer's native-init (the view's frame).
    host->engine_ = std::make_unique<Engine>(std::move(s), Size{0, 0});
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
    if (!engine_->frame() && !engine_->hasEnded()) engine_->passTime(engine_->animationInterval());
    if (!engine_->hasEnded()) draw();
    --depth_;
    return !engine_->hasEnded();
}

void Host::touch(TouchPhase phase, int id, float x, float y) {
    // The view counts pixels from its top-left corner; the engine flips them at delivery.
    constexpr auto kView = Engine::Origin::TopLeft;
    switch (phase) {
        case TouchPhase::Began:
            engine_->touchBegan(id, {x, y}, kView);
            break;
        case TouchPhase::Moved:
            engine_->touchMoved(id, {x, y}, kView);
            break;
        case TouchPhase::Ended:
            engine_->touchEnded(id, {x, y}, kView);
            break;
        case TouchPhase::Cancelled:
            engine_->touchCancelled(id);
            break;
    }
}

void Host::backKey() {
    engine_->backKey();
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
    const Size size = engine_->windowSize();
    // The view's size was checked at the renderer's init; the bound keeps the casts below safe.
    if (!engine_->hasView() || !(size.width >= 1 && size.height >= 1) ||
        size.width > kMaxSurfaceSide || size.height > kMaxSurfaceSide)
        return;
    EGLContext current = eglGetCurrentContext();
    if (current == EGL_NO_CONTEXT) {
#if KD_JNI_OFFSCREEN
        if (!offscreen_ && !drawRefused_) {
            offscreen_ = OffscreenContext::create(static_cast<int>(size.width),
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
        renderer_ = std::make_unique<GlesRenderer>();
        rendererContext_ = current;
    }
    engine_->buildDrawList(drawList_);
    renderer_->render(drawList_, size, engine_->clearColor());
    quadsDrawn_ = static_cast<int>(renderer_->stats().quads);
#if KD_JNI_OFFSCREEN
    // Nothing swaps an offscreen frame; finishing it keeps the work of one render in it.
    if (offscreen_ && current == offscreenContext_) offscreen_->finish();
#endif
}

}  // namespace engine::jni
