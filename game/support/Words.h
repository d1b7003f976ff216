#pragma once
// The words the game writes itself (the grown-ups' question), in every language it speaks: the
// word tables of the asset sources (assets/words), compiled in by the build, so they can never
// be missing or out of step with the pictures' words.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "game/support/Languages.h"

namespace game {

struct WordRow {
    std::string_view key;
    std::array<std::string_view, kLanguageCount> words;  // in kLanguages' order
};

// Every row of the tables, sorted by key (defined by the build's generated source).
std::span<const WordRow> wordRows();

// The words of `key` in the language; "" with a log line for a key the tables do not have.
std::string_view word(Language language, std::string_view key);

// The words with their "{number}" filled in.
std::string withNumber(std::string_view words, std::string_view number);

}  // namespace game
