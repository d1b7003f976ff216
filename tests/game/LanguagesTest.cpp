// The languages the game speaks: which one a host's tag asks for, the numbers in words, the
// gate's question from the compiled-in word tables, and the language a scene carries.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/sdl/text/SdlTextRasterizer.h"
#include "engine/scene/Label.h"
#include "game/app/Library.h"
#include "game/support/FittedLabel.h"
#include "game/support/GateQuestion.h"
#include "game/support/Languages.h"
#include "game/support/NumberWords.h"
#include "game/support/ParentalGate.h"
#include "game/support/Words.h"
#include "tests/game/GameHost.h"
#include "tests/support/Fonts.h"

#ifndef KD_TEST_ASSETS_DIR
// Lets the file compile when the build names no assets folder. Only the fitting test further down
// reads it, to find fonts for its rasterizers.
#define KD_TEST_ASSETS_DIR ""
#endif

namespace gametest {
namespace {

using game::Language;

// One row of the tag table: what a host might hand in and what chooseLanguage must make of it. A
// row can expect the right language and still expect a fallback line, as "pt-PT" does.
struct TagCase {
    const char* tag;
    Language language;
    bool logged;  // a fallback line says the tag did not name the language itself
};

// Carries no state, only the row. gtest runs these rows in a suite called Cases/Tags, so the plain
// TEST(Tags, ...) cases below form a separate suite and may use the default fixture.
class Tags : public ::testing::TestWithParam<TagCase> {};

// Runs once for each row of the table below. The choice carries both results, the language and the
// log line, so nothing has to be read back from a log here.
TEST_P(Tags, PickTheLanguageAndSayWhenTheyFallBack) {
    const TagCase& c = GetParam();
    const game::LanguageChoice choice = game::chooseLanguage(c.tag);
    EXPECT_EQ(choice.language, c.language) << c.tag;
    // An empty fallback is how the choice says that nothing needs logging, so its emptiness is
    // compared with the row's flag in both directions: a missing line fails, and so does a
    // needless one.
    EXPECT_EQ(!choice.fallback.empty(), c.logged) << c.tag << ": " << choice.fallback;
    if (c.logged) {
        // One line that names what is used; only printable ASCII of what came from outside.
        EXPECT_NE(choice.fallback.find(std::string(game::languageCode(c.language))),
                  std::string::npos)
            << choice.fallback;
        // Rows such as "ru\nfr" and "\xc3\xbc" are what put this to the test. A byte above 0x7f
        // fails on either kind of char: where char is signed it is negative and misses the lower
        // bound, where it is unsigned it misses the upper one.
        for (char ch : choice.fallback)
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << choice.fallback;
        EXPECT_LE(choice.fallback.size(), 120u);
    }
}

// The flag follows how well the tag was understood, not only which language came out.
// "de-DE-u-co-phonebk" gives German silently, while "de--DE" gives German with a line because its
// empty part is malformed. A new row for an unspoken language expects English and true.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tags,
    ::testing::Values(
        // Exactly the tables' codes, and their regions, scripts and variants.
        TagCase{"en", Language::English, false}, TagCase{"es", Language::Spanish, false},
        TagCase{"fr", Language::French, false}, TagCase{"de", Language::German, false},
        TagCase{"pt-BR", Language::BrazilianPortuguese, false},
        TagCase{"ru", Language::Russian, false}, TagCase{"en-GB", Language::English, false},
        TagCase{"es-419", Language::Spanish, false}, TagCase{"fr-CA", Language::French, false},
        TagCase{"de-CH-1996", Language::German, false},
        TagCase{"de-DE-u-co-phonebk", Language::German, false},
        TagCase{"ru-Cyrl-RU", Language::Russian, false},
        // Case does not matter.
        TagCase{"DE", Language::German, false},
        TagCase{"pt-br", Language::BrazilianPortuguese, false},
        TagCase{"PT_br", Language::BrazilianPortuguese, false},
        TagCase{"Fr-fR", Language::French, false},
        // POSIX locale names: underscores, codesets, modifiers.
        TagCase{"de_DE.UTF-8", Language::German, false},
        TagCase{"de_DE@euro", Language::German, false},
        TagCase{"fr_FR.ISO-8859-1@euro", Language::French, false},
        TagCase{"ru_RU.KOI8-R", Language::Russian, false},
        TagCase{"pt_BR.utf8", Language::BrazilianPortuguese, false},
        TagCase{"C", Language::English, false}, TagCase{"POSIX", Language::English, false},
        TagCase{"C.UTF-8", Language::English, false},
        // Portuguese alone is Brazil's; any other Portuguese falls back to it.
        TagCase{"pt", Language::BrazilianPortuguese, false},
        TagCase{"pt-Latn-BR", Language::BrazilianPortuguese, false},
        TagCase{"pt-PT", Language::BrazilianPortuguese, true},
        TagCase{"pt_PT.UTF-8@euro", Language::BrazilianPortuguese, true},
        TagCase{"pt-AO", Language::BrazilianPortuguese, true},
        // Languages the game does not speak.
        TagCase{"ja", Language::English, true}, TagCase{"zh-Hant-TW", Language::English, true},
        TagCase{"uk_UA.UTF-8", Language::English, true},
        TagCase{"sr_RS@latin", Language::English, true},
        TagCase{"x-private", Language::English, true},
        // Empty and malformed: the language part where one is readable, else English.
        TagCase{"", Language::English, true}, TagCase{"-", Language::English, true},
        TagCase{"d", Language::English, true}, TagCase{"deutsch", Language::English, true},
        TagCase{"12", Language::English, true}, TagCase{"!!", Language::English, true},
        TagCase{"de--DE", Language::German, true}, TagCase{"de-", Language::German, true},
        TagCase{"de-DE-toolongsubtag", Language::German, true},
        TagCase{"de DE", Language::English, true}, TagCase{"de_DE.", Language::German, true},
        TagCase{"fr_FR@", Language::French, true}, TagCase{"ru\nfr", Language::English, true},
        TagCase{"\xc3\xbc", Language::English, true}, TagCase{"en-\x01", Language::English, true}));

TEST(Tags, ALongTagIsCutShortInTheLogLine) {
    // 5003 characters in all, with a readable language part in front of a subtag far too long to
    // be valid.
    const std::string tag = "de-" + std::string(5000, 'x');
    const game::LanguageChoice choice = game::chooseLanguage(tag);
    // The bad subtag does not cost the language: "de" is still read from the front, as in the
    // "de-DE-toolongsubtag" row.
    EXPECT_EQ(choice.language, Language::German);
    // The line stays short however long the tag is, so the tag cannot be quoted whole.
    EXPECT_LT(choice.fallback.size(), 120u);
}

// A browser's list, best first: the first language the game speaks, else the first's fallback.
TEST(Tags, OfAListTheFirstLanguageSpokenWins) {
    // The fallback is compared as a whole here, unlike in the rows above, so these cases also pin
    // the exact wording of the line.
    struct Case {
        // In order of preference, and it may be empty.
        std::vector<std::string> preferred;
        Language language;
        // Empty when a language in the list is spoken outright, even if others before it were
        // passed over.
        const char* fallback;
    };
    for (const Case& c : {
             // "ja-JP" is passed over, "de-DE" matches and "fr" is not needed. The skipped first
             // entry leaves no line, since a language the reader asked for was found.
             Case{{"ja-JP", "de-DE", "fr"}, Language::German, ""},
             Case{{"fr-CA", "de"}, Language::French, ""},
             // Portuguese of Portugal is spoken (as Brazil's) before the Spanish listed after it.
             Case{{"pt-PT", "es"},
                  Language::BrazilianPortuguese,
                  "language: no words for \"pt-PT\"; \"pt-BR\" is used"},
             Case{{"!!", "ru"}, Language::Russian, ""},
             Case{{"ja", "ko"}, Language::English, "language: no words for \"ja\"; \"en\" is used"},
             Case{{}, Language::English, "language: no language given; \"en\" is used"},
         }) {
        // The overload that takes a list; the rows above go through the one for a single tag.
        const game::LanguageChoice choice = game::chooseLanguage(c.preferred);
        EXPECT_EQ(choice.language, c.language) << c.fallback;
        // With "ja" and "ko" neither is spoken, so the line quotes "ja", the first entry, and not
        // the last one tried.
        EXPECT_EQ(choice.fallback, c.fallback);
    }
}

// Ties three functions together for each language: the code it gives, the strict lookup of that
// code, and the lenient choice a host's tag goes through.
TEST(Languages, EveryCodeReadsBackAsItsLanguage) {
    // The set holds views and copies no characters, so the text languageCode returns has to
    // outlive the loop.
    std::set<std::string_view> codes;
    for (Language language : game::kLanguages) {
        codes.insert(game::languageCode(language));
        EXPECT_EQ(game::languageOfCode(game::languageCode(language)), language);
        EXPECT_EQ(game::chooseLanguage(game::languageCode(language)).language, language);
    }
    // A code shared by two languages would collapse into one entry and leave the set smaller than
    // the count.
    EXPECT_EQ(codes.size(), game::kLanguageCount);
    // languageOfCode takes only the exact code: no other case, no region, no shortened form. "pt"
    // and "pt-br" fail here although chooseLanguage accepts both without a fallback line.
    for (const char* other : {"", "EN", "pt", "pt-br", "de-DE"})
        EXPECT_FALSE(game::languageOfCode(other)) << other;
}

// The numbers each language spells in its own way: its first and last, its irregular tens and
// the joins between tens and ones.
struct NumberCase {
    Language language;
    int n;
    // Compared byte for byte, so accents and the kind of space or hyphen count.
    const char* words;
};

// Holds only the row, like Tags. The sweep over the whole range below is a plain TEST in a suite
// of its own.
class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, AreSpelledAsTheLanguageWritesThem) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(game::numberWords(c.language, c.n), c.words);
}

