#include "game/scenes/Settings.h"

#include "engine/scene/Actions.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Stage.h"
#include "game/support/Keys.h"
#include "game/support/Nodes.h"
#include "game/support/Utils.h"
#include "game/support/helping.h"

namespace game {

namespace act = engine::act;

namespace {
// The overlay keeps no references to its buttons: it finds them by their tags, and they carry
// these names.
struct ButtonName {
    int tag;
    const char* name;
};
constexpr ButtonName kButtons[] = {{Settings::kSettingsTag, "settingsButton"},
                                   {Settings::kSoundTag, "soundButton"},
                                   {Settings::kHomeTag, "homeButton"}};

// The sound and home buttons are drawn at this share of their adapted scale once out.
constexpr float kSlidOutScale = 0.8f;

const char* nameOf(int tag) {
    for (const ButtonName& b : kButtons)
        if (b.tag == tag) return b.name;
    return "";
}
}  // namespace

Settings::Settings() : ScreenLayer("Settings") {
    fields_.declare({value("open", open)});
    for (const ButtonName& b : kButtons)
        fields_.declare({found(b.name, [this, tag = b.tag] { return button(tag); })});
}

bool Settings::init(const ScreenRouter& router) {
    if (!Layer::init()) return false;
    router_ = &router;
    setTouchEnabled(true);
    open = false;

    engine::Menu* buttons = engine::Menu::create();
    buttons->setPosition(0, 0);
    addChild(buttons, 100, kMenuTag);

    // The stored choice holds from the moment a treatment room opens.
    if (!engine::defaults().getBool(keys::kSound)) {
        engine::audio().pauseMusic();
    }

    engine::MenuItem* settings = newItem(
        "setting_button.png", "setting_button_hover.png", [this] { settingsClicked(); },
        nameOf(kSettingsTag));
    settings->setPosition(Utils::designPoint(652.8f, 911.36f));
    buttons->addItem(settings, 3, kSettingsTag);
    Utils::makeMultiResolution(settings);
    settings->setScale(settings->scale() * 0.8f);
    Utils::growToFinger(settings);
    return true;
}

engine::Menu* Settings::menu() const {
    return static_cast<engine::Menu*>(childByTag(kMenuTag));
}

engine::MenuItem* Settings::button(int tag) const {
    engine::Menu* buttons = menu();
    if (!buttons) return nullptr;
    // The newest one of the tag: after a quick close and reopen the buttons of the first opening
    // are still sliding back (tags and all) until they remove themselves, and the next close must
    // send the new ones home, not those a second time.
    engine::MenuItem* newest = nullptr;
    for (const auto& child : buttons->children())
        if (child->tag() == tag) newest = static_cast<engine::MenuItem*>(child.get());
    return newest;
}

void Settings::settingsClicked() {
    engine::MenuItem* settings = button(kSettingsTag);
    if (!settings) return;
    if (!open) {
        open = true;
        const bool soundOn = engine::defaults().getBool(keys::kSound);
        engine::MenuItem* sound = newItemWithSender(
            soundOn ? "sound_button.png" : "soundoff_button.png",
            soundOn ? "sound_button_hover.png" : "soundoff_button_hover.png",
            [this](engine::MenuItem* sender) { soundClicked(sender); }, nameOf(kSoundTag));
        sound->setPosition(settings->position());
        menu()->addItem(sound, 2, kSoundTag);
        Utils::makeMultiResolution(sound);
        // Grown before the slide, so the column keeps its spacing at a finger's size.
        Utils::growToFinger(sound, kSlidOutScale);

        engine::MenuItem* home = newItem(
            "home_button.png", "home_button_hover.png", [this] { homeClicked(); },
            nameOf(kHomeTag));
        home->setPosition(settings->position());
        menu()->addItem(home, 1, kHomeTag);
        Utils::makeMultiResolution(home);
        Utils::growToFinger(home, kSlidOutScale);
        slideOut(sound, home);
        return;
    }
    open = false;
    const engine::Vec2 home = settings->position();
    slideBack(button(kSoundTag), home);
    slideBack(button(kHomeTag), home);
}

void Settings::slideOut(engine::MenuItem* sound, engine::MenuItem* home) {
    // One and two button heights below, measured at the full adapted scale.
    const engine::Vec2 p = sound->position();
    const float h = sound->contentSize().height;
    home->run(act::moveTo(0.2, {home->position().x, p.y - 2 * h * home->scale()}));
    sound->run(act::moveTo(0.2, {p.x, p.y - h * sound->scale()}));
    sound->setScale(sound->scale() * kSlidOutScale);
    home->setScale(home->scale() * kSlidOutScale);
}

void Settings::slideBack(engine::MenuItem* item, engine::Vec2 home) {
    if (!item) return;
    item->run(
        act::sequence(act::moveTo(0.2, home), act::call([item] { item->removeFromParent(); })));
}

void Settings::soundClicked(engine::MenuItem* sender) {
    engine::UserDefaults& store = engine::defaults();
    const char* picture;
    if (store.getBool(keys::kSound)) {
        engine::audio().pauseMusic();
        store.setBool(keys::kSound, false);
        picture = "soundoff_button.png";
    } else {
        engine::audio().resumeMusic();
        store.setBool(keys::kSound, true);
        picture = "sound_button.png";
    }
    if (!sender) return;
    // The same picture pressed or not: the hover pictures are not used after a toggle.
    sender->setNormalImage(newSprite(picture));
    sender->setSelectedImage(newSprite(picture));
}

void Settings::homeClicked() {
    // Sounds whatever the sound switch says.
    helping::playDirect("Tab1.mp3");
    engine::UserDefaults& store = engine::defaults();
    store.setBool(keys::kFirstTimeLower, false);
    store.flush();
    store.setBool(keys::kIsBottom, false);
    store.flush();
    stage()->replaceScene(router_->build(ScreenName::MainMenu), {0.5, {255, 255, 255}});
}

}  // namespace game
