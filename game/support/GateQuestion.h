#pragma once
// The grown-ups' gate's question: a number from 21 to 99 asked in words ("Type forty-seven") and
// typed on a keypad of the ten digits. A grown-up reads it at a glance; a child who cannot read
// yet cannot match the words to the digits, and two digits tapped at random are right once in
// 100 tries.

#include <array>
#include <string>

#include "engine/services/Random.h"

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

    // A question drawn from the random source; its text is never `previous`, so each opening
    // asks something new.
    static GateQuestion draw(engine::Random& random, const std::string& previous = {});
    // The question for a number: the one place that words it, so the words of another language
    // can replace it.
    static std::string ask(int number);
    // The number in words, "one" to "ninety-nine"; "" outside that range.
    static std::string numberWord(int n);
};

}  // namespace game
