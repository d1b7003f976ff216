#pragma once
// Buttons: a menu claims touches that begin on one of its visible, enabled items, shows the
// selected image while the finger is on the item and fires the callback when the touch ends on
// it.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

class Sprite;

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem* sender)>;
    // The selected image may be null (the normal one then stays while pressed).
    static MenuItem* create(Sprite* normal, Sprite* selected, Callback callback) {
        return make<MenuItem>(normal, selected, std::move(callback));
    }
    // From picture files; null if the normal picture cannot be loaded.
    static MenuItem* create(Context& context, const std::string& normalFile,
                            const std::string& selectedFile, Callback callback);
    MenuItem() { setAnchor({0.5f, 0.5f}); }
    bool init(Sprite* normal, Sprite* selected, Callback callback);
    const char* typeName() const override { return "MenuItem"; }

    // The content size follows the normal image.
    void setNormalImage(Sprite* image);
    void setSelectedImage(Sprite* image);
    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selected_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_state_; }
    void select();
    void unselect();
    void activate();  // runs the callback
    // True when the world point lies on the item's content rectangle.
    bool hit(Vec2 worldPoint) const;
    // The item's images fade with it.
    void setOpacity(uint8_t o) override;
    void dump(Json& out) const override;

  private:
    Sprite* normal_ = nullptr;    // a child of the item
    Sprite* selected_ = nullptr;  // a child of the item
    Callback callback_;
    bool enabled_ = true;
    bool selected_state_ = false;
};

// Menus claim the touches that begin on their items (ahead of every layer).
class Menu : public Node, public TouchReceiver {
  public:
    static Menu* create() { return make<Menu>(std::vector<MenuItem*>{}); }
    static Menu* create(std::vector<MenuItem*> items) { return make<Menu>(std::move(items)); }
    Menu() { setIgnoresAnchorForPosition(true), setAnchor({0.5f, 0.5f}); }
    bool init(std::vector<MenuItem*> items);  // at the origin; window-sized in a scene
    const char* typeName() const override { return "Menu"; }

    void addItem(MenuItem* item, int zOrder = 0, int tag = kNoTag);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

    // --- as the touch dispatcher's receiver -------------------------------------------------
    TouchReceiver* touchReceiver() override { return this; }
    Role touchRole() const override { return Role::Claims; }
    bool takesTouches() const override { return isRunning() && enabled_; }
    bool stillTakes(uint32_t) const override { return isRunning(); }
    // At a begin, true when the menu claims the touch. A cancelled touch fires nothing.
    bool touch(const Touch& touch) override;
    void touchAbandoned() override;

  protected:
    void onContext(Context& context) override;

  private:
    bool began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);
    MenuItem* itemAt(Vec2 worldPoint) const;
    bool enabled_ = true;
    Ref<MenuItem> tracked_;
};

}  // namespace engine
