#pragma once
// The scene graph's node: transform, drawing order, children, timers and actions.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/JsonFwd.h"
#include "engine/scene/Object.h"

namespace engine {

class Action;
class Context;
class DrawList;
class Scene;
class Stage;
class TouchReceiver;

class Node : public Object {
  public:
    static constexpr int kNoTag = -1;

    static Node* create() { return make<Node>(); }
    bool init() { return true; }

    // --- tree -----------------------------------------------------------------------------
    // Adds a child drawn by z-order, ties by order of arrival. A child that already has a
    // parent is refused with a log line.
    void addChild(Node* child, int zOrder = 0);
    void addChild(Node* child, int zOrder, int tag);
    // Detaches from the parent; its timers and actions are stopped (cleanup). Safe from the
    // node's own callbacks: the node lives until the end of the frame if nothing keeps it.
    void removeFromParent();
    void removeChild(Node* child);
    void removeAllChildren();
    Node* parent() const { return parent_; }
    // In drawing order.
    const std::vector<Ref<Node>>& children() const { return children_; }
    Node* childByTag(int tag) const;
    Node* childByName(std::string_view name) const;
    // The scene this node is part of (walking up), or null.
    Scene* scene() const;
    // The engine's context (services, window, clock): the one the node was made with, else
    // its parent's from when it entered a scene. Null for a node made without one that has
    // not entered a scene yet.
    Context* context() const { return context_; }
    // The frame loop that runs the node's scene; null while that scene is not run.
    Stage* stage() const;

    // --- properties -----------------------------------------------------------------------
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a) { anchor_ = a; }
    // Scenes, layers and menus place children from their own origin: their anchor does not
    // move them.
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    float scale() const { return scaleX_; }  // uniform scale (x)
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    // Degrees, clockwise positive.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    // 0..255; the node's own, not inherited by children.
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    Color3 color() const { return color_; }
    void setColor(Color3 c) { color_ = c; }
    int zOrder() const { return zOrder_; }
    // Re-sorts the node among its siblings.
    void setZOrder(int z);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size s) { contentSize_ = s; }

    // --- geometry -------------------------------------------------------------------------
    // The content rectangle under the node's own transform, in the parent's space.
    Rect boundingBox() const;
    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    Affine worldToNode() const;
    Vec2 toWorld(Vec2 nodePoint) const { return nodeToWorld().apply(nodePoint); }
    Vec2 toNode(Vec2 worldPoint) const { return worldToNode().apply(worldPoint); }

    // --- life in the running scene ----------------------------------------------------------
    // True while the node is part of the running scene (set by onEnter/onExit; a replaced
    // scene's nodes stop at the replace call). Stopping the loop does not change it.
    bool isRunning() const { return running_; }
    virtual void onEnter();  // the node joins the running scene (recursively)
    virtual void onExit();   // the node leaves it (recursively)

    // --- actions ---------------------------------------------------------------------------
    // Starts an action on this node; it runs while the node is running, from the next frame on,
    // and takes its start values at its first step. Returns it for stopAction (a finished or
    // stopped action is deleted, so do not keep the pointer past that).
    Action* run(std::unique_ptr<Action> action);
    void stopAction(Action* action);
    void stopAllActions();
    size_t runningActionCount() const;
    bool isRunningAnyAction() const { return runningActionCount() > 0; }
    // For composite actions: true when the action being stepped on this node was stopped (or the
    // node left the running scene) during its own step, so the composite stops at once.
    bool currentActionStopped() const;

    // --- timers ----------------------------------------------------------------------------
    // Timers are keyed by name (the method's name, by convention). Scheduling a key that is
    // already scheduled changes nothing: no second timer, the first delay is kept. A one-shot
    // timer is retired before its callback runs, so the callback may schedule the key again.
    void scheduleOnce(const std::string& key, double delay, std::function<void()> callback);
    // Every `interval` seconds (0 = every frame); the first call comes after one interval.
    void scheduleEvery(const std::string& key, double interval, std::function<void()> callback);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;

    // --- frame (called by the engine) -------------------------------------------------------
    // Both skip timers and actions made during the current frame (they first advance in the
    // next one) and do nothing unless the node is running.
    void tickTimers(double dt);
    void stepActions(double dt);
    // Appends this node and its children to the draw list in drawing order; an invisible node
    // hides its subtree.
    void visit(DrawList& list, const Affine& parentToWorld);
    // Writes this node's subtree into `out` as one object {name, type, image, x, y, wx, wy, sx,
    // sy, rot, visible, opacity, z, tag, w, h, children} (the headless player's dump; subclasses
    // set image and may append keys of their own).
    virtual void dump(Json& out) const;
    // Type name used by dumps.
    virtual const char* typeName() const { return "Node"; }
    // What the touch dispatcher delivers to in this node (layers and menus), or null.
    virtual TouchReceiver* touchReceiver() { return nullptr; }

    Node();

  protected:
    ~Node() override;
    friend class Engine;
    // Draws the node's own content (children are drawn by visit).
    virtual void draw(DrawList& list, const Affine& nodeToWorld);
    void setIgnoresAnchorForPosition(bool v) { ignoreAnchor_ = v; }
    // For factories that are given the context.
    void setContext(Context& context) { context_ = &context; }
    // A scene answers for itself at the root of its tree: what scene() and stage() find.
    virtual Scene* asScene() const { return nullptr; }
    virtual Stage* ownStage() const { return nullptr; }
    // The node enters a scene with this context, before its children do.
    virtual void onContext(Context& /*context*/) {}

  private:
    struct Timer;
    struct RunningAction;
    const Node* root() const;
    void insertChild(Node* child);
    void detachChild(size_t index);
    void cleanup();  // stops timers and actions of the subtree
    void purgeTimers();
    void purgeActions();

    // The frame being run (set by the engine): timers and actions stamped with it wait for the
    // next frame.
    static uint64_t currentFrame_;
    static uint64_t nextArrival_;

    Node* parent_ = nullptr;
    Context* context_ = nullptr;
    std::vector<Ref<Node>> children_;
    uint64_t arrival_ = 0;
    Vec2 position_;
    Vec2 anchor_{0, 0};
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    uint8_t opacity_ = 255;
    Color3 color_;
    int zOrder_ = 0;
    int tag_ = kNoTag;
    std::string name_;
    Size contentSize_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<RunningAction>> actions_;
    bool ticking_ = false;               // inside tickTimers: removal is deferred
    RunningAction* stepping_ = nullptr;  // the action inside its step: removal is deferred
    bool actionsDirty_ = false;
    bool timersDirty_ = false;
};

}  // namespace engine