// The rows sit where a simple rule of tens plus ones breaks. French joins 71 with "et" but 91 with
// a hyphen, and 80 has an "s" that 81 drops. German puts the ones first and shortens "eins" to
// "ein" in 21. Spanish writes 21 as one word but 31 as three.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbers,
    ::testing::Values(
        NumberCase{Language::English, 21, "twenty-one"}, NumberCase{Language::English, 40, "forty"},
        NumberCase{Language::English, 47, "forty-seven"},
        NumberCase{Language::English, 99, "ninety-nine"},
        NumberCase{Language::English, 13, "thirteen"},
        NumberCase{Language::Spanish, 21, "veintiuno"},
        NumberCase{Language::Spanish, 22, "veintidós"},
        NumberCase{Language::Spanish, 26, "veintiséis"},
        NumberCase{Language::Spanish, 30, "treinta"},
        NumberCase{Language::Spanish, 31, "treinta y uno"},
        NumberCase{Language::Spanish, 47, "cuarenta y siete"},
        NumberCase{Language::Spanish, 99, "noventa y nueve"},
        NumberCase{Language::Spanish, 16, "dieciséis"},
        NumberCase{Language::French, 21, "vingt et un"},
        NumberCase{Language::French, 22, "vingt-deux"},
        NumberCase{Language::French, 47, "quarante-sept"},
        NumberCase{Language::French, 61, "soixante et un"},
        NumberCase{Language::French, 70, "soixante-dix"},
        NumberCase{Language::French, 71, "soixante et onze"},
        NumberCase{Language::French, 77, "soixante-dix-sept"},
        NumberCase{Language::French, 80, "quatre-vingts"},
        NumberCase{Language::French, 81, "quatre-vingt-un"},
        NumberCase{Language::French, 90, "quatre-vingt-dix"},
        NumberCase{Language::French, 91, "quatre-vingt-onze"},
        NumberCase{Language::French, 99, "quatre-vingt-dix-neuf"},
        NumberCase{Language::French, 17, "dix-sept"},
        NumberCase{Language::German, 21, "einundzwanzig"},
        NumberCase{Language::German, 30, "dreißig"},
        NumberCase{Language::German, 47, "siebenundvierzig"},
        NumberCase{Language::German, 66, "sechsundsechzig"},
        NumberCase{Language::German, 77, "siebenundsiebzig"},
        NumberCase{Language::German, 99, "neunundneunzig"}, NumberCase{Language::German, 1, "eins"},
        NumberCase{Language::German, 12, "zwölf"},
        NumberCase{Language::BrazilianPortuguese, 21, "vinte e um"},
        NumberCase{Language::BrazilianPortuguese, 47, "quarenta e sete"},
        NumberCase{Language::BrazilianPortuguese, 50, "cinquenta"},
        NumberCase{Language::BrazilianPortuguese, 63, "sessenta e três"},
        NumberCase{Language::BrazilianPortuguese, 99, "noventa e nove"},
        NumberCase{Language::BrazilianPortuguese, 16, "dezesseis"},
        NumberCase{Language::Russian, 21, "двадцать один"},
        NumberCase{Language::Russian, 40, "сорок"}, NumberCase{Language::Russian, 47, "сорок семь"},
        NumberCase{Language::Russian, 50, "пятьдесят"},
        NumberCase{Language::Russian, 99, "девяносто девять"},
        NumberCase{Language::Russian, 11, "одиннадцать"}));

