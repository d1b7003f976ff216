// The libcurl client against servers started by the test on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <thread>

#include "ServiceTestSupport.h"
#include "engine/backends/curl/CurlHttpClient.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using namespace std::chrono_literals;
using engine::CurlHttpClient;
using engine::CurlHttpOptions;
using engine::HttpResponse;

// 8,388,608 bytes. The server sends a body of exactly this size and bodies one byte larger, so the
// client's limit is pinned from both sides: the first must arrive whole, the others must fail.
constexpr size_t kEightMb = 8u * 1024u * 1024u;

// The paths the client is tried against; every answer closes its connection.
kdtest::HttpResponse answer(const kdtest::HttpRequest& request) {
    using kdtest::HttpResponse;
    // A request with any method but GET gets an empty path, which matches no branch below and so
    // ends at the 400 answer.
    const std::string& path = request.method == "GET" ? request.path : std::string();
    if (path == "/ok") return HttpResponse::text(200, "hello");
    if (path == "/missing") return HttpResponse::text(404, "nope");
    if (path == "/silent") return HttpResponse::never();
    if (path == "/hang-up") return HttpResponse::closeOnly();
    if (path == "/exact") return HttpResponse::text(200, std::string(kEightMb, 'x'));
    if (path == "/big") return HttpResponse::text(200, std::string(kEightMb + 1, 'x'));
    if (path == "/big-chunked") {
        // No length announced: the client only finds out while it reads.
        HttpResponse r = HttpResponse::text(200, std::string(kEightMb + 1, 'y'));
        r.send = HttpResponse::Send::Chunked;
        return r;
    }
    // The target is served by this same function, so a client that follows the redirect sends a
    // second request and ends with the "hello" body.
    if (path == "/redirect") return HttpResponse::redirect(302, "/ok");
    if (path == "/to-file") return HttpResponse::redirect(302, "file:///etc/hostname");
    return HttpResponse::text(400, "");
}

CurlHttpOptions shortTimeouts() {
    CurlHttpOptions o;
    // The "never accepts" case keeps a 5000 ms total, so this shorter limit is the first that can
    // end it.
    o.connectTimeout = 300ms;
    o.totalTimeout = 5000ms;
    return o;
}

