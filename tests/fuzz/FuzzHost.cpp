#include "tests/fuzz/FuzzHost.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/backends/pugixml/PugiXmlReader.h"
#include "engine/backends/textures/ImageTexture.h"
#include "engine/base/Log.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/services/TextureCache.h"

namespace fuzzhost {
namespace {

// Any name is a picture: the fuzzed files name what they like. Each is 8 x 8, white, clear at
// its rim, half clear inside it and opaque in its 4 x 4 middle, so the renderer's arithmetic on
// ink and opaque areas runs for every quad drawn with it.
class AnyPictureCache final : public engine::TextureCache {
  public:
    std::shared_ptr<engine::Texture> load(const std::string& file) override {
        auto& texture = cache_[file];
        if (!texture) {
            engine::Image image;
            image.width = image.height = 8;
            image.rgba.assign(8 * 8 * 4, 255);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int rim = std::min(std::min(x, y), std::min(7 - x, 7 - y));
                    image.pixel(x, y)[3] = rim == 0 ? 0 : rim == 1 ? 128 : 255;
                }
            }
            texture = std::make_shared<engine::ImageTexture>(file, std::move(image));
        }
        return texture;
    }
    std::shared_ptr<engine::Texture> fromImage(const std::string& key,
                                               engine::Image image) override {
        return cache_[key] = std::make_shared<engine::ImageTexture>(key, std::move(image));
    }
    std::shared_ptr<engine::Texture> makeTexture(const std::string& name,
                                                 engine::Image image) override {
        return std::make_shared<engine::ImageTexture>(name, std::move(image));
    }
    void clear() override { cache_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<engine::Texture>> cache_;
};

struct Host {
    testhost::FakeDefaults* defaults = nullptr;
    testhost::FakeHttp* http = nullptr;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::ContextScope> scope;

    Host() {
        engine::setLogToStderr(false);
        engine::Services s;
        s.paths.assets = "/nonexistent/assets/";
        s.paths.writable = "/nonexistent/writable/";
        auto store = std::make_unique<testhost::FakeDefaults>();
        auto client = std::make_unique<testhost::FakeHttp>();
        defaults = store.get();
        http = client.get();
        s.defaults = std::move(store);
        s.http = std::move(client);
        s.audio = std::make_unique<testhost::FakeAudio>();
        s.bridge = std::make_unique<testhost::FakeBridge>();
        s.random = std::make_unique<testhost::FakeRandom>(7);
        s.images = std::make_unique<testhost::SizeOnlyCodec>();
        s.textures = std::make_unique<AnyPictureCache>();
        s.xml = std::make_unique<engine::PugiXmlReader>();
        engine = std::make_unique<engine::Engine>(std::move(s), engine::Size{768, 1024});
        // The game's feed client is called directly, outside the engine's own calls.
        scope = std::make_unique<engine::ContextScope>(*engine);
    }
};

Host& host() {
    static Host* h = new Host();  // never destroyed: the fuzzer exits from anywhere
    return *h;
}

}  // namespace

engine::Engine& engine() {
    return *host().engine;
}
testhost::FakeDefaults& defaults() {
    return *host().defaults;
}
testhost::FakeHttp& http() {
    return *host().http;
}

// Only these two are cleared; the engine, its scene and the cached textures carry over to the next
// input.
void reset() {
    defaults().values.clear();
    http().requests.clear();
}

}  // namespace fuzzhost