// The rows above check chosen spellings; this sweep checks the shape of every number in range, so
// a gap or a doubled entry shows up even where no row names it.
TEST(Numbers, EveryLanguageSpellsEachNumberItsOwnWayAndNothingOutsideTheRange) {
    for (Language language : game::kLanguages) {
        // Started afresh for each language, because two languages may share a word: 6 is "six" in
        // both English and French.
        std::set<std::string> seen;
        for (int n = game::kLowestNumberWord; n <= game::kHighestNumberWord; ++n) {
            const std::string words = game::numberWords(language, n);
            EXPECT_FALSE(words.empty()) << n;
            // Two spaces in a row would mean that a part between tens and ones was left empty.
            EXPECT_EQ(words.find("  "), std::string::npos) << words;
            EXPECT_NE(words.front(), ' ');
            EXPECT_NE(words.back(), ' ');
            // insert reports false when the words are already there, which means two numbers read
            // alike and the gate's question would be ambiguous.
            EXPECT_TRUE(seen.insert(words).second) << words << " twice";
        }
        // 0 and 100 lie next to the range and the other two further out. All of them give an empty
        // string instead of a nearby number.
        for (int n : {-1, 0, 100, 1000})
            EXPECT_EQ(game::numberWords(language, n), "") << n;
    }
}

