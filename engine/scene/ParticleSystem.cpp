/*
 * Reads an emitter description from a plist and runs it as a cloud of textured quads. init
 * resolves the path, gets the parsed config through the shared definitions cache, copies it and
 * loads the texture. Once the node enters the running scene, a per-frame timer calls simulate,
 * which ages and moves the live particles and then emits new ones while the system is active. draw
 * turns the surviving particles into quads. Particles with positionType 0 hold world coordinates
 * and the others hold coordinates in the emitter's space, so emit and draw must agree on that
 * choice.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <span>
#include <sstream>

#include "engine/base/DrawList.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/ParticleDefinitions.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

constexpr int kMaxParticlesCap = 10000;
const char* const kStepKey = "ParticleSystem::step";

// Leaves out untouched when the file cannot be opened. An empty file counts as read and gives an
// empty string, which is left to parse.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return static_cast<bool>(in) || in.eof();
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A file's number as a float field: a double past the float range cannot be converted (that is
// undefined), so it is held at the largest float, with a log line.
float floatOf(const std::string& key, double num) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (num > kMax || num < -kMax) {
        const double held = num > 0 ? kMax : -kMax;
        log("particles: %s %g is out of range; %g used", key.c_str(), num, held);
        return static_cast<float>(held);
    }
    return static_cast<float>(num);
}

// A file's number as an int field, truncated as plists write integers, and held within [lo, hi]
// with a log line: a double outside int's range cannot be converted (that is undefined), and
// a count must neither be negative nor make a huge allocation.
int intOf(const std::string& key, double num, int lo, int hi) {
    // The upper test uses hi + 1.0 because the fraction is cut off afterwards: with hi 10000,
    // 10000.9 passes and becomes 10000, while 10001 is held. Adding a double also keeps hi + 1
    // from overflowing when hi is the largest int.
    if (num < lo || num >= hi + 1.0) {
        const int held = num < lo ? lo : hi;
        log("particles: %s %g is out of range %d..%d; %d used", key.c_str(), num, lo, hi, held);
        return held;
    }
    return static_cast<int>(num);
}

// Sets one emitter field from a plist key; unknown keys are ignored (plists carry many).
void applyKey(EmitterConfig& c, const std::string& key, double num, const std::string& text) {
    static const char* const channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string ch = channels[i];
        if (key == "startColor" + ch) c.startColor[i] = floatOf(key, num);
        if (key == "startColorVariance" + ch) c.startColorVariance[i] = floatOf(key, num);
        if (key == "finishColor" + ch) c.finishColor[i] = floatOf(key, num);
        if (key == "finishColorVariance" + ch) c.finishColorVariance[i] = floatOf(key, num);
    }
    // Pairs a plist key with the member it fills, so a plain float field needs one table row and
    // no code of its own.
    struct FloatKey {
        const char* name;
        float EmitterConfig::*field;
    };
    static const FloatKey floats[] = {
        {"particleLifespan", &EmitterConfig::lifespan},
        {"particleLifespanVariance", &EmitterConfig::lifespanVariance},
        {"angle", &EmitterConfig::angle},
        {"angleVariance", &EmitterConfig::angleVariance},
        {"speed", &EmitterConfig::speed},
        {"speedVariance", &EmitterConfig::speedVariance},
        {"startParticleSize", &EmitterConfig::startSize},
        {"startParticleSizeVariance", &EmitterConfig::startSizeVariance},
        {"finishParticleSize", &EmitterConfig::finishSize},
        {"finishParticleSizeVariance", &EmitterConfig::finishSizeVariance},
        {"rotationStart", &EmitterConfig::rotationStart},
        {"rotationStartVariance", &EmitterConfig::rotationStartVariance},
        {"rotationEnd", &EmitterConfig::rotationEnd},
        {"rotationEndVariance", &EmitterConfig::rotationEndVariance},
        {"radialAcceleration", &EmitterConfig::radialAcceleration},
        {"radialAccelVariance", &EmitterConfig::radialAccelVariance},
        {"tangentialAcceleration", &EmitterConfig::tangentialAcceleration},
        {"tangentialAccelVariance", &EmitterConfig::tangentialAccelVariance},
    };
    for (const FloatKey& f : floats) {
        if (key == f.name) {
            c.*f.field = floatOf(key, num);
            return;
        }
    }
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    // The duration stays a double and is not limited here; a negative value makes simulate emit
    // without a time limit.
    if (key == "duration")
        c.duration = num;
    else if (key == "maxParticles")
        c.maxParticles = intOf(key, num, 0, kMaxParticlesCap);
    else if (key == "gravityx")
        c.gravity.x = floatOf(key, num);
    else if (key == "gravityy")
        c.gravity.y = floatOf(key, num);
    else if (key == "sourcePositionVariancex")
        c.sourcePositionVariance.x = floatOf(key, num);
    else if (key == "sourcePositionVariancey")
        c.sourcePositionVariance.y = floatOf(key, num);
    else if (key == "blendFuncDestination")
        c.additive = intOf(key, num, kIntMin, kIntMax) == 1;
    else if (key == "positionType")
        c.positionType = intOf(key, num, kIntMin, kIntMax);
    else if (key == "textureFileName")
        c.textureFile = text;
}

}  // namespace

// Fills a local config and copies it to out only at the end, so a failed parse leaves the caller's
// config as it was. error may be null.
bool ParticleSystem::parse(std::string_view text, EmitterConfig& out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const XmlReader* reader = xmlReader();
    if (!reader) return fail("no XML reader");
    XmlError xmlError;
    const std::optional<XmlDocument> doc = reader->read(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &xmlError);
    if (!doc) return fail("malformed XML: " + xmlError.description);
    const XmlNode dict = doc->root().child("plist").child("dict");
    if (!dict) return fail("no <plist><dict>");
    EmitterConfig c;
    double emitterType = 0;
    // A plist dict is a flat run of key and value elements. The value is the sibling right after
    // its key, and the step to the next "key" sibling passes over it. A last key without a value
    // ends the loop.
    for (XmlNode key = dict.child("key"); key; key = key.nextSibling("key")) {
        const XmlNode value = key.nextSibling();
        if (!value) break;
        const std::string name(key.text());
        const std::string kind(value.name());
        const std::string str(value.text());
        double num = 0;
        if (kind == "real" || kind == "integer") {
            char* end = nullptr;
            num = std::strtod(str.c_str(), &end);
            // strtod leaves end at the start when it finds no number. Infinity, NaN and
            // overflowing text such as 1e999 are refused too; a NaN would slip through the range
            // comparisons in floatOf and intOf and reach the conversion.
            if (end == str.c_str() || !std::isfinite(num))
                return fail("key " + name + ": not a number: '" + str + "'");
        } else if (kind == "true") {
            num = 1;
        } else if (kind == "false") {
            num = 0;
        } else if (kind != "string") {
            continue;  // data, arrays: nothing we read
        }
        if (name == "emitterType") emitterType = num;
        applyKey(c, name, num, str);
    }
    // Only gravity emitters are simulated; the type is a label, never converted.
    if (emitterType != 0) log("particles: emitter type %g is simulated as gravity", emitterType);
    if (c.textureFile.empty()) return fail("no textureFileName");
    out = c;
    return true;
}

// Returning false makes the factory release the object and yield null, so an emitter made that way
// has both a config and a texture.
bool ParticleSystem::init(const std::string& plistFile) {
    setAnchor({0.5f, 0.5f});
    file_ = plistFile;
    Engine* engine = Engine::current();
    if (!engine) {
        log("particles '%s': no engine", plistFile.c_str());
        return false;
    }
    // A name with a leading slash is used as it is. Any other is appended to the assets path with
    // no separator added between them.
    const std::string path = (!plistFile.empty() && plistFile.front() == '/')
                                 ? plistFile
                                 : engine->paths().assets + plistFile;
    // Read and parsed once per file: every burst of fireworks shares the definition.
    const auto definition = ParticleDefinitions::shared().get(path, [&](EmitterConfig& config) {
        // Runs only when the cache has no current entry, and inside its lock. Each failure logs
        // its own cause, which is why the caller returns without another line.
        std::string text;
        if (!readFile(path, text)) {
            log("particles '%s': cannot read %s", plistFile.c_str(), path.c_str());
            return false;
        }
        std::string error;
        if (!parse(text, config, &error)) {
            log("particles '%s': %s", plistFile.c_str(), error.c_str());
            return false;
        }
        return true;
    });
    if (!definition) return false;
    config_ = *definition;
    // Without a texture service texture_ stays empty, and the emitter is refused just as for a
    // missing image.
    if (engine->services().textures) texture_ = engine->textures().load(config_.textureFile);
    if (!texture_) {
        log("particles '%s': texture '%s' missing", plistFile.c_str(), config_.textureFile.c_str());
        return false;
    }
    // simulate stops emitting at maxParticles, so the vector never outgrows this reserve and does
    // not reallocate during play.
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    return true;
}

// The timer belongs to this node, so capturing this is sound. If the key is still scheduled when
// the node enters again, the call changes nothing and no second step per frame is added.
void ParticleSystem::onEnter() {
    Node::onEnter();
    // Stepped by a per-frame timer, so it stops with the node like everything else.
    scheduleEvery(kStepKey, 0, [this] {
        Engine* e = Engine::current();
        // The step is the engine's nominal frame interval, not measured time, so the motion
        // advances equally at each call.
        simulate(e ? e->animationInterval() : 1.0 / 60.0);
    });
}

size_t ParticleSystem::particleCount() const {
    return particles_.size();
}
bool ParticleSystem::isActive() const {
    return active_;
}

// Ends emission only: live particles go on moving until their life runs out, because simulate
// tests active_ after updating them.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCarry_ = 0;
}

// Drops the live particles at once and starts the duration again from zero, also after stopSystem.
void ParticleSystem::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCarry_ = 0;
    active_ = true;
}

// Dividing by 2 to the 32nd maps a raw 0 to -1 and 2147483648 to 0. Without an engine or generator
// the result is 0, so each variance drops out and fields take their base values.
float ParticleSystem::randomMinus1To1() {
    Engine* e = Engine::current();
    Random* random = e ? e->particleRandom() : nullptr;
    if (!random) return 0;
    return static_cast<float>(random->next() / 4294967296.0 * 2.0 - 1.0);
}

// Each variance draws the next number from the engine's generator, so reordering, adding or
// removing a draw changes the particles that a given random sequence produces.
void ParticleSystem::emit() {
    const EmitterConfig& c = config_;
    Particle p;
    p.life = std::max(0.0f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    // A particle with no life is dropped before its life is used as a divisor below. With lifespan
    // 1 and variance 1, a draw of -1 gives 0 and nothing is added.
    if (p.life <= 0) return;
    Vec2 local{c.sourcePositionVariance.x * randomMinus1To1(),
               c.sourcePositionVariance.y * randomMinus1To1()};
    // Free particles live in world space: the emitter's scale, which the spread gets through
    // toWorld, applies to their speed, gravity and accelerations too, so a scaled effect keeps
    // its shape. The others live in the emitter's space and are scaled as they are drawn.
    const bool free = c.positionType == 0;
    float scale = 1;
    if (free) {
        const Affine m = nodeToWorld();
        // The square root of the absolute determinant is the geometric mean of the two axis
        // scales: 2 by 8 gives 4, and a mirrored axis still gives a positive scale.
        scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    }
    p.pos = free ? toWorld(local) : local;
    // The birth point is remembered because radial and tangential accelerations are measured from
    // it, not from the emitter's later position.
    p.start = p.pos;
    const double angle = (c.angle + c.angleVariance * randomMinus1To1()) * M_PI / 180.0;
    const float speed = (c.speed + c.speedVariance * randomMinus1To1()) * scale;
    p.velocity = {static_cast<float>(std::cos(angle) * speed),
                  static_cast<float>(std::sin(angle) * speed)};
    p.gravity = c.gravity * scale;
    p.radialAccel = (c.radialAcceleration + c.radialAccelVariance * randomMinus1To1()) * scale;
    p.tangentialAccel =
        (c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1()) * scale;
    const float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
    float endSize = startSize;
    if (c.finishSize >= 0)
        endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
    p.size = startSize;
    // Changes are stored per second of life: from size 20 to 5 over 3 seconds is -5. A negative
    // finishSize leaves endSize equal to startSize, so the size stays constant.
    p.deltaSize = (endSize - startSize) / p.life;
    const float rotStart = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float rotEnd = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.rotation = rotStart;
    p.deltaRotation = (rotEnd - rotStart) / p.life;
    for (int i = 0; i < 4; ++i) {
        // Both ends are clamped before the slope is taken, so the fade spans the whole life
        // instead of reaching its limit early.
        const float s = clamp01(c.startColor[i] + c.startColorVariance[i] * randomMinus1To1());
        const float e = clamp01(c.finishColor[i] + c.finishColorVariance[i] * randomMinus1To1());
        p.color[i] = s;
        p.deltaColor[i] = (e - s) / p.life;
    }
    particles_.push_back(p);
}

// Live particles are updated before new ones are emitted, so a newborn is first drawn at its birth
// point and first moves in the next step.
void ParticleSystem::simulate(double dt) {
    const float fdt = static_cast<float>(dt);
    const EmitterConfig& c = config_;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= fdt;
        if (p.life <= 0) {
            // The last particle fills the gap, and i is not advanced so that it gets its own
            // update. Removal is cheap this way but changes the drawing order among particles.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        Vec2 radial;
        const Vec2 off = p.pos - p.start;
        // A particle still at its birth point has no outward direction; the length test avoids
        // dividing by zero.
        if (const float len = off.length(); len > 0) radial = off * (1.0f / len);
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = p.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
        // Velocity is updated first and the position uses the new value: from rest, an
        // acceleration of 100 with a step of 0.1 gives speed 10 and a move of 1 in the same step.
        p.velocity = p.velocity + accel * fdt;
        p.pos = p.pos + p.velocity * fdt;
        p.size = std::max(0.0f, p.size + p.deltaSize * fdt);
        p.rotation += p.deltaRotation * fdt;
        for (int k = 0; k < 4; ++k)
            p.color[k] = clamp01(p.color[k] + p.deltaColor[k] * fdt);
        ++i;
    }
    if (!active_) return;
    elapsed_ += dt;
    if (c.lifespan > 0 && c.maxParticles > 0) {
        // At this rate a full set is emitted in one average life: 100 particles with lifespan 2
        // make 50 per second. At 60 steps per second that is about 0.83 each, so the fraction is
        // carried over until it reaches 1.
        const double rate = c.maxParticles / static_cast<double>(c.lifespan);
        emitCarry_ += rate * dt;
        // One unit is spent even when emit adds nothing, so the loop ends also if every new
        // particle has no life.
        while (emitCarry_ >= 1.0 && particles_.size() < static_cast<size_t>(c.maxParticles)) {
            emit();
            emitCarry_ -= 1.0;
        }
        if (particles_.size() >= static_cast<size_t>(c.maxParticles))
            emitCarry_ = std::min(emitCarry_, 1.0);  // no burst once room frees up
    }
    // The small slack absorbs rounding in the summed steps. The test comes after emission, so a
    // duration of 0 still gets one step's share before the system stops.
    if (c.duration >= 0 && elapsed_ + 1e-9 >= c.duration) stopSystem();
}

void ParticleSystem::draw(DrawList& list, const Affine& m) {
    if (!texture_ || particles_.empty()) return;
    // Free particles are in world space already; their size follows the emitter's scale.
    const bool free = config_.positionType == 0;
    const float worldScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    const Blend blend = config_.additive ? Blend::Additive : Blend::Alpha;
    const float nodeAlpha = opacity() / 255.0f;
    for (const Particle& p : particles_) {
        const float half = p.size * 0.5f * (free ? worldScale : 1.0f);
        if (half <= 0) continue;
        const double r = -p.rotation * M_PI / 180.0;  // clockwise
        const float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
        Vec2 corner[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        // Corners are turned around the particle's centre before its position is added; the other
        // order would swing the particle around the origin. Only particles in emitter space then
        // pass through the node's transform.
        for (Vec2& v : corner) {
            v = Vec2{v.x * cs - v.y * sn, v.x * sn + v.y * cs} + p.pos;
            if (!free) v = m.apply(v);
        }
        // The simulation keeps channels within 0..1, so the rounded products fit a byte: 0.5
        // becomes 128.
        const uint8_t cr = static_cast<uint8_t>(std::lround(p.color[0] * 255));
        const uint8_t cg = static_cast<uint8_t>(std::lround(p.color[1] * 255));
        const uint8_t cb = static_cast<uint8_t>(std::lround(p.color[2] * 255));
        const uint8_t ca = static_cast<uint8_t>(std::lround(p.color[3] * nodeAlpha * 255));
        // The corners with the lower y take texture coordinate 1 and those with the higher y take
        // 0, so the image's v axis runs against the quad's y axis.
        const Vertex q[4] = {{corner[0].x, corner[0].y, 0, 1, cr, cg, cb, ca},
                             {corner[1].x, corner[1].y, 1, 1, cr, cg, cb, ca},
                             {corner[2].x, corner[2].y, 1, 0, cr, cg, cb, ca},
                             {corner[3].x, corner[3].y, 0, 0, cr, cg, cb, ca}};
        list.addQuad(texture_.get(), blend, q);
    }
    // The quads carry only the plain texture pointer; the owning reference is handed to the list
    // once for the whole batch.
    list.hold(texture_);
}

// The base call comes first because it writes the object this key is added to. The file name is
// the one given to init, not the resolved path.
void ParticleSystem::dump(Json& out) const {
    Node::dump(out);
    out["file"] = file_;
}

}  // namespace engine
