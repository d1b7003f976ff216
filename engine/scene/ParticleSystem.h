#pragma once
// Particle effects from ".plist" emitter definitions (gravity emitters), simulated on the frame
// clock. A duration of -1 emits forever.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/EmitterConfig.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;
class XmlReader;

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
    // Null, with a log line, when the file (in the context's assets folder, unless the path is
    // absolute) is missing or malformed. The effect draws from the context's particle random
    // source and counts against its budget.
    static ParticleSystem* create(Context& context, const std::string& plistFile) {
        return make<ParticleSystem>(context, plistFile);
    }
    bool init(Context& context, const std::string& plistFile);
    const char* typeName() const override { return "ParticleSystem"; }
    ~ParticleSystem() override;

    // Parses a plist text with the reader (null: none, which fails); false with *error set
    // when malformed. Values past ParticleLimits are held at them, each with a log line naming
    // `file` and the key.
    static bool parse(const XmlReader* reader, std::string_view plistText, EmitterConfig& out,
                      std::string* error, const std::string& file = {});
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
    const Context* budgetOf_ = nullptr;  // whose budget the particles count against
    bool overBudgetLogged_ = false;
};

}  // namespace engine
