#include "game/support/Languages.h"

#include <cctype>

#include "engine/scene/ServiceAccess.h"

namespace game {

namespace {

constexpr std::array<std::string_view, kLanguageCount> kCodes{"en", "es",    "fr",
                                                              "de", "pt-BR", "ru"};
// The language subtag of each code, lower-case.
constexpr std::array<std::string_view, kLanguageCount> kSubtags{"en", "es", "fr", "de", "pt", "ru"};

// At most this much of a tag goes into a log line: tags come from outside.
constexpr size_t kShownLength = 40;

bool isAlnum(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
bool isAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The tag as a log line may show it: printable ASCII only, on one line, cut short.
std::string shown(std::string_view tag) {
    std::string out;
    for (char c : tag.substr(0, kShownLength))
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (tag.size() > kShownLength) out += "...";
    return out;
}

// The subtags of a tag, lower-case; false when the tag is malformed (an empty subtag, one of
// more than 8 characters or of anything but letters and digits). A POSIX locale's codeset and
// modifier (".UTF-8", "@euro") go, and its '_' parts the way '-' does.
bool subtagsOf(std::string_view tag, std::vector<std::string>* subtags) {
    const size_t end = tag.find_first_of(".@");
    const std::string_view name = tag.substr(0, end);
    size_t at = 0;
    while (true) {
        const size_t cut = name.find_first_of("-_", at);
        const std::string_view part =
            name.substr(at, cut == std::string_view::npos ? std::string_view::npos : cut - at);
        if (part.empty() || part.size() > 8) return false;
        for (char c : part)
            if (!isAlnum(c)) return false;
        subtags->push_back(lower(part));
        if (cut == std::string_view::npos) break;
        at = cut + 1;
    }
    // "de_DE." or "de_DE@" says more follows, then gives nothing.
    return end == std::string_view::npos || end + 1 < tag.size();
}

bool isLanguageSubtag(const std::string& s) {
    if (s.size() < 2 || s.size() > 3) return false;
    for (char c : s)
        if (!isAlpha(c)) return false;
    return true;
}

// The region among the subtags after the language (two letters or three digits), "" for none.
std::string regionOf(const std::vector<std::string>& subtags) {
    for (size_t i = 1; i < subtags.size(); ++i) {
        const std::string& s = subtags[i];
        if (s.size() == 1) break;  // an extension or private use starts: no region follows
        if ((s.size() == 2 && isAlpha(s[0]) && isAlpha(s[1])) ||
            (s.size() == 3 && isDigit(s[0]) && isDigit(s[1]) && isDigit(s[2])))
            return s;
    }
    return "";
}

std::string usedLine(const std::string& why, Language language) {
    return "language: " + why + "; \"" + std::string(languageCode(language)) + "\" is used";
}

}  // namespace

std::string_view languageCode(Language language) {
    return kCodes[static_cast<size_t>(language)];
}

std::optional<Language> languageOfCode(std::string_view code) {
    for (Language language : kLanguages)
        if (languageCode(language) == code) return language;
    return std::nullopt;
}

LanguageChoice chooseLanguage(std::string_view tag) {
    if (tag.empty())
        return {Language::English, usedLine("no language given", Language::English), false};
    const std::string whole = lower(tag);
    // The POSIX locale (and its UTF-8 form) names no language: its messages are English.
    if (whole == "c" || whole == "posix" || whole.rfind("c.", 0) == 0) return {};

    std::vector<std::string> subtags;
    const bool wellFormed = subtagsOf(tag, &subtags);
    if (subtags.empty() || !isLanguageSubtag(subtags[0])) {
        return {Language::English,
                usedLine("\"" + shown(tag) + "\" is not a language tag", Language::English), false};
    }
    std::optional<Language> found;
    for (Language language : kLanguages)
        if (kSubtags[static_cast<size_t>(language)] == subtags[0]) found = language;

    if (!found) {
        return {Language::English,
                usedLine("no words for \"" + shown(tag) + "\"", Language::English), false};
    }
    LanguageChoice choice{*found, {}, true};
    if (!wellFormed) {
        choice.fallback = usedLine("\"" + shown(tag) + "\" is not a well-formed tag", *found);
    } else if (*found == Language::BrazilianPortuguese) {
        // Brazil's Portuguese serves every Portuguese: closer than English to any of them.
        const std::string region = regionOf(subtags);
        if (!region.empty() && region != "br")
            choice.fallback = usedLine("no words for \"" + shown(tag) + "\"", *found);
    }
    return choice;
}

LanguageChoice chooseLanguage(const std::vector<std::string>& preferred) {
    for (const std::string& tag : preferred) {
        LanguageChoice choice = chooseLanguage(tag);
        if (choice.spoken) return choice;
    }
    return chooseLanguage(preferred.empty() ? std::string_view() : preferred.front());
}

Language currentLanguage() {
    return languageOfCode(engine::language()).value_or(Language::English);
}

}  // namespace game