// This free function takes the language first and then the number; GateQuestion::ask, used in the
// fitting test, takes them the other way round.
TEST(GateQuestion, AsksForTheNumberInEachLanguagesWords) {
    EXPECT_EQ(game::gateQuestion(Language::English, 47), "Type forty-seven");
    EXPECT_EQ(game::gateQuestion(Language::Spanish, 47), "Escribe cuarenta y siete");
    EXPECT_EQ(game::gateQuestion(Language::French, 77), "Tapez soixante-dix-sept");
    // The number inside the sentence, where German puts it.
    EXPECT_EQ(game::gateQuestion(Language::German, 47), "Gib siebenundvierzig ein");
    EXPECT_EQ(game::gateQuestion(Language::BrazilianPortuguese, 47), "Digite quarenta e sete");
    EXPECT_EQ(game::gateQuestion(Language::Russian, 47), "Введите сорок семь");
}

// A row holds one key and its words in a fixed order of languages, so a new row needs text in
// every column and has to go in at its sorted place.
TEST(Words, EveryRowHasWordsInEveryLanguageAndTheRowsAreSorted) {
    const auto rows = game::wordRows();
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first row has no predecessor. The strict comparison also rules out the same key
        // twice, not just a wrong order.
        if (i > 0) {
            EXPECT_LT(rows[i - 1].key, rows[i].key);
        }
        for (std::string_view words : rows[i].words)
            EXPECT_FALSE(words.empty()) << rows[i].key;
        // Looks each row up by its key and ties the columns to the languages at both ends: English
        // is the first column and Russian the last. A language added after Russian changes what
        // back() returns.
        EXPECT_EQ(game::word(Language::English, rows[i].key), rows[i].words[0]);
        EXPECT_EQ(game::word(Language::Russian, rows[i].key), rows[i].words.back());
    }
}

TEST(Words, AKeyTheTablesLackGivesNothingAndSaysSo) {
    // Declared before the lookup so that the line word writes is captured; word itself is given no
    // host.
    GameHost host;
    EXPECT_EQ(game::word(Language::German, "no.such.key"), "");
    // Exactly one line for one failed lookup, with the key quoted so that the missing row can be
    // found.
    EXPECT_EQ(host.logCount("words: no words for \"no.such.key\""), 1u);
}

TEST(Words, WithNumberFillsEveryPlace) {
    EXPECT_EQ(game::withNumber("Type {number}", "forty"), "Type forty");
    // The filler contains the place mark itself. Both places are filled once and the inserted text
    // is not searched again; a fill that started over from the beginning would keep finding a new
    // mark and never finish.
    EXPECT_EQ(game::withNumber("{number} and {number}", "{number}"), "{number} and {number}");
    EXPECT_EQ(game::withNumber("no place", "7"), "no place");
}

