#pragma once
// The languages the game speaks, the codes the word tables and the engine name them by, and which
// of them a host's language tag asks for.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// In the word tables' order (assets/words/words.py): English first, the default and the fallback.
enum class Language { English, Spanish, French, German, BrazilianPortuguese, Russian };

inline constexpr std::array kLanguages{Language::English,
                                       Language::Spanish,
                                       Language::French,
                                       Language::German,
                                       Language::BrazilianPortuguese,
                                       Language::Russian};
inline constexpr size_t kLanguageCount = kLanguages.size();

// "en", "es", "fr", "de", "pt-BR", "ru": the word tables' file names and the engine's value.
std::string_view languageCode(Language language);
// The language of a code exactly as languageCode gives it; nullopt for any other string.
std::optional<Language> languageOfCode(std::string_view code);

struct LanguageChoice {
    Language language = Language::English;
    // When the tag did not ask for the chosen language itself: the log line that says so, with
    // what was asked (printable, cut short) and what is used. Empty when it did.
    std::string fallback;
    // The tag's language is one the game speaks (perhaps in another variety, as pt-PT).
    bool spoken = true;
};

// The language a host's tag asks for. The tag is a BCP 47 tag ("de", "pt-BR", "zh-Hant-TW") or
// a POSIX locale name ("de_DE.UTF-8", "sr_RS@latin"), in any case. Its language subtag picks the
// table: a region, script or variant of a language the game speaks is that language (de-AT,
// en-GB, es-419). The one Portuguese is Brazilian: "pt" alone and pt-BR ask for it, and any
// other Portuguese (pt-PT, pt-AO) falls back to it. Any other language, an empty tag and a
// malformed one fall back to English. The POSIX locales "C" and "POSIX" are English.
LanguageChoice chooseLanguage(std::string_view tag);
// Of tags in the order a user prefers them (a browser's navigator.languages), the first whose
// language the game speaks; when none is, the first tag's fallback.
LanguageChoice chooseLanguage(const std::vector<std::string>& preferred);

// The language the running engine carries for the screens built now (English with no engine).
Language currentLanguage();

}  // namespace game
