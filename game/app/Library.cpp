#include "game/app/Library.h"

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "game/app/KidsDoctorApp.h"
#include "game/support/Languages.h"

namespace game {

namespace {
// One application object for the process; every engine a test makes shares it. Its only state
// is the gate's setting, which the host sets for the process, and the question the gate asked
// last, which each launch forgets.
KidsDoctorApp& application() {
    static KidsDoctorApp app;
    return app;
}
}  // namespace

void onLibraryLoaded() {}

void setParentalGate(bool on) {
    application().gateSetting().setOn(on);
}

namespace {
void take(engine::Engine& engine, const LanguageChoice& choice) {
    if (!choice.fallback.empty()) engine::log("%s", choice.fallback.c_str());
    engine.setLanguage(std::string(languageCode(choice.language)));
}
}  // namespace

void setLanguage(engine::Engine& engine, const std::string& tag) {
    take(engine, chooseLanguage(tag));
}

void setLanguage(engine::Engine& engine, const std::vector<std::string>& preferred) {
    take(engine, chooseLanguage(preferred));
}

void nativeInit(engine::Engine& engine, int width, int height) {
    // A re-created surface: keep the running game as it is.
    if (engine.hasView()) return;
    engine.createView({static_cast<float>(width), static_cast<float>(height)});
    engine.runApplication(&application());
}

}  // namespace game
