#include "hosts/player/Screenshots.h"

#include "engine/backends/gles/GlesRenderer.h"
#include "engine/backends/headless/offscreen/OffscreenContext.h"
#include "engine/backends/headless/offscreen/PngWriter.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Engine.h"

namespace player {

Screenshots::Screenshots() = default;

Screenshots::~Screenshots() {
    // The renderer deletes its GL objects, so its context must still be current.
    if (context_) context_->makeCurrent();
    renderer_.reset();
    context_.reset();
}

bool Screenshots::ready(engine::Engine& engine, std::string* error) {
    engine::Size size = engine.windowSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (!context_) {
        context_ = engine::OffscreenContext::create(w, h, error);
        if (!context_) return false;
        renderer_ = std::make_unique<engine::GlesRenderer>();
        if (!renderer_->ok()) {
            *error = "the renderer's shader did not build (see the log)";
            return false;
        }
    }
    return context_->makeCurrent();
}

bool Screenshots::draw(engine::Engine& engine, std::string* error) {
    if (!ready(engine, error)) return false;
    engine::DrawList list;
    engine.buildDrawList(list);
    renderer_->render(list, engine.windowSize(), engine.clearColor());
    return true;
}

bool Screenshots::save(engine::Engine& engine, const std::string& path, std::string* error) {
    if (!draw(engine, error)) return false;
    if (!engine::writePng(context_->readPixels(), path, true)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace player
