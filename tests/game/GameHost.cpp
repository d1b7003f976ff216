/*
 * Starts the game through its library entry points, steps the engine clock, and builds fresh lists
 * or counts from the host's records for tests to compare.
 */
#include "tests/game/GameHost.h"

#include "game/app/Library.h"

namespace gametest {

void GameHost::launch() {
    // The library hook runs before the renderer's initialisation, which takes the window in whole
    // pixels.
    game::onLibraryLoaded();
    const engine::Size w = window();
    game::nativeInit(engine(), static_cast<int>(w.width), static_cast<int>(w.height));
}

void GameHost::advanceTo(double t) {
    // A small slack: frame times are multiples of the interval and may sit a rounding below.
    while (engine().time() < t - 1e-9) {
        // With the loop stopped, the remaining time passes in one jump without frames.
        if (!engine().isLoopRunning()) {
            engine().passTime(t - engine().time());
            return;
        }
        frame();
    }
}

std::vector<std::string> GameHost::messages() {
    std::vector<std::string> out;
    for (const auto& m : bridge().sent)
        out.push_back(m.message);
    return out;
}

std::vector<std::string> GameHost::audioOps() {
    std::vector<std::string> out;
    for (const auto& c : audio().calls)
        out.push_back(c.file.empty() ? c.op : c.op + " " + c.file);
    // Calls that name no file give the bare op, with no trailing space.
    return out;
}

std::vector<engine::Json> GameHost::sceneEvents(const std::string& op) {
    std::vector<engine::Json> out;
    for (const auto& e : trace("scene"))
        if (e["op"].get<std::string>() == op) out.push_back(e);
    return out;
}

size_t GameHost::logCount(const std::string& part) {
    size_t n = 0;
    for (const auto& l : logs())
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace gametest
