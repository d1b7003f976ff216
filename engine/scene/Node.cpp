#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/DrawList.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Action.h"

namespace engine {
namespace {
// Frame steps are 1/60 s added up in double; a timer of 1.5 s must fire on frame 90, not 91.
constexpr double kTimerDueEpsilon = 1e-9;

// Timers and actions leave their lists alike: at once, or, while the list is being run (a
// callback may stop its own), marked dead and swept when the run is over.
template <class List, class Match>
void retireFirst(List& list, bool running, bool& dirty, Match&& match) {
    for (size_t i = 0; i < list.size(); ++i) {
        auto& entry = *list[i];
        // Dead entries are passed over, so when a key was retired and scheduled again in the same
        // run, the live entry is the one found.
        if (entry.dead || !match(entry)) continue;
        if (running) {
            // Erasing here would shift the entries under the loop's index and could destroy the
            // callback or action now executing.
            entry.dead = true;
            dirty = true;
        } else {
            list.erase(list.begin() + static_cast<ptrdiff_t>(i));
        }
        return;
    }
}

template <class List>
void retireAll(List& list, bool running, bool& dirty) {
    if (!running) {
        list.clear();
        return;
    }
    // Entries added earlier in the same run are marked as well, so nothing scheduled before this
    // call survives it.
    for (auto& entry : list)
        entry->dead = true;
    dirty = true;
}
}  // namespace

// One scheduled callback. Lists hold it by pointer, so it keeps its address when a callback
// schedules more timers and the vector grows.
struct Node::Timer {
    std::string key;
    double period = 0;  // delay of a one-shot, interval of a repeating timer
    double elapsed = 0;
    bool repeat = false;
    bool dead = false;
    uint64_t createdFrame = 0;
    std::function<void()> callback;
};

// An action with its bookkeeping. The flag started delays the action's start call to its first
// step, which may come long after run if the node is not yet in a running scene.
struct Node::RunningAction {
    std::unique_ptr<Action> action;
    uint64_t createdFrame = 0;
    bool started = false;
    bool dead = false;
};

uint64_t Node::currentFrame_ = 0;
uint64_t Node::nextArrival_ = 0;

Node::Node() = default;

Node::~Node() {
    // A child held by another reference outlives this node and must not keep a pointer to it.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

// --- tree -------------------------------------------------------------------------------------

void Node::addChild(Node* child, int zOrder) {
    if (!child) {
        log("addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("addChild: node '%s' already has a parent; not added", child->name_.c_str());
        return;
    }
    if (child == this) {
        log("addChild: a node cannot be its own child");
        return;
    }
    // Adopting an ancestor would close a loop, and walks up the parents, as in nodeToWorld, would
    // never end.
    for (Node* p = parent_; p; p = p->parent_) {
        if (p == child) {
            log("addChild: node '%s' is an ancestor; not added", child->name_.c_str());
            return;
        }
    }
    child->zOrder_ = zOrder;
    // Arrival numbers are shared by all nodes and only grow, so a newcomer sorts after the
    // siblings of equal z.
    child->arrival_ = nextArrival_++;
    child->parent_ = this;
    insertChild(child);
    // Comes last, so onEnter finds the child linked to its parent and in its place in the list.
    if (running_ && !child->running_) child->onEnter();
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // The tag is set before the checks in the other overload, so a child that is turned down still
    // takes it.
    if (child) child->tag_ = tag;
    addChild(child, zOrder);
}

void Node::insertChild(Node* child) {
    // Finds the first child that must come after the new one. With z values 0, 0, 1 already there,
    // a newcomer of z 0 goes to index 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                                [](const Node* c, const Ref<Node>& o) {
                                    if (c->zOrder_ != o->zOrder_) return c->zOrder_ < o->zOrder_;
                                    return c->arrival_ < o->arrival_;
                                });
    children_.insert(pos, Ref<Node>(child));
}

void Node::detachChild(size_t index) {
    Ref<Node> child = children_[index];  // lives at least until this returns
    if (child->running_) child->onExit();
    // Cleanup ends the actions and timers of the whole subtree, so a node added again later starts
    // without them. Leaving the scene through onExit alone only halts them.
    child->cleanup();
    // onExit may have rearranged the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    // The parent link is cut last, so onExit and cleanup can still reach the parent.
    child->parent_ = nullptr;
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(i);
            return;
        }
    }
}

void Node::removeAllChildren() {
    // The size is read anew each round because onExit may change the list. Taking the last child
    // first spares shifting the others.
    while (!children_.empty())
        detachChild(children_.size() - 1);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (auto& child : children_)
        child->cleanup();
}

// Looks at direct children only. If several share the tag, the first in drawing order is returned.
Node* Node::childByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::childByName(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

const Node* Node::root() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return n;
}

Scene* Node::scene() const {
    return root()->asScene();
}

Stage* Node::stage() const {
    return root()->ownStage();
}

