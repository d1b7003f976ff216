#pragma once
// What the engine that shows a node gives it, handed over rather than looked up: the services,
// the window, the language the screens built now speak and the frame clock. The frame loop
// (engine/scene/Engine.h) is one. A node gets it from the factory that needs it (a picture, a
// text, a window-sized node) and from the scene it enters (Node::context()).

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/services/Services.h"

namespace engine {

class Context {
  public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    virtual Services& services() = 0;
    // In points (= pixels); fixed once the host's view exists.
    virtual Size windowSize() const = 0;
    // The language of the game's words ("en", "de", "pt-BR") a screen built now speaks;
    // English until a host sets another.
    static constexpr const char* kDefaultLanguage = "en";
    virtual const std::string& language() const = 0;
    // Seconds of the engine's clock since it started, and the step of one frame.
    virtual double time() const = 0;
    virtual double animationInterval() const = 0;
    // Runs `work` on the main thread at the start of the next frame (a task too long for one
    // frame does a part a frame).
    virtual void runNextFrame(std::function<void()> work) = 0;

    // The services by kind: each must exist (a host gives them all; tests give what they use).
    UserDefaults& defaults() { return *services().defaults; }
    AudioEngine& audio() { return *services().audio; }
    ImageCodec& images() { return *services().images; }
    HttpClient& http() { return *services().http; }
    JavaBridge& bridge() { return *services().bridge; }
    Random& random() { return *services().random; }
    const Paths& paths() { return services().paths; }
    // These may be missing: null then.
    TextureCache* textures() { return services().textures.get(); }
    TextRasterizer* text() { return services().text.get(); }
    XmlReader* xmlReader() { return services().xml.get(); }
    // The particles' own stream, else the shared one.
    Random* particleRandom() {
        Services& s = services();
        return s.particleRandom ? s.particleRandom.get() : s.random.get();
    }

  protected:
    ~Context() = default;
};

}  // namespace engine
