#pragma once
// Numbers in words as each language writes them, and the grown-ups' gate's question in each.

#include <string>

#include "game/support/Languages.h"

namespace game {

inline constexpr int kLowestNumberWord = 1;
inline constexpr int kHighestNumberWord = 99;

// The number in words: "forty-seven", "cuarenta y siete", "quarante-sept", "siebenundvierzig",
// "quarenta e sete", "сорок семь". "" outside 1 to 99.
std::string numberWords(Language language, int n);

// The gate's question for a number, in the words of the language's table: "Type forty-seven",
// "Gib siebenundvierzig ein".
std::string gateQuestion(Language language, int n);

}  // namespace game