void Node::setZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    if (!parent_) return;
    // A node moved to another z joins the end of its new group, as if it had just arrived.
    Ref<Node> self(this);
    auto& siblings = parent_->children_;
    // The erase gives up the list's reference, and self holds the node until insertChild takes a
    // new one. The node is not removed in the full sense: no exit or cleanup runs, so its actions
    // and timers carry on.
    siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    arrival_ = nextArrival_++;
    parent_->insertChild(this);
}

// --- geometry ---------------------------------------------------------------------------------

namespace {
// Exact values at multiples of 90 degrees keep right-angle layouts free of rounding noise.
void sinCosDegrees(float degrees, double& s, double& c) {
    // The remainder keeps the sign of the angle, so negatives are turned into 0 to 360 first: -90
    // becomes 270 and takes the exact branch.
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    if (d < 0) d += 360.0;
    if (d == 0) {
        s = 0, c = 1;
    } else if (d == 90) {
        s = 1, c = 0;
    } else if (d == 180) {
        s = 0, c = -1;
    } else if (d == 270) {
        s = -1, c = 0;
    } else {
        const double r = d * M_PI / 180.0;
        s = std::sin(r);
        c = std::cos(r);
    }
}
}  // namespace

Affine Node::nodeToParent() const {
    double s, c;
    sinCosDegrees(rotation_, s, c);
    // Clockwise rotation after scaling: x' = c*sx*x + s*sy*y, y' = -s*sx*x + c*sy*y.
    Affine m;
    m.a = static_cast<float>(c * scaleX_);
    m.b = static_cast<float>(-s * scaleX_);
    m.c = static_cast<float>(s * scaleY_);
    m.d = static_cast<float>(c * scaleY_);
    const Vec2 anchorPts{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // The anchor is the pivot of scale and rotation; it is also the point placed at `position`
    // unless the node ignores its anchor for placement (then its origin sits at `position`).
    Vec2 base = position_;
    // A 100 by 50 node with a centre anchor at position (200, 100), unscaled and unrotated, has
    // its origin at (150, 75). If it ignores its anchor, the base becomes (250, 125) and the
    // origin lands on (200, 100).
    if (ignoreAnchor_) base = base + anchorPts;
    m.tx = base.x - (m.a * anchorPts.x + m.c * anchorPts.y);
    m.ty = base.y - (m.b * anchorPts.x + m.d * anchorPts.y);
    return m;
}

Affine Node::nodeToWorld() const {
    Affine m = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_)
        m = p->nodeToParent() * m;
    return m;
}

Affine Node::worldToNode() const {
    return nodeToWorld().inverse();
}

