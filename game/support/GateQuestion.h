#pragma once
// The grown-ups' gate's question: six different numbers on six buttons, and two of the buttons to
// tap in order, asked in words ("Tap seventeen, then four") that a child who cannot read yet
// cannot match to the digits, and a grown-up answers in a moment.
//
// The two right buttons are always different, so a pair of taps at random passes at most once in
// 30 tries (once in 36 when a tap may repeat a button).

#include <array>
#include <string>

#include "engine/services/Random.h"

namespace game {

struct GateQuestion {
    static constexpr int kButtons = 6;
    static constexpr int kLowest = 1;
    static constexpr int kHighest = 20;

    // The number each button shows, buttons 1 to 6.
    std::array<int, kButtons> numbers{};
    // The buttons to tap, 1-based, first then second.
    std::array<int, 2> answer{};
    // What the board asks.
    std::string text;

    // A question drawn from the random source: the numbers, their places and the two to tap.
    // Its text is never `previous`, so each opening asks something new.
    static GateQuestion draw(engine::Random& random, const std::string& previous = {});
    // The number in words, "one" to "twenty"; "" outside that range.
    static std::string numberWord(int n);
};

}  // namespace game
