#include "game/app/Library.h"

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "game/app/KidsDoctorApp.h"

namespace game {

namespace {
// One application object for the process; it has no state, so every engine a test makes can
// share it.
KidsDoctorApp& application() {
    static KidsDoctorApp app;
    return app;
}
}  // namespace

void onLibraryLoaded() {}

void nativeInit(int width, int height) {
    engine::Engine* e = engine::Engine::current();
    if (!e) {
        engine::log("nativeInit: no engine to initialise");
        return;
    }
    // A re-created surface: keep the running game as it is.
    if (e->hasView()) return;
    e->createView({static_cast<float>(width), static_cast<float>(height)});
    e->runApplication(&application());
}

}  // namespace game
