/*
 * Turns touches into button presses: a menu finds the item under the finger, shows it selected
 * and, on release, runs its callback. The press lives in the menu's tracked item, which a
 * beginning touch sets, moves change, and an end or cancel clears. An item holds up to two child
 * pictures and shows one or the other by its selected state; its touch area is the size of the
 * normal picture.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/Context.h"

namespace engine {

// --- MenuItem -----------------------------------------------------------------------------------

MenuItem* MenuItem::create(Context& context, const std::string& normalFile,
                           const std::string& selectedFile, Callback callback) {
    Sprite* normal = Sprite::create(context, normalFile);
    if (!normal) {
        log("menu item: normal picture '%s' missing; no item", normalFile.c_str());
        return nullptr;
    }
    // Without a selected picture the item still works; it keeps showing the normal one while
    // pressed.
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(context, selectedFile);
    return make<MenuItem>(normal, selected, std::move(callback));
}

bool MenuItem::init(Sprite* normal, Sprite* selected, Callback callback) {
    setAnchor({0.5f, 0.5f});
    callback_ = std::move(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    return true;
}

void MenuItem::setNormalImage(Sprite* image) {
    if (image == normal_) return;
    // A picture that already sits under another node is refused before anything changes, so the
    // item keeps its present one.
    if (image && image->parent()) {
        log("menu item: the image already has a parent; not used");
        return;
    }
    if (normal_) removeChild(normal_);
    normal_ = image;
    if (!normal_) {
        // With an empty size hit() fails, so an item without a normal picture cannot be pressed.
        setContentSize({});
        return;
    }
    // Anchor and position at zero make the picture cover exactly the rectangle from (0, 0) to the
    // content size that hit() tests.
    normal_->setAnchor({0, 0});
    normal_->setPosition(0, 0);
    addChild(normal_);
    setContentSize(normal_->contentSize());
    // The normal picture hides only if the item is selected and there is a selected picture to
    // take its place. This keeps the display right when pictures are exchanged during a press.
    normal_->setVisible(!(selected_state_ && selected_));
}

void MenuItem::setSelectedImage(Sprite* image) {
    if (image == selected_) return;
    if (image && image->parent()) {
        log("menu item: the image already has a parent; not used");
        return;
    }
    if (selected_) removeChild(selected_);
    selected_ = image;
    if (selected_) {
        selected_->setAnchor({0, 0});
        selected_->setPosition(0, 0);
        addChild(selected_);
    }
    if (selected_) selected_->setVisible(selected_state_);
    // Taking the selected picture away during a press brings the normal one back.
    if (normal_) normal_->setVisible(!(selected_state_ && selected_));
}

void MenuItem::select() {
    selected_state_ = true;
    if (selected_) {
        selected_->setVisible(true);
        if (normal_) normal_->setVisible(false);
    }
}

void MenuItem::unselect() {
    selected_state_ = false;
    if (selected_) selected_->setVisible(false);
    if (normal_) normal_->setVisible(true);
}

void MenuItem::activate() {
    if (!enabled_) return;
    Ref<MenuItem> self(this);  // the callback may remove the item or its scene
    // Calling a copy keeps the running function alive even if callback_ changes during the call.
    Callback cb = callback_;
    if (cb) cb(this);
}

bool MenuItem::hit(Vec2 worldPoint) const {
    const Size s = contentSize();
    if (s.width <= 0 || s.height <= 0) return false;
    // The point is brought into the item's own coordinates, so the test follows wherever the item
    // is placed. For an 80 x 40 picture, local (70, 10) hits and (90, 10) misses.
    return Rect(0, 0, s.width, s.height).contains(toNode(worldPoint));
}

void MenuItem::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    if (normal_) normal_->setOpacity(o);
    if (selected_) selected_->setOpacity(o);
}

void MenuItem::dump(Json& out) const {
    Node::dump(out);
    if (normal_ && !normal_->imageName().empty()) out["image"] = normal_->imageName();
}

// --- Menu ---------------------------------------------------------------------------------------

bool Menu::init(std::vector<MenuItem*> items) {
    setIgnoresAnchorForPosition(true);
    setAnchor({0.5f, 0.5f});
    setPosition(0, 0);
    for (MenuItem* item : items)
        addItem(item);
    return true;
}

void Menu::onContext(Context& context) {
    // The menu takes the window's size once it has a context; init() runs without one and leaves
    // the size alone.
    setContentSize(context.windowSize());
}

void Menu::addItem(MenuItem* item, int zOrder, int tag) {
    if (!item) {
        log("menu: null item ignored");
        return;
    }
    if (tag != kNoTag)
        addChild(item, zOrder, tag);
    else
        addChild(item, zOrder);
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    const auto& kids = children();
    // Testing i before decrementing it lets the unsigned index stop at zero: three children are
    // visited as 2, 1, 0, and an empty list not at all. Children that are not menu items are
    // skipped.
    for (size_t i = kids.size(); i-- > 0;) {  // top-most first
        auto* item = dynamic_cast<MenuItem*>(kids[i].get());
        if (item && item->visible() && item->isEnabled() && item->hit(worldPoint)) return item;
    }
    return nullptr;
}

namespace {
bool shownWithAncestors(const Node* n) {
    // A node's flag tells only of itself, so a hidden parent is found by walking up to the root.
    for (; n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}
}  // namespace

// Returns true only for a beginning touch that the menu claims; the result for later phases is
// false even when they are handled.
bool Menu::touch(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began:
            return began(touch);
        case TouchPhase::Moved:
            moved(touch);
            break;
        case TouchPhase::Ended:
            ended(touch);
            break;
        case TouchPhase::Cancelled:
            touchAbandoned();
            break;
    }
    return false;
}

bool Menu::began(const Touch& touch) {
    // One finger at a time: a second touch while one is pressing an item goes elsewhere.
    if (tracked_) return false;
    if (!enabled_ || !isRunning() || !shownWithAncestors(this)) return false;
    MenuItem* item = itemAt(touch.location);
    if (!item) return false;
    tracked_ = item;
    item->select();
    return true;
}

// The selected image follows the finger over the menu's items; leaving every item unselects.
void Menu::moved(const Touch& touch) {
    MenuItem* item = itemAt(touch.location);
    // Also covers a finger still off every item, where both are null.
    if (item == tracked_.get()) return;
    if (tracked_) tracked_->unselect();
    // Becomes null when the finger leaves all items; sliding back onto one selects it again, so
    // the press can still fire.
    tracked_ = item;
    if (item) item->select();
}

void Menu::ended(const Touch& touch) {
    // The callback may drop the last other references to the menu and the item; these two keep
    // both alive until the method returns.
    Ref<Menu> self(this);
    Ref<MenuItem> item = tracked_;
    // Cleared before the callback runs, so code called from it finds the menu with no press under
    // way.
    tracked_.reset();
    if (!item) return;
    item->unselect();
    // Fires only if the finger is still on the item, and the item may still be pressed.
    if (item->parent() == this && item->visible() && item->isEnabled() &&
        item->hit(touch.location) && enabled_)
        item->activate();
}

void Menu::touchAbandoned() {
    // Undoes the highlight without calling activate(), so a cancelled touch runs no callback.
    // Harmless when nothing is pressed.
    if (tracked_) tracked_->unselect();
    tracked_.reset();
}

}  // namespace engine
