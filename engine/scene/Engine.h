#pragma once
// The frame loop: owns the services, the window and the application, and runs timers and
// actions on a fixed step. The scenes it shows are the scene switcher's (SceneSwitcher.h), the
// touches it delivers the touch dispatcher's (TouchDispatcher.h). Nodes reach it only as the
// context it hands them (engine/services/Context.h) and the stage it runs their scene on
// (Stage.h); nothing looks it up. While it calls into the code above it (a frame, the launch,
// the trips to the background, a scene run from outside a frame) its context is the one
// ServiceAccess.h reads.
//
// Each frame, in this order: run the work queued for it; deliver documents read in the
// background, queued HTTP responses and bridge calls; deliver input; run timers; step actions;
// (the host then draws). Stopping the loop stops all of it; starting it again resumes without a
// time jump.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Fade.h"
#include "engine/scene/InputQueue.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSwitcher.h"
#include "engine/scene/Stage.h"
#include "engine/scene/TouchDispatcher.h"
#include "engine/services/Context.h"
#include "engine/services/Services.h"

namespace engine {

class Application;
class DrawList;
class Layer;

class Engine final : public Context, public Stage {
  public:
    // The window size is in points (= pixels).
    Engine(Services services, Size windowSize);
    ~Engine();

    // --- services (and their kinds: Context) ------------------------------------------------
    Services& services() override { return services_; }

    // --- window and view --------------------------------------------------------------------
    Size windowSize() const override { return windowSize_; }
    // The GL view exists once a host's native-init created it; its frame size is fixed then.
    bool hasView() const { return viewFrame_.has_value(); }
    void createView(Size frameSize);
    std::optional<Size> viewFrame() const { return viewFrame_; }

    // --- language ---------------------------------------------------------------------------
    // The language of the game's words, as the game names it ("en", "de", "pt-BR"); English
    // until a host sets another. Any thread: the engine takes it up when the next frame starts
    // (or the application launches), so the screens built in one frame all speak one language,
    // and tells the texture cache, whose pictures of words follow it.
    void setLanguage(std::string language);
    // The language taken up: what a screen built now speaks (main thread).
    const std::string& language() const override { return language_; }

    // --- application ------------------------------------------------------------------------
    // Calls the application's launch handler (the engine does not own the application).
    void runApplication(Application* app);
    Application* application() const override { return app_; }
    void enterBackground();  // the host's app went to the background
    void enterForeground();  // and came back

    // --- the loop ---------------------------------------------------------------------------
    // Each traces {"ev":"loop","op":"interval","value":s} / "stop" / "start". An interval that
    // is not positive is refused with a log line.
    void setAnimationInterval(double seconds);
    double animationInterval() const override { return interval_; }
    void stopLoop();
    void startLoop();
    bool isLoopRunning() const { return loopRunning_; }
    // Runs one frame of one interval if the loop is running (and the engine has not ended);
    // returns whether it ran. Objects released during the frame are deleted at its end.
    bool frame();
    uint64_t frameCount() const { return frames_; }
    // Virtual seconds since the engine started: frames run times the interval, plus time that
    // passed while the loop was stopped (hosts report it with passTime). Kept as a base plus
    // frames x interval so 90 frames of 1/60 s read exactly 1.5.
    double time() const override {
        return timeBase_ + static_cast<double>(framesSinceBase_) * interval_;
    }
    void passTime(double seconds);