// The gate's question in every language, its widest number, on windows from the smallest phone
// to the large tablet: whole (never cut), on the line its box has room for, readable.
TEST(GateQuestion, FitsTheBoardInEveryLanguageAndWindow) {
    // For each language the widest question is found first, then that one text is tried in all
    // four windows, which spares building a host for each number.
    for (Language language : game::kLanguages) {
        // The widest question of the language, measured on one line.
        engine::SdlTextRasterizer measure(testhost::fontsIn(KD_TEST_ASSETS_DIR));
        std::string widest;
        int widestPx = 0;
        // The gate's own limits, not those of numberWords: only numbers the gate can ask matter
        // for the width.
        for (int n = game::GateQuestion::kLowest; n <= game::GateQuestion::kHighest; ++n) {
            const std::string q = game::GateQuestion::ask(n, language);
            // Only font and size are set, so no box width wraps the text. The size just has to be
            // the same for all candidates, since the widths are compared with one another.
            engine::TextStyle one;
            one.font = "bold";
            one.size = 38;
            const int w = measure.render(q, one)->width;
            // Both assignments belong to the if, joined by the comma, so the text and its width
            // change together. On a tie the lower number stays.
            if (w > widestPx) widestPx = w, widest = q;
        }
        for (engine::Size window : {engine::Size{320, 480}, engine::Size{390, 844},
                                    engine::Size{768, 1024}, engine::Size{1536, 2048}}) {
            SCOPED_TRACE(widest + " at " + std::to_string(static_cast<int>(window.width)) + "x" +
                         std::to_string(static_cast<int>(window.height)));
            // Built anew for each window, because the host takes the options over by move and the
            // rasterizer in them has a single owner.
            testhost::Options options = quietOptions(window);
            options.text =
                std::make_unique<engine::SdlTextRasterizer>(testhost::fontsIn(KD_TEST_ASSETS_DIR));
            GameHost host(std::move(options));
            // An empty scene is enough: it gives host.scene() something to add the screen and the
            // gate to.
            host.run(engine::Scene::create());
            // The screen the gate guards (the gate keeps it; never the scene that holds both).
            engine::Layer* screen = engine::Layer::create();
            host.scene()->addChild(screen);
            // A drawn question supplies a complete object; only its text is then replaced by the
            // widest one, so the layout under test does not depend on the draw.
            game::GateQuestion question = game::GateQuestion::draw(host.engine().random());
            question.text = widest;
            game::ParentalGate* gate = game::ParentalGate::create(screen, {}, question);
            // Stops the test here on null, before the gate is added to the scene and searched for
            // its label.
            ASSERT_TRUE(gate);
            host.scene()->addChild(gate);
            // Gives null both when no node has that name and when the node found is not a label,
            // so the next check covers the two cases.
            auto* label = dynamic_cast<engine::Label*>(host.find("gateQuestion"));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), widest);
            const engine::TextStyle& style = label->style();
            // The same text, font, size and box width as the gate's label, but with 0 for the
            // height. Its content height can then be held against the box height the real label
            // was given; a taller result would mean the text does not fit.
            engine::Label* wrapped =
                engine::Label::create(host.engine(), widest, style.font, style.size,
                                      {style.boxWidth, 0}, engine::TextAlign::Center);
            ASSERT_TRUE(wrapped);
            EXPECT_LE(wrapped->contentSize().height, style.boxHeight);
            // The transform through all parents, since the board may be scaled to suit the window.
            const engine::Affine m = label->nodeToWorld();
            // (c, d) is where the transform sends the vertical unit vector, so its length is the
            // vertical scale, whatever the rotation. A style size of 38 under a scale of 0.5 would
            // count as 19. The 0.01 absorbs float rounding.
            EXPECT_GE(style.size * std::hypot(m.c, m.d), game::kReadablePx - 0.01f);
        }
    }
}

// The host's choice reaches the screens built from the next frame on; the screen already shown
// keeps the language it was built in.
TEST(SceneLanguage, TheNextScreenBuiltSpeaksTheLanguageSet) {
    // Two values are followed here: the engine's language, which changes with the setting, and the
    // scene's, which is fixed when the scene is built.
    GameHost host;
    host.launch();
    host.advanceTo(0.5);
    ASSERT_EQ(host.screenName(), "HelloWorld");
    EXPECT_EQ(host.scene()->language(), "en");

    game::setLanguage(host.engine(), "de_DE.UTF-8");
    // The setting is checked only after time has moved on, because it takes hold with a frame and
    // not inside the call.
    host.advanceTo(0.6);
    // The engine holds the table's code, not the tag it was given: "de_DE.UTF-8" has become "de".
    EXPECT_EQ(host.engine().language(), "de");
    EXPECT_EQ(host.scene()->language(), "en");  // built before

    host.tapNode("playItem");
    // Leaves time for the change of screen; the name is checked first so that the language read
    // next belongs to the new scene and not to the old one.
    host.advanceTo(host.now() + 1.5);
    ASSERT_EQ(host.screenName(), "CharacterSelect");
    EXPECT_EQ(host.scene()->language(), "de");

    game::setLanguage(host.engine(), "pt-PT");
    // Checked before the clock moves: the fallback line is written by the call itself, while the
    // language follows with the next frame.
    EXPECT_EQ(host.logCount("language: no words for \"pt-PT\"; \"pt-BR\" is used"), 1u);
    host.advanceTo(host.now() + kFrame);
    EXPECT_EQ(host.engine().language(), "pt-BR");
}

}  // namespace
}  // namespace gametest