// Starts a GET and runs deliveries until its handler has run, as frames would.
HttpResponse fetch(CurlHttpClient& client, const std::string& url, const std::string& tag = "t") {
    // Empty until the handler runs, which keeps "no response yet" apart from a response that
    // reports a failure.
    std::optional<HttpResponse> got;
    client.get(url, tag, [&](const HttpResponse& r) { got = r; });
    // At most 100 rounds of 100 ms, about 10 s, which is twice the 5000 ms total time-out: a slow
    // transfer has time to end as a time-out before the helper gives up.
    for (int i = 0; !got && i < 100; ++i) {
        client.waitForResponse(100ms);
        client.deliverPending();
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used in a
    // function that returns a response.
    EXPECT_TRUE(got) << "no response for " << url;
    return got.value_or(HttpResponse{});
}

std::string text(const HttpResponse& r) {
    return std::string(r.body.begin(), r.body.end());
}

TEST(CurlHttpClient, ResponsesReportSuccessStatusBodyAndError) {
    kdtest::LocalHttpServer server(answer);
    kdtest::FullListener full;
    struct Case {
        const char* name;
        std::string url;
        std::chrono::milliseconds total;
        bool ok;
        int status;
        // Without a value the size check is skipped. The size is checked apart from the text so
        // that the 8 MB row needs no expected body spelled out.
        std::optional<size_t> bytes;
        // Empty means the contents are not compared, not that the body must be empty; that is what
        // a bytes value of 0 demands.
        std::string body;
        std::string error;  // a part of the error text, any case; '|' between alternatives
    };
    // A failure keeps what was learned before it: the 404 row still has its body, and the
    // oversized rows keep status 200 but must hand over no partial body. Status 0 stands for
    // transfers that ended before any status line came.
    std::vector<Case> cases = {
        {"200", server.url("/ok"), 5000ms, true, 200, 5, "hello", ""},
        {"404", server.url("/missing"), 5000ms, false, 404, 4, "nope", "404"},
        {"redirect followed", server.url("/redirect"), 5000ms, true, 200, 5, "hello", ""},
        {"exactly 8 MB", server.url("/exact"), 5000ms, true, 200, kEightMb, "", ""},
        {"8 MB + 1 announced", server.url("/big"), 5000ms, false, 200, 0, "",
         "response body exceeds 8 mb"},
        {"8 MB + 1 chunked", server.url("/big-chunked"), 5000ms, false, 200, 0, "",
         "response body exceeds 8 mb"},
        {"redirect to file://", server.url("/to-file"), 5000ms, false, 302, 0, "", "file"},
        {"closed without a reply", server.url("/hang-up"), 5000ms, false, 0, 0, "",
         "empty reply|nothing"},
        {"connection refused", "http://127.0.0.1:" + std::to_string(kdtest::closedPort()) + "/ok",
         5000ms, false, 0, 0, "", "refused|couldn't connect"},
        {"never answers", server.url("/silent"), 300ms, false, 0, 0, "", "time"},
        {"never accepts", "http://127.0.0.1:" + std::to_string(full.port()) + "/ok", 5000ms, false,
         0, 0, "", "time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurlHttpOptions options = shortTimeouts();
        options.totalTimeout = c.total;
        // A new client for each row, since the total time-out differs: 300 ms for the silent
        // server, 5000 ms for the rest.
        CurlHttpClient client(options);
        HttpResponse r = fetch(client, c.url, "img42.png");
        EXPECT_EQ(r.succeeded, c.ok);
        EXPECT_EQ(r.statusCode, c.status);
        EXPECT_EQ(r.tag, "img42.png");
        if (c.bytes) {
            EXPECT_EQ(r.body.size(), *c.bytes);
        }
        if (!c.body.empty()) {
            EXPECT_EQ(text(r), c.body);
        }
        if (c.error.empty()) {
            EXPECT_EQ(r.error, "");
        } else {
            std::string lower = r.error;
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char can hold.
            for (char& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            bool found = false;
            // Tries each alternative in turn. For "empty reply|nothing" the first bar is at 11,
            // giving "empty reply"; from becomes 12, no further bar is found, the part is
            // "nothing", and from = 20 passes the length of 19 and ends the loop.
            for (size_t from = 0; from <= c.error.size();) {
                // The clamp turns "no bar found" into the end of the text. With npos left as it
                // is, bar + 1 would wrap to 0 and the loop would start over for ever.
                size_t bar = std::min(c.error.find('|', from), c.error.size());
                found |= lower.find(c.error.substr(from, bar - from)) != std::string::npos;
                from = bar + 1;
            }
            EXPECT_TRUE(found) << r.error;
        }
        EXPECT_EQ(client.pendingCount(), 0u);
    }
}

TEST(CurlHttpClient, OnlyHttpAndHttpsAreFetchedAndTheRefusalComesAtDelivery) {
    kdtest::LocalHttpServer server(answer);
    CurlHttpClient client(shortTimeouts());
    kdtest::LogCapture logs;
    // The empty and relative entries have no scheme at all, and "httpx" begins with "http", so a
    // check of the first four letters alone would let it through.
    const std::vector<std::string> urls = {"file:///etc/hostname",
                                           "ftp://127.0.0.1:" + std::to_string(server.port()) + "/",
                                           "gopher://127.0.0.1/",
                                           "",
                                           "/relative/path",
                                           "javascript:alert(1)",
                                           "httpx://x"};
    // One slot for each URL, sized before the handlers are made: they write by index, and a
    // request that was never answered shows up as an empty slot.
    std::vector<std::optional<HttpResponse>> got(urls.size());
    for (size_t i = 0; i < urls.size(); ++i)
        client.get(urls[i], "tag" + std::to_string(i),
                   [&got, i](const HttpResponse& r) { got[i] = r; });
    for (auto& g : got)
        EXPECT_FALSE(g) << "a handler ran inside get()";
    // A refusal counts as pending until it is delivered, just like a real transfer.
    EXPECT_EQ(client.pendingCount(), urls.size());
    // No wait comes first: refusals need no network, so they must be ready for delivery once get()
    // has returned.
    client.deliverPending();
    for (size_t i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(urls[i]);
        ASSERT_TRUE(got[i]);
        EXPECT_FALSE(got[i]->succeeded);
        EXPECT_EQ(got[i]->statusCode, 0);
        EXPECT_TRUE(got[i]->body.empty());
        EXPECT_EQ(got[i]->tag, "tag" + std::to_string(i));
        EXPECT_NE(got[i]->error.find("http"), std::string::npos) << got[i]->error;
    }
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(logs.count("refused"), urls.size()) << logs.all();
    EXPECT_TRUE(server.requests().empty());
    // Upper-case schemes are still http.
    EXPECT_TRUE(
        fetch(client, "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/ok").succeeded);
}

TEST(CurlHttpClient, ManyRequestsAreDeliveredOnTheCallingThreadWithTheirTags) {
    kdtest::LocalHttpServer server(answer);
    CurlHttpClient client(shortTimeouts());
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> tags;
    bool offThread = false;
    // Every third request (2, 5, 8 and 11) goes to /missing, so four failures are mixed with eight
    // successes.
    for (int i = 0; i < 12; ++i) {
        client.get(server.url(i % 3 == 2 ? "/missing" : "/ok"), "tag" + std::to_string(i),
                   [&](const HttpResponse& r) {
                       // Or-ing keeps the flag set once any handler has run on another thread,
                       // whatever the later ones do.
                       offThread |= std::this_thread::get_id() != mainThread;
                       tags.push_back(r.tag);
                       // A handler may start the next request.
                       if (r.tag == "tag0")
                           client.get(server.url("/ok"), "again",
                                      [&](const HttpResponse& r2) { tags.push_back(r2.tag); });
                   });
    }
    EXPECT_EQ(client.pendingCount(), 12u);
    // 13 is the twelve requests above plus "again", which is started from inside the handler for
    // tag0 and may need a later round to arrive.
    for (int i = 0; tags.size() < 13 && i < 100; ++i) {
        client.waitForResponse(100ms);
        client.deliverPending();
    }
    EXPECT_FALSE(offThread);
    ASSERT_EQ(tags.size(), 13u);
    // Transfers may finish in any order, so the tags are sorted first; "again" then comes before
    // every "tag" entry.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags.front(), "again");
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "tag11"), 1);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(CurlHttpClient, TracesEachRequestAndResponse) {
    kdtest::LocalHttpServer server(answer);
    CurlHttpClient client(shortTimeouts());
    kdtest::TraceCapture trace("http");
    fetch(client, server.url("/ok"), "feed");
    fetch(client, server.url("/missing"), "");
    // Two events for each fetch. fetch() returns only after delivery, so the order is fixed: 0 and
    // 1 belong to /ok, 2 and 3 to /missing.
    ASSERT_EQ(trace.events.size(), 4u);
    using engine::Json;
    // Compares only the keys named in want, so an event may carry more. A key missing from the
    // event reads as null and fails the comparison.
    auto expect = [](const Json& e, const Json& want) {
        for (const auto& [key, value] : want.items())
            EXPECT_EQ(e.value(key, Json()), value) << key << " in " << engine::jsonLine(e);
    };
    expect(trace.events[0], {{"op", "request"}, {"url", server.url("/ok")}, {"tag", "feed"}});
    expect(trace.events[1], {{"op", "response"},
                             {"url", server.url("/ok")},
                             {"tag", "feed"},
                             {"ok", true},
                             {"code", 200},
                             {"bytes", 5}});
    expect(trace.events[3], {{"op", "response"}, {"tag", ""}, {"ok", false}, {"code", 404}});
}

TEST(CurlHttpClient, WaitingForAllReturnsWhenEveryRequestHasItsResponse) {
    kdtest::LocalHttpServer server(answer);
    CurlHttpOptions options = shortTimeouts();
    options.totalTimeout = 400ms;  // /silent ends as a time-out, well after /ok
    CurlHttpClient client(options);
    EXPECT_TRUE(client.waitForAll(0ms)) << "nothing pending";

    std::vector<std::string> got;
    auto record = [&](const HttpResponse& r) { got.push_back(r.tag); };
    client.get(server.url("/ok"), "fast", record);
    client.get(server.url("/silent"), "slow", record);
    client.get("file:///etc/hostname", "refused", record);
    // A time-out counts as a response too, so this returns once /silent has failed after about 400
    // ms, far inside the 10 s allowed.
    ASSERT_TRUE(client.waitForAll(10'000ms));
    client.deliverPending();  // one frame delivers all three
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"fast", "refused", "slow"}));
    EXPECT_EQ(client.pendingCount(), 0u);

    // Responses already waiting for delivery count as ready; a transfer under way does not.
    client.get(server.url("/ok"), "ready", record);
    // "ready" now has its response but is left undelivered on purpose, so the next waits see one
    // finished request beside one still running.
    ASSERT_TRUE(client.waitForAll(10'000ms));
    client.get(server.url("/silent"), "under way", record);
    // 20 ms is well short of the 400 ms after which /silent times out, so the wait must give up
    // and say so.
    EXPECT_FALSE(client.waitForAll(20ms));
    EXPECT_TRUE(client.waitForAll(10'000ms));
    client.deliverPending();
    EXPECT_EQ(got.size(), 5u);
}

TEST(CurlHttpClient, ShuttingDownWithTransfersUnderWayNeitherHangsNorCallsHandlers) {
    kdtest::LocalHttpServer server(answer);
    bool called = false;
    // What a handler holds is released on the client's own thread, as the game's objects
    // require, even when the worker had the transfer under way.
    struct Held {
        std::vector<std::thread::id>* releasedOn;
        ~Held() { releasedOn->push_back(std::this_thread::get_id()); }
    };
    // Declared outside the block so that it outlives the client, whose destruction releases the
    // handlers and makes each Held write here.
    std::vector<std::thread::id> releasedOn;
    {
        CurlHttpClient client;  // the real time-outs: only shutting down ends these transfers
        for (int i = 0; i < 4; ++i) {
            // Copies of the handler share one Held, so each request records a single release
            // however often its handler is copied. The local pointer goes at the end of the round,
            // leaving the handler as the owner.
            std::shared_ptr<Held> held(new Held{&releasedOn});
            client.get(server.url("/silent"), "s",
                       [&called, held](const HttpResponse&) { called = true; });
        }
        // This transfer can end by itself at the size limit, leaving a response that waits for
        // delivery; its handler must not run at shutdown either.
        client.get(server.url("/big-chunked"), "b", [&](const HttpResponse&) { called = true; });
        // Make sure the worker has the transfers under way before the client goes.
        for (int i = 0; server.requests().size() < 5 && i < 200; ++i)
            client.waitForResponse(10ms);
        EXPECT_EQ(server.requests().size(), 5u);
    }
    {
        CurlHttpClient client;  // and gone before the worker saw the request
        client.get(server.url("/silent"), "s", [&](const HttpResponse&) { called = true; });
    }
    EXPECT_FALSE(called);
    // Exactly four entries, one for each Held: fewer would mean a handler was not released, and a
    // different id that the worker released it.
    EXPECT_EQ(releasedOn, std::vector<std::thread::id>(4, std::this_thread::get_id()));
}

}  // namespace
