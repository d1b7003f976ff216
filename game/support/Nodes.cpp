#include "game/support/Nodes.h"

#include "engine/scene/ServiceAccess.h"

namespace game {

namespace {
// Stands in for a picture that could not be loaded: no texture, size zero, draws nothing.
class MissingPicture : public engine::Sprite {
  public:
    // The context stays for a later picture (helping::chnageImages).
    bool init(engine::Context& context) {
        setContext(context);
        return true;
    }
};
}  // namespace

engine::Sprite* newSprite(const std::string& file, const std::string& name) {
    engine::Context& context = *engine::currentContext();
    engine::Sprite* sprite = engine::Sprite::create(context, file);
    if (!sprite) sprite = engine::make<MissingPicture>(context);
    if (!name.empty()) sprite->setName(name);
    return sprite;
}

engine::MenuItem* newItemWithSender(const std::string& normal, const std::string& selected,
                                    engine::MenuItem::Callback callback, const std::string& name) {
    engine::MenuItem* item =
        engine::MenuItem::create(newSprite(normal), newSprite(selected), std::move(callback));
    if (!name.empty()) item->setName(name);
    return item;
}

engine::MenuItem* newItem(const std::string& normal, const std::string& selected,
                          std::function<void()> callback, const std::string& name) {
    return newItemWithSender(
        normal, selected,
        [cb = std::move(callback)](engine::MenuItem*) {
            // An empty callback makes a press do nothing; calling an empty std::function would
            // throw.
            if (cb) cb();
        },
        name);
}

std::string withNumber(const std::string& pattern, int n) {
    std::string out = pattern;
    const size_t at = out.find("%d");
    // Plain text replacement, not printf: "gate_key_%d.png" with 7 gives "gate_key_7.png", and a
    // pattern without "%d" comes back unchanged.
    if (at != std::string::npos) out.replace(at, 2, std::to_string(n));
    return out;
}

}  // namespace game
