#pragma once
// A scene is the root of what the window shows; layers are full-window containers that may take
// touches and the back key.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/JsonFwd.h"
#include "engine/scene/Node.h"
#include "engine/scene/TouchReceiver.h"

namespace engine {

class Stage;

// Scenes, layers and menus cover the window: they take its size when they enter a scene (the
// scene itself when it is run), and place their children from their own origin.
class Scene : public Node {
  public:
    static Scene* create() { return make<Scene>(); }
    Scene() { setIgnoresAnchorForPosition(true), setAnchor({0.5f, 0.5f}); }
    bool init();  // placed at the origin
    const char* typeName() const override { return "Scene"; }
    // The language of the words its screens were built with: the engine's when it was run (the
    // engine takes up a new language only when a frame starts, so the screens a frame builds
    // and runs all speak it).
    const std::string& language() const { return language_; }

    // The frame loop that runs the scene, with its context; handed over by the loop as it runs
    // the scene, before the scene's nodes enter it.
    void enterStage(Stage& stage, Context& context);
    Stage* stage() const { return stage_; }

  protected:
    void onContext(Context& context) override;
    Scene* asScene() const override { return const_cast<Scene*>(this); }
    Stage* ownStage() const override { return stage_; }

  private:
    std::string language_;
    Stage* stage_ = nullptr;
};

// A layer shares the touches no menu claimed with every other touch-enabled layer, one touch
// event a call (onTouch).
class Layer : public Node, public TouchReceiver {
  public:
    static Layer* create() { return make<Layer>(); }
    Layer() { setIgnoresAnchorForPosition(true), setAnchor({0.5f, 0.5f}); }
    bool init();  // placed at the origin; window-sized when it enters a scene
    const char* typeName() const override { return "Layer"; }

    // Touches reach the layer only while enabled and running. Disabling ends the delivery of
    // the touches under way; enabling again brings only touches that begin later.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Counts disables, so the dispatcher can tell a touch began before the latest one.
    uint32_t touchEpoch() const { return touchEpoch_; }
    void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }
    // While a modal layer runs, every touch that begins and the back key go to it and what it
    // holds (its menus first, as anywhere), and nothing else of its scene gets them; with
    // several, the top-most. Touches under way when it opened keep going where they went.
    void setModal(bool modal) { modal_ = modal; }
    bool isModal() const { return modal_; }

    // A touch's events: its begin, moves, and its end or cancel (TouchPhase::Cancelled: the
    // system or the engine took it away, where it was last seen; a layer for which a lift means
    // a tap lets it go, one that drags lets go where it was). Nothing by default.
    virtual void onTouch(const Touch& /*touch*/) {}
    void backKeyPressed() override;

    // The layer's fields by their names, for the headless player's `state` command (game screens
    // override it; arrays of flags become JSON arrays).
    virtual void describeState(Json& fields) const;

    // --- as the touch dispatcher's receiver -------------------------------------------------
    TouchReceiver* touchReceiver() override { return this; }
    Role touchRole() const override { return Role::Shares; }
    bool takesTouches() const override { return isRunning() && touchEnabled_; }
    uint32_t touchStamp() const override { return touchEpoch_; }
    bool stillTakes(uint32_t stamp) const override {
        return takesTouches() && touchEpoch_ == stamp;
    }
    bool touch(const Touch& touch) override {
        onTouch(touch);
        return true;
    }
    bool takesBackKey() const override { return isRunning() && backKeyEnabled_; }

  protected:
    void onContext(Context& context) override;

  private:
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
    bool modal_ = false;
    uint32_t touchEpoch_ = 0;
};

}  // namespace engine
