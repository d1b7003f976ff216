#pragma once
// Particle effects from ".plist" emitter definitions (gravity emitters), simulated on the frame
// clock. A duration of -1 emits forever.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Engine;
class Texture;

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

struct Particle {
    Vec2 pos;    // free: world space; otherwise the emitter's space
    Vec2 start;  // where it was emitted (radial and tangential acceleration are about it)
    Vec2 velocity;
    Vec2 gravity;  // in the particle's space (free particles: the emitter's scale applied)
    float radialAccel = 0, tangentialAccel = 0;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float color[4] = {1, 1, 1, 1}, deltaColor[4] = {0, 0, 0, 0};
    float life = 0;  // seconds left
    // The share of its engine's particle cover it holds (ParticleLimits::kMaxLiveCover), in
    // 65536ths of the window's area.
    uint32_t cover = 0;
};

class ParticleSystem : public Node {
  public:
    // Null, with a log line, when the file is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile) {
        return make<ParticleSystem>(plistFile);
    }
    bool init(const std::string& plistFile);
    const char* typeName() const override { return "ParticleSystem"; }
    ~ParticleSystem() override;

    // Parses a plist text; nullopt-like false with *error set when malformed. Values past
    // ParticleLimits are held at them, each with a log line naming `file` and the key.
    static bool parse(std::string_view plistText, EmitterConfig& out, std::string* error,
                      const std::string& file = {});
    // The most bytes a particle file may have (the game's are under 3 KB): a larger one is
    // refused unread.
    static constexpr size_t kMaxFileBytes = 1 << 20;
    // Endless (-1) or seconds of emission, e.g. to make a burst endless.
    void setDuration(double seconds) { config_.duration = seconds; }
    const std::vector<Particle>& particles() const { return particles_; }

    const EmitterConfig& config() const { return config_; }
    size_t particleCount() const;
    bool isActive() const;  // still emitting
    void stopSystem();
    void resetSystem();
    const std::string& file() const { return file_; }
    void onEnter() override;
    void dump(Json& out) const override;

  protected:
    void draw(DrawList& list, const Affine& nodeToWorld) override;

  private:
    void simulate(double dt);
    void emit();
    float randomMinus1To1();
    // Gives back particle i's share of the engine's budget and removes it.
    void release(size_t i);
    void releaseAll();
    EmitterConfig config_;
    std::string file_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    double elapsed_ = 0;
    double emitCarry_ = 0;
    bool active_ = true;
    const Engine* budgetOf_ = nullptr;  // whose budget the particles count against
    bool overBudgetLogged_ = false;
};

}  // namespace engine
