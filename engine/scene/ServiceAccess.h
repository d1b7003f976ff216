#pragma once
// The context the game's code runs in, for the game's helpers that are handed no node: while
// the engine calls into the game (a frame, the launch, the trips to the background, a scene run
// from outside a frame) it is the engine's; a host or a test that calls the game outside those
// calls installs one with a ContextScope. The scene layer's own nodes never read it: they are
// handed their context (Node::context()).

#include <string>

#include "engine/base/Geometry.h"
#include "engine/services/Context.h"

namespace engine {

// Null outside the engine's calls and every scope (on this thread).
Context* currentContext();

// Makes `context` the current one on this thread for the scope's life; the one before comes
// back after it.
class ContextScope {
  public:
    explicit ContextScope(Context& context);
    ~ContextScope();
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    Context* previous_;
};

// The current context's window in points; zero without one.
Size windowSize();
// The language the screens built now speak; English without a context.
std::string language();
// The context's clock, in seconds; 0 without one.
double clockTime();

// The current context's services by kind: the context and the service must exist.
Services& services();
UserDefaults& defaults();
AudioEngine& audio();
TextureCache& textures();
ImageCodec& images();
HttpClient& http();
JavaBridge& bridge();
Random& random();
const Paths& paths();
// Null without a context or when the host gave no XML reader.
XmlReader* xmlReader();

}  // namespace engine
