#include "game/support/GateQuestion.h"

#include "game/support/NumberWords.h"

namespace game {

namespace {

constexpr int kCount = GateQuestion::kHighest - GateQuestion::kLowest + 1;

GateQuestion of(int number, Language language) {
    GateQuestion q;
    q.number = number;
    q.answer = {number / 10, number % 10};
    q.text = GateQuestion::ask(number, language);
    return q;
}

// A draw uniform enough for a question: r mod 79 of a 32-bit source.
GateQuestion drawOnce(engine::Random& random, Language language) {
    return of(GateQuestion::kLowest + static_cast<int>(random.next() % kCount), language);
}

}  // namespace

std::string GateQuestion::numberWord(int n) {
    return numberWords(Language::English, n);
}

std::string GateQuestion::ask(int number, Language language) {
    return gateQuestion(language, number);
}

GateQuestion GateQuestion::draw(engine::Random& random, const std::string& previous,
                                Language language) {
    // A few draws almost always give another number; a source that keeps repeating itself gets
    // the next number instead, so the loop ends whatever it returns.
    GateQuestion q = drawOnce(random, language);
    for (int tries = 1; q.text == previous && tries < 8; ++tries)
        q = drawOnce(random, language);
    if (q.text == previous) q = of(kLowest + (q.number - kLowest + 1) % kCount, language);
    return q;
}

}  // namespace game
