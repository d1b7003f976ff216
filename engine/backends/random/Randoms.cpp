/*
 * Draws 32 random bits from the operating system, by whichever call the platform's C library
 * offers, chosen at compile time.
 */
#include "engine/backends/random/Randoms.h"

#include <stdlib.h>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 36))
#define KD_HAVE_ARC4RANDOM 1
#elif defined(__APPLE__) || defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__ANDROID__)
#define KD_HAVE_ARC4RANDOM 1
#elif defined(__EMSCRIPTEN__)
#include <unistd.h>  // getentropy: the browser's crypto.getRandomValues
#else
#include <sys/random.h>
#endif

namespace engine {

uint32_t SystemRandom::next() {
#ifdef KD_HAVE_ARC4RANDOM
    return arc4random();
#elif defined(__EMSCRIPTEN__)
    uint32_t value = 0;
    while (getentropy(&value, sizeof value) != 0) {
    }
    return value;
#else
    uint32_t value = 0;
    // An interrupted call returns -1, so it is repeated until all four bytes are filled; otherwise
    // the initial 0 could pass for a random number.
    while (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    }
    return value;
#endif
}

}  // namespace engine
