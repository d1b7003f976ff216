// The game in every language it speaks, played through by the headless player: the same trace
// as in English, line for line, but for the language the state lines give and the gate's question
// in its words.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/player/PlayerRun.h"

#ifndef KD_CORPUS_DIR
#define KD_CORPUS_DIR ""
#endif

namespace {

// A corpus script without its shots (the pictures of words are the language's own) and with the
// flags its first line asks for.
std::string corpusScript(const std::string& name) {
    std::ifstream in(std::filesystem::path(KD_CORPUS_DIR) / (name + ".kdscript"));
    std::string out, line;
    while (std::getline(in, line))
        if (line.rfind("shot ", 0) != 0) out += line + "\n";
    return out;
}

// The gate's question label in a dump's tree, its words taken out.
void withoutQuestion(engine::Json& node) {
    if (!node.is_object()) return;
    if (node.value("name", "") == "gateQuestion") node.erase("text");
    if (node.contains("children"))
        for (engine::Json& child : node["children"])
            withoutQuestion(child);
}

// The trace line with what may differ by language taken out: the state's language, and the
// gate's question in its state and in the dump.
std::string withoutLanguage(engine::Json line) {
    const std::string ev = line.value("ev", "");
    if (ev == "state") {
        line.erase("language");
        if (line["fields"].is_object()) line["fields"].erase("question");
    }
    if (ev == "dump") withoutQuestion(line["nodes"]);
    return engine::jsonLine(line);
}

playertest::Run play(const std::string& script, const std::string& language) {
    playertest::RunOptions options;
    options.extraArgs = {"--parental-gate", "--language", language};
    return playertest::runScript(playertest::gameBinary(), script, options);
}

// A whole treatment with the grown-ups' gate (the rating prompt after the medicine), then the
// next patient.
TEST(LanguagePlaythrough, EveryLanguagePlaysTheTreatmentAsEnglishDoes) {
    const std::string script = corpusScript("gate-rating-prompt");
    ASSERT_NE(script.find("launch"), std::string::npos) << "no corpus script at " KD_CORPUS_DIR;
    const playertest::Run english = play(script, "en");
    ASSERT_EQ(english.exitCode, 0) << english.err;
    ASSERT_FALSE(english.events("state").empty());
    // The whole treatment: the gate passed and the rating prompt sent after the medicine.
    bool rated = false;
    for (const engine::Json& message : english.events("bridge"))
        rated = rated || message["msg"] == "showRatingAlert";
    ASSERT_TRUE(rated);
    // The gate asks in the language's words (the number is the same, from the same draw).
    const auto asks = [](const playertest::Run& run, const std::string& opening) {
        size_t asked = 0;
        for (const engine::Json& state : run.events("state")) {
            if (state["layer"] != "ParentalGate") continue;
            ++asked;
            EXPECT_EQ(state["fields"]["question"].get<std::string>().rfind(opening, 0), 0u)
                << engine::jsonLine(state["fields"]["question"]);
        }
        EXPECT_GT(asked, 0u);
    };
    asks(english, "Type ");
    const std::pair<const char*, const char*> languages[] = {{"es", "Escribe "},
                                                             {"fr", "Tapez "},
                                                             {"de", "Gib "},
                                                             {"pt-BR", "Digite "},
                                                             {"ru", "Введите "}};
    for (const auto& [code, opening] : languages) {
        SCOPED_TRACE(code);
        const playertest::Run run = play(script, code);
        asks(run, opening);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.badLines.empty());
        ASSERT_EQ(run.trace.size(), english.trace.size());
        for (size_t i = 0; i < run.trace.size(); ++i) {
            ASSERT_EQ(withoutLanguage(run.trace[i]), withoutLanguage(english.trace[i]))
                << "line " << i + 1;
        }
        for (const engine::Json& state : run.events("state"))
            EXPECT_EQ(state["language"], code) << engine::jsonLine(state);
    }
    for (const engine::Json& state : english.events("state"))
        EXPECT_EQ(state["language"], "en");
}

TEST(LanguagePlaythrough, ATagOfNoTableFallsBackWithOneLogLine) {
    const char* script = "launch\nwait 1\nstate\n";
    struct Case {
        const char* tag;
        const char* language;
        const char* line;  // "" when nothing is logged
    };
    for (const Case& c :
         {Case{"pt-PT", "pt-BR", "language: no words for \"pt-PT\"; \"pt-BR\" is used"},
          Case{"ja_JP.UTF-8", "en", "language: no words for \"ja_JP.UTF-8\"; \"en\" is used"},
          Case{"", "en", "language: no language given; \"en\" is used"},
          Case{"de_AT.UTF-8@euro", "de", ""}, Case{"PT_br", "pt-BR", ""}}) {
        SCOPED_TRACE(c.tag);
        playertest::RunOptions options;
        options.extraArgs = {std::string("--language=") + c.tag};
        const playertest::Run run =
            playertest::runScript(playertest::gameBinary(), script, options);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        size_t languageLines = 0;
        for (const engine::Json& log : run.events("log")) {
            const std::string text = log["text"].get<std::string>();
            if (text.rfind("language:", 0) != 0) continue;
            ++languageLines;
            EXPECT_EQ(text, c.line);
        }
        EXPECT_EQ(languageLines, *c.line ? 1u : 0u);
        ASSERT_EQ(run.events("state").size(), 1u);
        EXPECT_EQ(run.events("state")[0]["language"], c.language);
    }
    // Without the flag the player speaks English whatever the environment says.
    const playertest::Run plain = playertest::runScript(playertest::gameBinary(), script);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.events("state")[0]["language"], "en");
}

TEST(LanguagePlaythrough, TheFlagNeedsAValue) {
    playertest::RunOptions options;
    options.extraArgs = {"--language"};
    const playertest::Run run =
        playertest::runScript(playertest::gameBinary(), "launch\n", options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--language needs a value"), std::string::npos) << run.err;
}

}  // namespace