    // --- scenes (SceneSwitcher.h) -------------------------------------------------------------
    // The first scene; traces {"ev":"scene","op":"run","to":name} then "entered". With a
    // scene already running it replaces it (a cut).
    void runScene(Scene* scene);
    // At the call the outgoing scene stops (timers, actions, touches under way) and the new one
    // runs; traces {"op":"replace","to","transition":"fade","duration","color":[r,g,b]}. With a
    // duration the new scene takes touches when the fade ends, which traces "entered" and
    // releases the outgoing tree; a cut does both at once.
    void replaceScene(Scene* scene, Transition transition = {}) override;
    Scene* runningScene() const override { return scenes_.running(); }
    bool isInTransition() const { return scenes_.inTransition(); }
    // The scene on its way out during a fade (stopped; drawn for the first half).
    Scene* outgoingScene() const { return scenes_.outgoing(); }
    static Layer* sceneLayer(const Scene* scene) { return SceneSwitcher::sceneLayer(scene); }
    static std::string sceneName(const Scene* scene) { return SceneSwitcher::sceneName(scene); }
    // Ends the engine (traces {"ev":"exit"} once); frames stop; the host quits.
    void end() override;
    bool hasEnded() const { return ended_; }

    // --- input (queued from any thread; delivered in the next frame) ------------------------
    // One touch event (its id, phase and location), as the receivers get it (Touch.h).
    // Delivered by the touch dispatcher (TouchDispatcher.h): a touch that begins on a visible,
    // enabled item of a running, enabled menu whose ancestors are all visible goes to the
    // top-most such menu; any other goes to every touch-enabled layer of the running scene,
    // top-most first (visible or not). Touches that begin during a fade are dropped. A
    // cancelled touch reaches layers as cancelled, where it was last seen; a menu does not
    // fire for it. A second began for an id under way cancels the first. While a modal layer
    // runs (Layer::setModal), only it and what it holds are looked at.
    // The queue is bounded and merges a finger's consecutive moves (InputQueue.h).
    // Locations are scene points (origin bottom-left, y up), or with Origin::TopLeft the view's
    // pixels counted from its top-left corner, y down (flipped by the view's height at
    // delivery; ignored before the view exists). A cancel's location is not read.
    enum class Origin { BottomLeft, TopLeft };
    void touch(const Touch& touch, Origin origin = Origin::BottomLeft);
    // Every back-key-enabled layer of the running scene (of its top-most modal layer while one
    // runs), top-most first.
    void backKey();
    // Events waiting for the next frame (tests and tools).
    size_t queuedInput() const { return input_.size(); }

    // --- work spread over frames --------------------------------------------------------------
    // Runs `work` on the main thread at the start of the next frame, before its documents,
    // responses and bridge calls: a task that would hold up one frame too long does a part a
    // frame. Work queued while queued work runs waits for the frame after.
    void runNextFrame(std::function<void()> work) override {
        nextFrame_.push_back(std::move(work));
    }

    // --- drawing ----------------------------------------------------------------------------
    // The running scene (and the fade of a transition) as quads, in drawing order.
    void buildDrawList(DrawList& list) const { scenes_.draw(list, windowSize_); }
    Color4 clearColor() const { return {0, 0, 0, 255}; }

  private:
    void deliverInput();
    void takeUpLanguage();
    void collectRunning(Node* node, std::vector<Ref<Node>>& out);

    Services services_;
    Size windowSize_;
    std::optional<Size> viewFrame_;
    Application* app_ = nullptr;
    double interval_ = 1.0 / 60.0;
    bool loopRunning_ = true;
    bool ended_ = false;
    uint64_t frames_ = 0;
    double timeBase_ = 0;
    uint64_t framesSinceBase_ = 0;

    // The dispatcher reads the switcher; the switcher ends the dispatcher's touches at a replace.
    TouchDispatcher touches_;
    SceneSwitcher scenes_;

    std::string language_ = kDefaultLanguage;
    std::mutex languageMutex_;   // guards askedLanguage_
    std::string askedLanguage_;  // set by any thread, taken up by the main thread
    std::atomic<bool> languageAsked_{false};

    InputQueue input_;
    std::vector<InputEvent> delivering_;  // reused every frame
    std::vector<std::function<void()>> nextFrame_, runningNow_;
    bool warnedBeforeView_ = false;
    std::vector<Ref<Node>> snapshot_;  // reused every frame: no allocation per node
};

}  // namespace engine
