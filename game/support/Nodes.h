#pragma once
// Making the screens' nodes. A picture that cannot be loaded (the engine logs which) gives an
// empty sprite instead of null, so a screen with a missing file still builds, with a hole.

#include <functional>
#include <string>

#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace game {

engine::Sprite* newSprite(const std::string& file, const std::string& name = {});
// A menu item whose callback takes no sender.
engine::MenuItem* newItem(const std::string& normal, const std::string& selected,
                          std::function<void()> callback, const std::string& name = {});
// A menu item whose callback gets the item pressed.
engine::MenuItem* newItemWithSender(const std::string& normal, const std::string& selected,
                                    engine::MenuItem::Callback callback,
                                    const std::string& name = {});
// Replaces the first "%d" of a file-name pattern with n.
std::string withNumber(const std::string& pattern, int n);

}  // namespace game
