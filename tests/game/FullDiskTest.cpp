// The sound switch on a disk that fills up while the game runs, with the real store: the switch
// and the music follow every press, the store says so in at most three lines a minute, and what
// was set comes back once space returns.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/backends/sqlite/SqliteDefaults.h"
#include "game/app/GameRouter.h"
#include "game/scenes/Settings.h"
#include "tests/game/GameHost.h"
#include "tests/support/SmallDisk.h"

namespace gametest {
namespace {

size_t storeLines(GameHost& host) {
    return host.logCount("store:");
}

TEST(FullDisk, TheSoundSwitchAndTheMusicFollowEveryPressAndTheValueComesBack) {
    KD_ON_SMALL_DISK(320 * 1024, [](const std::string& folder) {
        const std::string path = engine::SqliteDefaults::pathIn(folder);
        bool last = true;
        {
            testhost::Options options = quietOptions({768, 1024});
            options.writableDir = folder;
            options.store = std::make_unique<engine::SqliteDefaults>(path);
            GameHost host(std::move(options));
            host.launch();
            host.advanceTo(1);
            engine::UserDefaults& store = host.engine().defaults();
            ASSERT_TRUE(store.getBool("sound"));

            engine::Scene* scene = engine::Scene::create();
            scene->addChild(game::Settings::create(game::gameRouter()));
            host.run(scene);
            ASSERT_TRUE(host.tapNode("settingsButton"));
            host.advance(0.4);

            const std::string filler = kdtest::fillDisk(folder);
            // The feed's lists arrive while the disk is full: that write fails.
            const std::string promo(150 * 1024, 'p');
            store.setString("cp_app_promo", promo);
            EXPECT_EQ(store.getString("cp_app_promo"), promo);
            ASSERT_EQ(storeLines(host), 1u) << "the write on a full disk did not fail";

            // Three minutes of presses, one every 5 s.
            std::vector<std::pair<double, size_t>> lines;
            const size_t audioBefore = host.audio().calls.size();
            std::vector<std::string> music;
            for (int press = 0; press < 36; ++press) {
                ASSERT_TRUE(host.tapNode("soundButton"));
                last = !last;
                EXPECT_EQ(store.getBool("sound"), last) << "press " << press;
                host.advance(5);
                lines.emplace_back(host.now(), storeLines(host));
            }
            for (size_t i = audioBefore; i < host.audio().calls.size(); ++i)
                if (host.audio().calls[i].op.rfind("music-", 0) == 0)
                    music.push_back(host.audio().calls[i].op);
            ASSERT_EQ(music.size(), 36u);
            for (size_t i = 0; i < music.size(); ++i)
                EXPECT_EQ(music[i], i % 2 == 0 ? "music-pause" : "music-resume") << i;
            for (const auto& [at, count] : lines) {
                for (const auto& [before, earlier] : lines) {
                    if (before < at && at - before <= 60) {
                        EXPECT_LE(count - earlier, 3u) << at;
                    }
                }
            }

            ASSERT_EQ(unlink(filler.c_str()), 0);
            host.advance(engine::SqliteDefaults::kRetrySeconds + 1);
            EXPECT_EQ(host.logCount("takes writes again"), 1u);
            EXPECT_EQ(storeLines(host), 2u);
        }
        engine::SqliteDefaults reopened(path);
        EXPECT_EQ(reopened.getBool("sound"), last);
        EXPECT_TRUE(reopened.getBool("isFirst"));
        EXPECT_EQ(reopened.getString("cp_app_promo").size(), 150u * 1024);
    });
}

}  // namespace
}  // namespace gametest
