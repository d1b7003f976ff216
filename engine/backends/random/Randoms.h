#pragma once
// The two random sources: the system's (desktop and devices) and a seeded one (the headless
// player's `seed N`, tests) that repeats the same numbers for the same seed on every machine.

#include <random>

#include "engine/services/Random.h"

namespace engine {

// arc4random where the C library has it, else getrandom().
class SystemRandom final : public Random {
  public:
    uint32_t next() override;
};

// The 32-bit Mersenne Twister, whose output the C++ standard fixes exactly.
class SeededRandom final : public Random {
  public:
    explicit SeededRandom(uint32_t seed) : engine_(seed) {}
    uint32_t next() override { return static_cast<uint32_t>(engine_()); }
    void reseed(uint32_t seed) { engine_.seed(seed); }

  private:
    std::mt19937 engine_;
};

}  // namespace engine
