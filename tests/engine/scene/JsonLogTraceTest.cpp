/*
 * Checks how values and outside bytes become JSON text, and how log lines and trace events reach
 * the sinks that tests install. A call to engine::log goes to the log sinks and, while a trace
 * sink is set, also arrives there as an event named "log". Sinks, clock and the stderr switch are
 * shared by the whole process, and the sinks here capture locals by reference. So a test that
 * installs a sink takes it out again before its locals go, and turns stderr output back on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/Utf8.h"

using engine::Json;

TEST(Json, DumpsCompactWithStableKeyOrderAndShortNumbers) {
    Json o = Json::object();
    o["z"] = 1;
    o["a"] = 2.5;
    o["m"] = Json::array({true, nullptr, "x"});
    o["z"] = 3;  // replacing keeps the key's place
    // The second write to z changes 1 to 3 but leaves z in front, so keys come out in order of
    // first insertion and not sorted.
    EXPECT_EQ(engine::jsonLine(o), R"({"z":3,"a":2.5,"m":[true,null,"x"]})");

    struct Case {
        Json value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {Json(0.15f), "0.15"},  // a float prints as its shortest decimal
        {Json(268.8f), "268.8"},
        {Json(1.0 / 3.0), "0.3333333333333333"},  // a double reads back the same
        {Json(-0.0), "0"},
        {Json(1e300), "1e+300"},
        {Json(std::nan("")), "null"},
        {Json(4294967295u), "4294967295"},
        {Json(-7), "-7"},
        {Json(1.5), "1.5"},
        {Json(2.0), "2"},  // a whole double prints like the integer it is
        // Integers beyond 2^53 print as the double they become, whatever type held them.
        {Json(int64_t{9007199254740993}), "9007199254740992"},
        {Json(uint64_t{18446744073709551615u}), "1.8446744073709552e+19"},
        {Json(int64_t{-9007199254740991}), "-9007199254740991"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::jsonLine(c.value), c.text);
    // Widening 0.1f straight to double gives about 0.10000000149, which is not what the text 0.1
    // parses to. The two sides agree only if a Json made from a float hands out the value of its
    // short decimal.
    EXPECT_EQ(engine::parseJson(engine::jsonLine(Json(0.1f))).get<double>(),
              static_cast<double>(Json(0.1f).get<double>()));
    // The other way round, the double read from 268.8 must narrow to the very float that was
    // written.
    EXPECT_EQ(static_cast<float>(engine::parseJson(engine::jsonLine(Json(268.8f))).get<double>()),
              268.8f);
}

TEST(Json, EscapesStringsAndPassesUtf8Through) {
    // The input holds both a backslash followed by the letter n and a real newline. They must come
    // out as two backslashes plus n and as one backslash plus n, or reading back would mix them
    // up.
    const std::string s = std::string("q\"b\\n\nt\tc") + '\x01' + "\xc3\xa9";
    EXPECT_EQ(engine::jsonLine(Json(s)), "\"q\\\"b\\\\n\\nt\\tc\\u0001\xc3\xa9\"");
    std::string err;
    EXPECT_EQ(engine::parseJson(engine::jsonLine(Json(s)), &err).get<std::string>(), s) << err;
}

// Bytes from outside that are not UTF-8: each bad sequence becomes one U+FFFD, the good text
// around it stays, and well-formed text (NUL included) comes back byte for byte.
TEST(Utf8, IllFormedSequencesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string in;
        std::string out;
    };
    // A lead byte and the continuation bytes that follow it, up to the length it announces, count
    // as one bad sequence: F0 9F 98 at the end gives one U+FFFD, and so does the overlong C0 AF. A
    // continuation byte with no lead counts by itself, so F8 and its four followers give five.
    // Literals such as "a\x80\xBF" "b" are split because a hex escape swallows all hex digits
    // after it, and b is one. The NUL case passes its length, since a plain C string would end at
    // the NUL.
    const std::vector<Case> cases = {
        {"ascii", "Doctor 1", "Doctor 1"},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"the largest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"NUL is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"empty", "", ""},
        {"cut short at the end", "ab\xC3", "ab" + fffd},
        {"four bytes cut short at the end", "x\xF0\x9F\x98", "x" + fffd},
        {"cut short before ascii", "\xE2\x82x", fffd + "x"},
        {"cut short before another character", "\xE2\xC3\xA9", fffd + "\xC3\xA9"},
        {"overlong slash", "/\xC0\xAF/", "/" + fffd + "/"},
        {"overlong NUL", "\xC0\x80", fffd},
        {"overlong three bytes", "\xE0\x80\xAF", fffd},
        {"overlong four bytes", "\xF0\x80\x80\xAF", fffd},
        {"high surrogate",
         "a\xED\xA0\x80"
         "b",
         "a" + fffd + "b"},
        {"low surrogate", "\xED\xBF\xBF", fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd},
        {"five-byte lead: no lead, four strays", "\xF8\x88\x80\x80\x80z",
         fffd + fffd + fffd + fffd + fffd + "z"},
        {"stray continuation bytes",
         "a\x80\xBF"
         "b",
         "a" + fffd + fffd + "b"},
        {"bytes never in UTF-8", "\xFE\xFF", fffd + fffd},
        {"Latin-1", "Caf\xE9 cr\xE8me", "Caf" + fffd + " cr" + fffd + "me"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string repaired = engine::validUtf8(c.in);
        EXPECT_EQ(repaired, c.out);
        // The checker and the repairer must agree: text is valid exactly when repair leaves it as
        // it was.
        EXPECT_EQ(engine::isValidUtf8(c.in), c.in == c.out);
        EXPECT_TRUE(engine::isValidUtf8(repaired));
        EXPECT_EQ(engine::validUtf8(repaired), repaired);  // repairing twice changes nothing
    }
}

TEST(Json, ParsesFullJsonAndReportsErrors) {
    std::string err;
    // The pair d83d, de00 is one character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, four bytes
    // in UTF-8. Encoding each half separately would give ill-formed text.
    Json v = engine::parseJson(
        R"( {"a": [1, -2.5e2, "\u00e9\ud83d\ude00"], "b": {"c": false}, "n": null} )", &err);
    ASSERT_TRUE(v.is_object()) << err;
    EXPECT_EQ(v["a"].at(1).get<double>(), -250);
    EXPECT_EQ(v["a"].at(2).get<std::string>(), "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_FALSE(v["b"]["c"].get<bool>());
    EXPECT_TRUE(v["b"]["c"].is_boolean());
    // A key whose value is null still counts as present, which is why a test for null cannot stand
    // in for contains.
    EXPECT_TRUE(v.contains("n"));
    EXPECT_FALSE(v.contains("missing"));
    EXPECT_EQ(engine::jsonLine(v), engine::jsonLine(engine::parseJson(engine::jsonLine(v))));

    // Among these are a leading zero, text after a complete value, a high surrogate with no
    // partner and a raw newline inside a string.
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "01", "1.", "\"abc", "tru", "[1] 2",
                            "\"\\ud800\"", "\"\\x\"", "{\"a\":1,}", "\"a\nb\""}) {
        // Emptied each time, so a message left by the previous text cannot pass for one about this
        // text.
        err.clear();
        Json r = engine::parseJson(bad, &err);
        EXPECT_TRUE(r.is_null()) << bad;
        EXPECT_FALSE(err.empty()) << "no error for: " << bad;
    }
    // Deep nesting is refused, not a stack overflow.
    err.clear();
    EXPECT_TRUE(engine::parseJson(std::string(100000, '['), &err).is_null());
    EXPECT_FALSE(err.empty());
}

TEST(Log, FormatsLinesOfAnyLengthToSinks) {
    std::vector<std::string> lines;
    engine::setLogToStderr(false);
    // The sink copies the view into its own string, so the stored line does not depend on how long
    // the logger keeps its buffer. The returned id is what removes this sink later.
    const int id = engine::addLogSink([&](std::string_view l) { lines.emplace_back(l); });
    // With 5 characters before and 4 after, the second line is 5009 long, so a formatter with a
    // fixed, smaller buffer would cut it.
    const std::string big(5000, 'x');
    engine::log("response code: %d", 404);
    engine::log("long %s end", big.c_str());
    engine::removeLogSink(id);
    engine::log("after removal");
    engine::setLogToStderr(true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "response code: 404");
    EXPECT_EQ(lines[1], "long " + big + " end");
}

TEST(Trace, EventsCarryTimeAndEveryLogLineOnce) {
    std::vector<Json> events;
    engine::setLogToStderr(false);
    // A fixed clock makes "t" 2.5 in both events, so whole lines can be compared as text.
    engine::Trace::setClock([] { return 2.5; });
    engine::Trace::setSink([&](const Json& e) { events.push_back(e); });
    // Setting the sink again must not install a second log forwarder.
    engine::Trace::setSink([&](const Json& e) { events.push_back(e); });
    EXPECT_TRUE(engine::Trace::enabled());
    engine::Trace::event("audio", Json{{"op", "music-play"}, {"loop", true}});
    engine::log("hello %s", "there");
    // A null sink stops the forwarding of log lines as well as events, so the two calls below add
    // nothing and the count stays at 2. A second forwarder would have made it 3.
    engine::Trace::setSink(nullptr);
    engine::Trace::setClock(nullptr);
    engine::log("not traced");
    engine::Trace::event("audio");
    engine::setLogToStderr(true);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(engine::jsonLine(events[0]),
              R"({"t":2.5,"ev":"audio","op":"music-play","loop":true})");
    EXPECT_EQ(engine::jsonLine(events[1]), R"({"t":2.5,"ev":"log","text":"hello there"})");
}

// Whatever bytes a traced string holds (a feed name in a log line, a store value), its line is
// one line of valid UTF-8 JSON: bad bytes become U+FFFD, control characters and the Unicode line
// separators are escaped, and the value reads back as the repaired text.
TEST(Trace, ALineStaysOneLineOfValidJsonWhateverItsStringsHold) {
    std::vector<std::string> lines;
    engine::setLogToStderr(false);
    engine::Trace::setSink([&](const Json& e) { lines.push_back(engine::jsonLine(e)); });
    // The NUL is added as a char because a literal turned into a string would stop there.
    const std::string name = std::string("Dr \xFF\xC3(\n\r\x1b\x7f|") + '\0' +
                             "|\xC2\x85|\xE2\x80\xA8|\xE2\x80\xA9|\xED\xA0\x80|caf\xC3\xA9";
    engine::log("Compare String Are %s", name.c_str());  // a C string: ends at the NUL
    engine::Trace::event("store", Json{{"key", "k\xF0\x9F"}, {"value", name}});
    engine::Trace::setSink(nullptr);
    engine::setLogToStderr(true);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(engine::isValidUtf8(line)) << line;
        EXPECT_EQ(line.find_first_of("\n\r"), std::string::npos) << line;
        // NUL cannot be in this list: as a C string it is empty, and find would report it at
        // position 0 of every line.
        for (const char* raw : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x1b", "\x7f"})
            EXPECT_EQ(line.find(raw), std::string::npos) << line;
        std::string err;
        EXPECT_TRUE(engine::parseJson(line, &err).is_object()) << err << ": " << line;
    }
    EXPECT_NE(lines[1].find(R"(\u001b\u007f|\u0000|\u0085|\u2028|\u2029|)"), std::string::npos)
        << lines[1];
    const Json store = engine::parseJson(lines[1]);
    EXPECT_EQ(store["key"].get<std::string>(), "k\xEF\xBF\xBD");
    EXPECT_EQ(store["value"].get<std::string>(), engine::validUtf8(name));
    // The log line was formatted with %s, so its text ends at the bar before the NUL, while the
    // store event kept the whole name.
    EXPECT_EQ(engine::parseJson(lines[0])["text"].get<std::string>(),
              engine::validUtf8("Compare String Are Dr \xFF\xC3(\n\r\x1b\x7f|"));
}

// Worker threads (HTTP, the Java side) log while the main thread traces; the sinks behind both
// are plain containers, so every line must arrive whole and none may be lost.
TEST(Trace, LinesFromSeveralThreadsArriveWholeAndOnce) {
    std::vector<Json> events;
    engine::setLogToStderr(false);
    // The sink takes no lock around push_back, so this works only because calls to it do not
    // overlap.
    engine::Trace::setSink([&](const Json& e) { events.push_back(e); });
    constexpr int kThreads = 4, kLines = 500;
    std::vector<std::thread> workers;
    // The number t is captured by value, since the loop changes it while the threads already run.
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                engine::log("worker %d line %d", t, i);
        });
    for (int i = 0; i < kLines; ++i)
        engine::Trace::event("loop", Json{{"op", "start"}});
    // Joining comes before the sink is removed and the events are read, so no worker is still
    // logging by then.
    for (auto& w : workers)
        w.join();
    engine::Trace::setSink(nullptr);
    engine::setLogToStderr(true);
    // Four workers and the main thread with 500 each make 2500 events, 2000 of them log lines.
    ASSERT_EQ(events.size(), static_cast<size_t>((kThreads + 1) * kLines));
    size_t logs = 0;
    for (const Json& e : events)
        if (e["ev"].get<std::string>() == "log") {
            ++logs;
            EXPECT_EQ(e["text"].get<std::string>().rfind("worker ", 0), 0u) << engine::jsonLine(e);
        }
    EXPECT_EQ(logs, static_cast<size_t>(kThreads * kLines));
}
