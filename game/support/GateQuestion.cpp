#include "game/support/GateQuestion.h"

#include <numeric>
#include <utility>

namespace game {

namespace {

constexpr const char* kWords[] = {"one",     "two",       "three",    "four",     "five",
                                  "six",     "seven",     "eight",    "nine",     "ten",
                                  "eleven",  "twelve",    "thirteen", "fourteen", "fifteen",
                                  "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
static_assert(std::size(kWords) == GateQuestion::kHighest - GateQuestion::kLowest + 1);

// A draw uniform enough for a question: r mod n of a 32-bit source.
int below(engine::Random& random, int n) {
    return static_cast<int>(random.next() % static_cast<uint32_t>(n));
}

std::string ask(const GateQuestion& q) {
    return "Tap " + GateQuestion::numberWord(q.numbers[q.answer[0] - 1]) + ", then " +
           GateQuestion::numberWord(q.numbers[q.answer[1] - 1]);
}

GateQuestion drawOnce(engine::Random& random) {
    constexpr int kCount = GateQuestion::kHighest - GateQuestion::kLowest + 1;
    std::array<int, kCount> pool{};
    std::iota(pool.begin(), pool.end(), GateQuestion::kLowest);
    GateQuestion q;
    // The first six places of a shuffle: six different numbers in random places.
    for (int i = 0; i < GateQuestion::kButtons; ++i) {
        std::swap(pool[i], pool[i + below(random, kCount - i)]);
        q.numbers[i] = pool[i];
    }
    const int first = below(random, GateQuestion::kButtons);
    int second = below(random, GateQuestion::kButtons - 1);
    if (second >= first) ++second;  // never the first button again
    q.answer = {first + 1, second + 1};
    q.text = ask(q);
    return q;
}

}  // namespace

std::string GateQuestion::numberWord(int n) {
    if (n < kLowest || n > kHighest) return {};
    return kWords[n - kLowest];
}

GateQuestion GateQuestion::draw(engine::Random& random, const std::string& previous) {
    // A few draws almost always give another question; a source that keeps repeating itself
    // gets the second button moved on instead, so the loop ends whatever it returns.
    GateQuestion q = drawOnce(random);
    for (int tries = 1; q.text == previous && tries < 8; ++tries)
        q = drawOnce(random);
    if (q.text == previous) {
        int second = q.answer[1] % kButtons + 1;
        if (second == q.answer[0]) second = second % kButtons + 1;
        q.answer[1] = second;
        q.text = ask(q);
    }
    return q;
}

}  // namespace game
