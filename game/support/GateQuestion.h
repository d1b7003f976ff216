#pragma once
// The grown-ups' gate's question: a number from 21 to 99 asked in words ("Type forty-seven") and
// typed on a keypad of the ten digits. A grown-up reads it at a glance; a child who cannot read
// yet cannot match the words to the digits, and two digits tapped at random are right once in
// 100 tries.

#include <array>
#include <string>

#include "engine/services/Random.h"
#include "game/support/Languages.h"

namespace game {

struct GateQuestion {
    static constexpr int kLowest = 21;
    static constexpr int kHighest = 99;
    static constexpr int kDigits = 2;

    int number = kLowest;
    // The digits to type, in order: {4, 7} for forty-seven.
    std::array<int, kDigits> answer{};
    // What the board asks.
    std::string text;

    // A question drawn from the random source, in the language's words; its text is never
    // `previous`, so each opening asks something new. The draw is the same in every language.
    static GateQuestion draw(engine::Random& random, const std::string& previous = {},
                             Language language = Language::English);
    // The question for a number, in the language's words (NumberWords.h): "Type forty-seven".
    static std::string ask(int number, Language language = Language::English);
    // The number in words, "one" to "ninety-nine"; "" outside that range.
    static std::string numberWord(int n);
};

}  // namespace game
