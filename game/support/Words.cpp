/*
 * Finds the game's own words by key and language, and puts a number into them where they have a
 * place for one.
 */
#include "game/support/Words.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace game {

std::string_view word(Language language, std::string_view key) {
    const std::span<const WordRow> rows = wordRows();
    // The search relies on the rows being sorted by key. For a missing key it stops at the next
    // larger one or at the end, hence both tests below.
    const auto found =
        std::lower_bound(rows.begin(), rows.end(), key,
                         [](const WordRow& row, std::string_view k) { return row.key < k; });
    if (found == rows.end() || found->key != key) {
        engine::log("words: no words for \"%.*s\"", static_cast<int>(key.size()), key.data());
        return {};
    }
    return found->words[static_cast<size_t>(language)];
}

std::string withNumber(std::string_view words, std::string_view number) {
    constexpr std::string_view kPlace = "{number}";
    std::string out(words);
    // The search resumes after the inserted text, so a number that itself held the placeholder
    // would not be expanded again.
    for (size_t at = out.find(kPlace); at != std::string::npos;
         at = out.find(kPlace, at + number.size()))
        out.replace(at, kPlace.size(), number);
    return out;
}

}  // namespace game
