#include "engine/scene/ServiceAccess.h"

#include "engine/scene/Engine.h"

namespace engine {

Services* currentServices() {
    Engine* engine = Engine::current();
    return engine ? &engine->services() : nullptr;
}

Size windowSize() {
    Engine* engine = Engine::current();
    return engine ? engine->windowSize() : Size{};
}

std::string language() {
    Engine* engine = Engine::current();
    return engine ? engine->language() : Engine::kDefaultLanguage;
}

UserDefaults& defaults() {
    return *currentServices()->defaults;
}
AudioEngine& audio() {
    return *currentServices()->audio;
}
TextureCache& textures() {
    return *currentServices()->textures;
}
ImageCodec& images() {
    return *currentServices()->images;
}
HttpClient& http() {
    return *currentServices()->http;
}
JavaBridge& bridge() {
    return *currentServices()->bridge;
}
Random& random() {
    return *currentServices()->random;
}
const Paths& paths() {
    return currentServices()->paths;
}
XmlReader* xmlReader() {
    Services* services = currentServices();
    return services ? services->xml.get() : nullptr;
}

}  // namespace engine
