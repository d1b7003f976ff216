#include "game/support/GateQuestion.h"

namespace game {

namespace {

constexpr const char* kOnes[] = {"",        "one",     "two",       "three",    "four",
                                 "five",    "six",     "seven",     "eight",    "nine",
                                 "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                 "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr const char* kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                 "fifty", "sixty", "seventy", "eighty", "ninety"};

constexpr int kCount = GateQuestion::kHighest - GateQuestion::kLowest + 1;

GateQuestion of(int number) {
    GateQuestion q;
    q.number = number;
    q.answer = {number / 10, number % 10};
    q.text = GateQuestion::ask(number);
    return q;
}

// A draw uniform enough for a question: r mod 79 of a 32-bit source.
GateQuestion drawOnce(engine::Random& random) {
    return of(GateQuestion::kLowest + static_cast<int>(random.next() % kCount));
}

}  // namespace

std::string GateQuestion::numberWord(int n) {
    if (n < 1 || n > 99) return {};
    if (n < 20) return kOnes[n];
    std::string word = kTens[n / 10];
    if (n % 10) word += std::string("-") + kOnes[n % 10];
    return word;
}

std::string GateQuestion::ask(int number) {
    return "Type " + numberWord(number);
}

GateQuestion GateQuestion::draw(engine::Random& random, const std::string& previous) {
    // A few draws almost always give another number; a source that keeps repeating itself gets
    // the next number instead, so the loop ends whatever it returns.
    GateQuestion q = drawOnce(random);
    for (int tries = 1; q.text == previous && tries < 8; ++tries)
        q = drawOnce(random);
    if (q.text == previous) q = of(kLowest + (q.number - kLowest + 1) % kCount);
    return q;
}

}  // namespace game
