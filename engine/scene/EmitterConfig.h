#pragma once
// A particle emitter as its file defines it, and how far a file may go.

#include <cstddef>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// What a particle file may ask for. The game's own effects need a small part of each (at most 56
// particles of up to 38 points living up to 1.7 s, 75 emitted a second), so a file past them is
// damaged or hostile: its values are held at these with a log line naming the file and the key.
// Room is left for bigger and brighter effects than today's.
struct ParticleLimits {
    static constexpr int kMaxParticles = 1000;
    // Points; sizes and their variances each, and what an emitted particle is given.
    static constexpr float kMaxSize = 256;
    // Seconds; the lifespan and its variance each, and what an emitted particle is given.
    static constexpr float kMaxLifespan = 10;
    // Particles a second (maxParticles over particleLifespan).
    static constexpr double kMaxEmissionRate = 2000;
    // Every effect of one engine together, however many a screen piles up (a firework at every
    // finished spot, each endless if its file says so): the particles alive, and the window
    // areas their squares cover at their largest. What a frame draws of particles stays within
    // about twice the busiest frame the game's own effects make (bench/particles.cpp).
    static constexpr size_t kMaxLiveParticles = 2000;
    static constexpr double kMaxLiveCover = 1.0;
};

struct EmitterConfig {
    double duration = -1;
    int maxParticles = 100;
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    Vec2 sourcePositionVariance;
    float startSize = 10, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: same as start
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    float startColor[4] = {1, 1, 1, 1}, startColorVariance[4] = {0, 0, 0, 0};
    float finishColor[4] = {1, 1, 1, 0}, finishColorVariance[4] = {0, 0, 0, 0};
    bool additive = false;  // blendFuncDestination 1
    // 0 free: particles stay where they were emitted when the emitter moves; 1 relative and
    // 2 grouped: they move with the emitter.
    int positionType = 0;
    std::string textureFile;
    // Particles emitted a second: maxParticles over the lifespan, within the limit (0: none).
    double emissionRate = 0;
};

}  // namespace engine
