#pragma once
// Particle effects from ".plist" emitter definitions (gravity emitters), simulated on the frame
// clock. A duration of -1 emits forever.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Texture;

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
};

class ParticleSystem : public Node {
  public:
    // Null, with a log line, when the file is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile) {
        return make<ParticleSystem>(plistFile);
    }
    bool init(const std::string& plistFile);
    const char* typeName() const override { return "ParticleSystem"; }

    // Parses a plist text; nullopt-like false with *error set when malformed.
    static bool parse(std::string_view plistText, EmitterConfig& out, std::string* error);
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
    EmitterConfig config_;
    std::string file_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    double elapsed_ = 0;
    double emitCarry_ = 0;
    bool active_ = true;
};

}  // namespace engine
