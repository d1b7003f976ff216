/*
 * Spells a number from 1 to 99 in one of six languages and puts it into the question of the
 * grown-ups' gate. numberWords checks the range once and hands the number to the speller of its
 * language; the spellers index their tables unchecked and rely on that. Each looks small numbers
 * up whole and builds the rest from a tens word and a ones word, with the joining rules of its
 * language. The empty table entries only keep each index equal to its number.
 */
#include "game/support/NumberWords.h"

#include <array>
#include <string_view>

#include "game/support/Words.h"

namespace game {

namespace {

using Words20 = std::array<std::string_view, 20>;  // 0 (unused) to 19
using Tens = std::array<std::string_view, 10>;     // 0 and 1 unused

// Below twenty the word is looked up; above, the tens word takes a hyphen and the ones: 47 gives
// kTens[4] and kOnes[7], "forty-seven". A round ten such as 40 stops at "forty", so the empty
// kOnes[0] is never joined on.
std::string english(int n) {
    static constexpr Words20 kOnes{"",        "one",     "two",       "three",    "four",
                                   "five",    "six",     "seven",     "eight",    "nine",
                                   "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                   "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static constexpr Tens kTens{"",      "",      "twenty",  "thirty", "forty",
                                "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 20) return std::string(kOnes[n]);
    std::string out(kTens[n / 10]);
    if (n % 10) out += "-" + std::string(kOnes[n % 10]);
    return out;
}

std::string spanish(int n) {
    // Up to 29 in one word each; from 30 "treinta y uno".
    static constexpr std::array<std::string_view, 30> kSmall{"",
                                                             "uno",
                                                             "dos",
                                                             "tres",
                                                             "cuatro",
                                                             "cinco",
                                                             "seis",
                                                             "siete",
                                                             "ocho",
                                                             "nueve",
                                                             "diez",
                                                             "once",
                                                             "doce",
                                                             "trece",
                                                             "catorce",
                                                             "quince",
                                                             "dieciséis",
                                                             "diecisiete",
                                                             "dieciocho",
                                                             "diecinueve",
                                                             "veinte",
                                                             "veintiuno",
                                                             "veintidós",
                                                             "veintitrés",
                                                             "veinticuatro",
                                                             "veinticinco",
                                                             "veintiséis",
                                                             "veintisiete",
                                                             "veintiocho",
                                                             "veintinueve"};
    // Starts at thirty, because kSmall already covers everything below; the entries for ten and
    // twenty stay empty and are not read.
    static constexpr Tens kTens{"",          "",        "",        "treinta", "cuarenta",
                                "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
    if (n < 30) return std::string(kSmall[n]);
    std::string out(kTens[n / 10]);
    // The ones come from the start of kSmall: 47 gives "cuarenta", " y " and kSmall[7], "siete".
    if (n % 10) out += " y " + std::string(kSmall[n % 10]);
    return out;
}

// Counts in twenties from sixty on, so what follows the tens word can run up to 19 and kOnes is
// used for its whole length: 77 is "soixante" with 17, "soixante-dix-sept".
std::string french(int n) {
    static constexpr Words20 kOnes{"",       "un",    "deux",     "trois",    "quatre",
                                   "cinq",   "six",   "sept",     "huit",     "neuf",
                                   "dix",    "onze",  "douze",    "treize",   "quatorze",
                                   "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
    // Seventy repeats the word for sixty and ninety the word for eighty; the missing ten is added
    // to the rest below.
    static constexpr Tens kTens{
        "",          "",         "vingt",    "trente",       "quarante",
        "cinquante", "soixante", "soixante", "quatre-vingt", "quatre-vingt"};
    if (n < 20) return std::string(kOnes[n]);
    const int tens = n / 10;
    // Seventy and ninety count on from sixty and eighty: soixante-douze, quatre-vingt-dix-neuf.
    const int rest = (tens == 7 || tens == 9) ? n % 10 + 10 : n % 10;
    std::string out(kTens[tens]);
    // Only 80 takes the plural "s"; 81 to 99 go on from the bare "quatre-vingt". Seventy and
    // ninety never stop here, as their rest is at least 10.
    if (rest == 0) return tens == 8 ? out + "s" : out;  // quatre-vingts
    // "et" joins one (and eleven) below eighty: vingt et un, soixante et onze, quatre-vingt-un.
    if ((rest == 1 || rest == 11) && tens < 8) return out + " et " + std::string(kOnes[rest]);
    // Also takes 81 and 91, which have no "et": 91 has tens 9 and rest 11, "quatre-vingt-onze".
    return out + "-" + std::string(kOnes[rest]);
}

std::string german(int n) {
    static constexpr Words20 kOnes{"",         "eins",     "zwei",     "drei",     "vier",
                                   "fünf",     "sechs",    "sieben",   "acht",     "neun",
                                   "zehn",     "elf",      "zwölf",    "dreizehn", "vierzehn",
                                   "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
    static constexpr Tens kTens{"",        "",        "zwanzig", "dreißig", "vierzig",
                                "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};
    if (n < 20) return std::string(kOnes[n]);
    // Round tens must leave here, or 40 would go on with an empty ones word and become
    // "undvierzig".
    if (n % 10 == 0) return std::string(kTens[n / 10]);
    // The ones come first, in one word: einundzwanzig, siebenundvierzig.
    const std::string_view one = n % 10 == 1 ? "ein" : kOnes[n % 10];
    return std::string(one) + "und" + std::string(kTens[n / 10]);
}

std::string portuguese(int n) {
    static constexpr Words20 kOnes{"",       "um",        "dois",      "três",    "quatro",
                                   "cinco",  "seis",      "sete",      "oito",    "nove",
                                   "dez",    "onze",      "doze",      "treze",   "catorze",
                                   "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
    static constexpr Tens kTens{"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
    if (n < 20) return std::string(kOnes[n]);
    std::string out(kTens[n / 10]);
    // "e" joins tens and ones: 47 is "quarenta e sete", and 40 stays "quarenta".
    if (n % 10) out += " e " + std::string(kOnes[n % 10]);
    return out;
}

// Tens and ones stand side by side with just a space: 47 is "сорок семь". Whole words are joined
// and never cut, so the multi-byte letters stay intact.
std::string russian(int n) {
    static constexpr Words20 kOnes{
        "",           "один",        "два",        "три",          "четыре",
        "пять",       "шесть",       "семь",       "восемь",       "девять",
        "десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
        "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
    static constexpr Tens kTens{"",          "",           "двадцать",  "тридцать",    "сорок",
                                "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
    if (n < 20) return std::string(kOnes[n]);
    std::string out(kTens[n / 10]);
    if (n % 10) out += " " + std::string(kOnes[n % 10]);
    return out;
}

}  // namespace

std::string numberWords(Language language, int n) {
    // Keeps the table lookups in bounds: 100 would read kTens[10], one past the end, and a
    // negative number would index before the start. Zero is refused too, since its entry is empty.
    if (n < kLowestNumberWord || n > kHighestNumberWord) return {};
    switch (language) {
        case Language::English:
            return english(n);
        case Language::Spanish:
            return spanish(n);
        case Language::French:
            return french(n);
        case Language::German:
            return german(n);
        case Language::BrazilianPortuguese:
            return portuguese(n);
        case Language::Russian:
            return russian(n);
    }
    // Reached only by a value that is none of the enumerators. With no default case in the switch,
    // a compiler can warn when a new language lacks its speller.
    return english(n);
}

std::string gateQuestion(Language language, int n) {
    // The number goes in as text, so this is not the withNumber of Nodes.h, which takes an int.
    // Outside 1 to 99 the text put in is empty.
    return withNumber(word(language, "gate.question"), numberWords(language, n));
}

}  // namespace game
