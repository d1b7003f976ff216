// The player and the network: the game reaches a promotion server on 127.0.0.1 named with
// --promo-server, and a response arrives in the frame after its request however long the
// transfer took in real time, so traces repeat.

#include <chrono>

#include <gtest/gtest.h>

#include "tests/player/PlayerRun.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using playertest::kFrame;

// Answers every request with 404 and a short body, after a delay.
kdtest::HttpResponse slowNotFound(const kdtest::HttpRequest&) {
    return kdtest::HttpResponse::text(404, "nope").after(std::chrono::milliseconds(300));
}

TEST(PlayerNetwork, TheFeedRequestReachesTheLocalServerAndItsAnswerComesNextFrame) {
    kdtest::LocalHttpServer server(slowNotFound);
    playertest::RunOptions options;
    options.extraArgs = {"--promo-server", server.url()};
    playertest::Run run = playertest::runScript(
        playertest::gameBinary(),
        "launch\nwait 0.1\nreply HelloWorldSelectors getInformationOfDevice\nwait 0.1\n", options);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    auto calls = run.events("selector");
    auto http = run.events("http");
    ASSERT_EQ(http.size(), 2u) << run.err;
    EXPECT_EQ(http[0]["op"].get<std::string>(), "request");
    EXPECT_EQ(http[0]["url"].get<std::string>().rfind(server.url() + "/cpp.php?", 0), 0u)
        << engine::jsonLine(http[0]);
    EXPECT_EQ(http[1]["op"].get<std::string>(), "response");
    EXPECT_FALSE(http[1]["ok"].get<bool>());
    EXPECT_EQ(http[1]["code"].get<double>(), 404);
    EXPECT_EQ(http[1]["bytes"].get<double>(), 4);
    // The reply is delivered in the first frame after it and runs as an action on its target
    // in the next; the request goes out there, and its answer, 300 ms of real time later,
    // arrives in the frame after that.
    ASSERT_EQ(calls.size(), 2u);  // register, call
    EXPECT_EQ(calls[1]["op"].get<std::string>(), "call");
    const double replied = 7 * kFrame;
    EXPECT_NEAR(calls[1]["t"].get<double>(), replied, 1e-9);
    EXPECT_NEAR(http[0]["t"].get<double>(), replied + kFrame, 1e-9);
    EXPECT_NEAR(http[1]["t"].get<double>(), replied + 2 * kFrame, 1e-9);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line.rfind("GET /cpp.php?", 0), 0u) << requests[0].line;
}

}  // namespace
