// The boot every host starts the game with: the folders and the promotion server read and
// checked, the engine over the host's services, and the renderer's first init, here with the
// demo behind the game's entry points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "hosts/player/HeadlessServices.h"
#include "hosts/shared/HostBoot.h"
#include "tests/player/PlayerRun.h"

namespace {

namespace fs = std::filesystem;

// $KD_PROMO_SERVER as a test sets it, put back as it was.
class PromoServerVariable {
  public:
    explicit PromoServerVariable(const char* value) {
        if (const char* was = std::getenv("KD_PROMO_SERVER")) was_ = was;
        if (value)
            setenv("KD_PROMO_SERVER", value, 1);
        else
            unsetenv("KD_PROMO_SERVER");
    }
    ~PromoServerVariable() {
        if (was_)
            setenv("KD_PROMO_SERVER", was_->c_str(), 1);
        else
            unsetenv("KD_PROMO_SERVER");
    }

  private:
    std::optional<std::string> was_;
};

hosts::BootRequest requestIn(const fs::path& dir) {
    hosts::BootRequest request;
    request.assets = KD_TEST_ASSETS_DIR;
    request.writable = (dir / "data").string();
    return request;
}

// Every host's server goes by the one rule for outside addresses: http or https in any case,
// else none with a line that says why; the environment's only when the host names none.
TEST(HostBoot, ThePromotionServerIsTheHostsOrTheEnvironmentsAndOnlyHttp) {
    using namespace std::string_literals;
    struct Case {
        std::optional<std::string> asked;
        const char* environment;
        const char* used;
        const char* warned;  // part of the warning; "" for none
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://elsewhere", "http://127.0.0.1:8080", ""},
        {"HTTPS://promo.example.org", nullptr, "HTTPS://promo.example.org", ""},
        {std::nullopt, "http://from-the-environment", "http://from-the-environment", ""},
        {std::nullopt, nullptr, "", ""},
        {"", "http://from-the-environment", "", ""},
        {"ftp://promo.example.org", nullptr, "", "\"ftp://promo.example.org\" refused"},
        {"file:///etc/passwd", nullptr, "", "only http and https are fetched"},
        {std::nullopt, "javascript:alert(1)", "", "only http and https are fetched"},
        {"http://a\0.example.org"s, nullptr, "", "holds a NUL character"},
    };
    const fs::path dir = playertest::freshFolder("boot-server");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked.value_or("(none asked)"));
        PromoServerVariable variable(c.environment);
        hosts::BootRequest request = requestIn(dir);
        request.promoServer = c.asked;
        hosts::HostBoot boot;
        ASSERT_EQ(boot.configure(request), "");
        EXPECT_EQ(boot.config().promoServer, c.used);
        if (*c.warned) {
            ASSERT_EQ(boot.warnings().size(), 1u);
            EXPECT_NE(boot.warnings()[0].find(c.warned), std::string::npos) << boot.warnings()[0];
        } else {
            EXPECT_TRUE(boot.warnings().empty());
        }
    }
    fs::remove_all(dir);
}

// A folder that cannot serve the game refuses the start, naming it as it was given; the assets
// are looked at first, so a refused run makes no writable folder.
TEST(HostBoot, FoldersThatCannotServeTheGameAreRefusedTheAssetsFirst) {
    const fs::path dir = playertest::freshFolder("boot-folders");
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        const char* name;
        std::string assets, writable;
        std::string said;  // "" when the game may start
    };
    const std::string data = (dir / "data").string();
    const Case cases[] = {
        {"both fine", KD_TEST_ASSETS_DIR, data, ""},
        {"no assets", (dir / "missing").string(), data,
         "the assets folder " + (dir / "missing").string() + " does not exist"},
        {"a file for the assets", (dir / "a-file").string(), data, "is not a folder"},
        {"a file for the data", KD_TEST_ASSETS_DIR, (dir / "a-file").string(),
         "the data folder " + (dir / "a-file").string() + " is not a folder"},
        {"no data folder given", KD_TEST_ASSETS_DIR, "", "no data folder was given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        hosts::BootRequest request;
        request.assets = c.assets;
        request.writable = c.writable;
        request.writableName = "data";
        hosts::HostBoot boot;
        const std::string problem = boot.configure(request);
        if (c.said.empty()) {
            EXPECT_EQ(problem, "");
            EXPECT_TRUE(fs::is_directory(data));  // made for the game
            EXPECT_EQ(boot.config().paths.writable, data + "/");
        } else {
            EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
            EXPECT_FALSE(fs::exists(data));
        }
    }
    fs::remove_all(dir);
}

// The engine comes up over the host's services at the window's size; the first init launches the
// game once, and a re-created surface changes nothing.
TEST(HostBoot, TheEngineStartsOnTheHostsServicesAndTheFirstInitLaunchesOnce) {
    const fs::path dir = playertest::freshFolder("boot-start");
    hosts::HostBoot boot;
    ASSERT_EQ(boot.configure(requestIn(dir)), "");
    EXPECT_EQ(boot.engine(), nullptr);
    boot.init(100, 100);  // nothing to init before the engine
    auto services = player::HeadlessServices::create(boot.config(), 1);
    ASSERT_TRUE(services);
    engine::Engine& engine = boot.start(services->take(), {320, 480});
    EXPECT_EQ(boot.engine(), &engine);
    EXPECT_EQ(engine.windowSize(), (engine::Size{320, 480}));
    EXPECT_EQ(engine.runningScene(), nullptr);
    boot.init(320, 480);
    ASSERT_NE(engine.runningScene(), nullptr);
    EXPECT_EQ(engine::Engine::sceneName(engine.runningScene()), "DemoLayer");
    engine::Scene* launched = engine.runningScene();
    boot.init(640, 960);
    EXPECT_EQ(engine.runningScene(), launched);
    EXPECT_EQ(*engine.viewFrame(), (engine::Size{320, 480}));
    boot.end();
    EXPECT_EQ(boot.engine(), nullptr);
    fs::remove_all(dir);
}

}  // namespace
