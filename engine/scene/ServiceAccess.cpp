/*
 * Holds one current context per thread and forwards the game's free helper functions to it. Window
 * size, language, clock and XML reader have fallbacks without a context; the other services do
 * not.
 */
#include "engine/scene/ServiceAccess.h"

namespace engine {
namespace {

// Per thread: a test thread running an engine of its own sees its own context.
thread_local Context* current = nullptr;

}  // namespace

Context* currentContext() {
    return current;
}

// Scopes nest: each remembers the context it covers and puts it back, so they must end in reverse
// order on the thread that made them.
ContextScope::ContextScope(Context& context) : previous_(current) {
    current = &context;
}

ContextScope::~ContextScope() {
    current = previous_;
}

Size windowSize() {
    return current ? current->windowSize() : Size{};
}

std::string language() {
    return current ? current->language() : Context::kDefaultLanguage;
}

double clockTime() {
    return current ? current->time() : 0;
}

// From here to paths() the context is used without a test, so call these only while one is
// installed.
Services& services() {
    return current->services();
}
UserDefaults& defaults() {
    return current->defaults();
}
AudioEngine& audio() {
    return current->audio();
}
TextureCache& textures() {
    return *current->textures();
}
ImageCodec& images() {
    return current->images();
}
HttpClient& http() {
    return current->http();
}
JavaBridge& bridge() {
    return current->bridge();
}
Random& random() {
    return current->random();
}
const Paths& paths() {
    return current->paths();
}
XmlReader* xmlReader() {
    return current ? current->xmlReader() : nullptr;
}

}  // namespace engine
