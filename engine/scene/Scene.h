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

class Scene : public Node {
  public:
    static Scene* create() { return make<Scene>(); }
    Scene() { setIgnoresAnchorForPosition(true), setAnchor({0.5f, 0.5f}); }
    bool init();  // window-sized, placed at the origin; speaks the engine's language
    const char* typeName() const override { return "Scene"; }
    // The language of the words its screens were built with (the engine's when it was made).
    const std::string& language() const { return language_; }

  private:
    std::string language_;
};

// A layer shares the touches no menu claimed with every other touch-enabled layer, as sets of
// one touch (touchesBegan and the rest).
class Layer : public Node, public TouchReceiver {
  public:
    static Layer* create() { return make<Layer>(); }
    Layer() { setIgnoresAnchorForPosition(true), setAnchor({0.5f, 0.5f}); }
    bool init();  // window-sized, placed at the origin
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

    // The set holds the touch first (the engine delivers one touch per call).
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    // The host took the touch away (a system cancel, a finger that began anew, an end at no
    // point, a finger pushed out by the finger limit); its location is where it was last seen.
    // By default it ends as if lifted there; a layer for which a lift means a tap (the
    // grown-ups' gate) overrides this to let it go instead.
    virtual void touchesCancelled(const std::vector<Touch>& touches) { touchesEnded(touches); }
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
    bool touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override { touchesMoved({touch}); }
    void touchEnded(const Touch& touch) override { touchesEnded({touch}); }
    void touchCancelled(const Touch& touch) override { touchesCancelled({touch}); }
    bool takesBackKey() const override { return isRunning() && backKeyEnabled_; }

  private:
    bool touchEnabled_ = false;
    bool backKeyEnabled_ = false;
    bool modal_ = false;
    uint32_t touchEpoch_ = 0;
};

}  // namespace engine
