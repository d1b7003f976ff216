// The player's screenshots draw on the calling thread unless every frame is drawn: a run that
// only takes shots leaves no rasteriser workers behind (their number, one pool per core, is
// what made the sanitizer build's exit-time leak check crash now and then).

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/Scene.h"
#include "hosts/player/Screenshots.h"
#include "hosts/shared/HostLoop.h"
#include "tests/support/TestHost.h"

namespace {

int threadCount() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') ++n;
        }
        closedir(dir);
    }
    return n;
}

TEST(PlayerScreenshots, ShotsAloneStartNoRasteriserThreads) {
    // Meaningful in a process of its own (as CTest runs it): the display, and its threads, are
    // made once a process.
    if (std::getenv("LP_NUM_THREADS")) GTEST_SKIP() << "LP_NUM_THREADS is set";
    testhost::TestHost host(engine::Size{64, 48});
    host.run(engine::Scene::create());
    host.frame();
    const int before = threadCount();
    player::Screenshots shots(false);
    std::string error;
    hosts::HostLoop loop(host.engine());
    if (!shots.draw(loop, &error)) GTEST_SKIP() << "no GL context: " << error;
    // A queue thread or two of Mesa's may start; the workers would be two per core.
    EXPECT_LE(threadCount() - before, 2);
    const char* set = std::getenv("LP_NUM_THREADS");
    ASSERT_TRUE(set);
    EXPECT_STREQ(set, "0");
}

}  // namespace
