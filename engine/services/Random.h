#pragma once
// The uniform random source: the system's by default, seedable for repeatable runs.

#include <cstdint>

namespace engine {

class Random {
  public:
    virtual ~Random() = default;
    virtual uint32_t next() = 0;
};

}  // namespace engine