Rect Node::boundingBox() const {
    return nodeToParent().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- life in the running scene ------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // The scene's context reaches every node that enters it.
    if (parent_ && parent_->context_) context_ = parent_->context_;
    if (context_) onContext(*context_);
    // A copy: an onEnter override may add or remove children.
    std::vector<Ref<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    // Cleared first, which also stops a step or tick loop of this node that is under way. The
    // actions and timers stay in their lists and resume when it enters again.
    running_ = false;
    std::vector<Ref<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::run(std::unique_ptr<Action> action) {
    if (!action) {
        log("run: null action ignored");
        return nullptr;
    }
    auto ra = std::make_unique<RunningAction>();
    ra->action = std::move(action);
    // The frame is noted so that stepActions skips the action for the rest of this frame.
    ra->createdFrame = currentFrame_;
    Action* raw = ra->action.get();
    actions_.push_back(std::move(ra));
    // The node owns the action. The pointer serves for stopAction and is valid only until the
    // action is swept.
    return raw;
}

void Node::stopAction(Action* action) {
    // A non-null stepping_ means the list is being run, so the entry is only marked.
    retireFirst(actions_, stepping_ != nullptr, actionsDirty_,
                [action](const RunningAction& ra) { return ra.action.get() == action; });
}

void Node::stopAllActions() {
    retireAll(actions_, stepping_ != nullptr, actionsDirty_);
}

size_t Node::runningActionCount() const {
    size_t n = 0;
    for (auto& ra : actions_)
        if (!ra->dead) ++n;
    return n;
}

bool Node::currentActionStopped() const {
    // Lets a running action find out that its own work stopped it or took the node out of the
    // scene. Outside a step the answer is false.
    return stepping_ && (stepping_->dead || !running_);
}

void Node::purgeActions() {
    if (!actionsDirty_) return;
    actionsDirty_ = false;
    std::erase_if(actions_, [](const std::unique_ptr<RunningAction>& ra) { return ra->dead; });
}

void Node::stepActions(double dt) {
    // A nested call returns here; otherwise its sweep would delete entries the outer loop still
    // uses.
    if (!running_ || actions_.empty() || stepping_) return;
    Ref<Node> self(this);  // an action may remove the node (or its scene)
    // The count is fixed up front, so actions added during the loop wait. Nothing is erased
    // meanwhile, so the indices below it stay valid.
    const size_t count = actions_.size();
    for (size_t i = 0; i < count && running_; ++i) {
        RunningAction* ra = actions_[i].get();
        if (ra->dead || ra->createdFrame == currentFrame_) continue;
        stepping_ = ra;
        if (!ra->started) {
            ra->started = true;
            ra->action->start(this);
        }
        // The start call may have stopped the action or removed the node, so both are checked
        // again before it advances. A result of zero or more means the action is finished.
        if (!ra->dead && running_ && ra->action->advance(dt) >= 0) {
            ra->dead = true;
            actionsDirty_ = true;
        }
        stepping_ = nullptr;
    }
    purgeActions();
}

// --- timers -----------------------------------------------------------------------------------

void Node::scheduleOnce(const std::string& key, double delay, std::function<void()> callback) {
    // A live timer with this key wins: the new delay and callback are discarded, and the old timer
    // keeps its elapsed time.
    if (isScheduled(key)) return;
    auto t = std::make_unique<Timer>();
    t->key = key;
    t->period = delay;
    t->repeat = false;
    t->createdFrame = currentFrame_;
    t->callback = std::move(callback);
    timers_.push_back(std::move(t));
}

void Node::scheduleEvery(const std::string& key, double interval, std::function<void()> callback) {
    if (isScheduled(key)) return;
    auto t = std::make_unique<Timer>();
    t->key = key;
    // A negative interval counts as zero, which fires on each tick.
    t->period = interval < 0 ? 0 : interval;
    t->repeat = true;
    t->createdFrame = currentFrame_;
    t->callback = std::move(callback);
    timers_.push_back(std::move(t));
}

void Node::unschedule(const std::string& key) {
    retireFirst(timers_, ticking_, timersDirty_, [&key](const Timer& t) { return t.key == key; });
}

void Node::unscheduleAll() {
    retireAll(timers_, ticking_, timersDirty_);
}

bool Node::isScheduled(const std::string& key) const {
    // Dead timers do not count, so a one-shot can schedule its own key again from its callback.
    for (auto& t : timers_)
        if (!t->dead && t->key == key) return true;
    return false;
}

void Node::purgeTimers() {
    if (!timersDirty_) return;
    timersDirty_ = false;
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
}

void Node::tickTimers(double dt) {
    // A tick from within a callback does nothing, for it would advance timers twice and sweep the
    // list under the outer loop.
    if (!running_ || timers_.empty() || ticking_) return;
    Ref<Node> self(this);  // a callback may remove the node (or its scene)
    ticking_ = true;
    const size_t count = timers_.size();
    // The running state is checked each round, so once a callback takes the node out of the scene,
    // its remaining timers do not fire.
    for (size_t i = 0; i < count && running_; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->createdFrame == currentFrame_) continue;
        t->elapsed += dt;
        if (t->elapsed + kTimerDueEpsilon < t->period) continue;
        if (!t->repeat) {
            // Retired before the call, so the callback may schedule the same key again.
            t->dead = true;
            timersDirty_ = true;
            // Moved into a local, so what the callback captured is released right after the call
            // and not only at the sweep.
            std::function<void()> cb = std::move(t->callback);
            if (cb) cb();
        } else {
            // Carry the remainder so every n-th period lands on time; a step longer than the
            // period fires once, not in a burst.
            if (t->period > 0) {
                // With a period of 0.1 and 0.11 elapsed, 0.01 carries over. With a period of 0.05
                // and 0.12 elapsed, 0.07 is left, still a full period, so it is cut to 0.02 and
                // one firing is skipped.
                t->elapsed -= t->period;
                if (t->elapsed + kTimerDueEpsilon >= t->period)
                    t->elapsed = std::fmod(t->elapsed, t->period);
            } else {
                t->elapsed = 0;
            }
            if (t->callback) t->callback();  // the timer object outlives the call (deferred purge)
        }
    }
    ticking_ = false;
    purgeTimers();
}

// --- drawing and dumps ------------------------------------------------------------------------

void Node::visit(DrawList& list, const Affine& parentToWorld) {
    // A hidden node hides its whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    const Affine m = parentToWorld * nodeToParent();
    size_t i = 0;
    // The sort order puts negative z first, so these children are drawn beneath the node itself.
    // The index carries on into the second loop, which draws the rest on top.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(list, m);
    draw(list, m);
    for (; i < children_.size(); ++i)
        children_[i]->visit(list, m);
}

void Node::draw(DrawList&, const Affine&) {}

void Node::dump(Json& out) const {
    // The position is in the parent's space, so the parent does the conversion; a root's position
    // already counts as world.
    const Vec2 world = parent_ ? parent_->toWorld(position_) : position_;
    Json children = Json::array();
    for (auto& c : children_) {
        Json child;
        c->dump(child);
        children.push_back(std::move(child));
    }
    out = Json{{"name", name_},
               {"type", typeName()},
               {"image", nullptr},
               {"x", position_.x},
               {"y", position_.y},
               {"wx", world.x},
               {"wy", world.y},
               {"sx", scaleX_},
               {"sy", scaleY_},
               {"rot", rotation_},
               {"visible", visible_},
               {"opacity", static_cast<int>(opacity_)},
               {"z", zOrder_},
               {"tag", tag_},
               {"w", contentSize_.width},
               {"h", contentSize_.height},
               {"children", std::move(children)}};
}

}  // namespace engine
