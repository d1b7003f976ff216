#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <unordered_map>

#include "engine/base/DrawList.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleDefinitions.h"
#include "engine/services/Context.h"
#include "engine/services/TextureCache.h"

namespace engine {
namespace {

const char* const kStepKey = "ParticleSystem::step";
// The game's files hold under 200 nodes, three deep.
const XmlLimits kXmlLimits{ParticleSystem::kMaxFileBytes, 10000, 64};
// Cover is counted in 65536ths of the window's area; one particle holds at most 4 windows.
constexpr double kCoverUnit = 65536;
constexpr double kMaxCoverOfOne = 4;

// "particles 'FILE'", or "particles" for text of no file.
std::string where(const std::string& file) {
    return file.empty() ? std::string("particles") : "particles '" + file + "'";
}

// The file's bytes, refused unread when it is no regular file (a pipe would block, a device
// never end) or is over the limit; *why says what went wrong.
bool readFile(const std::string& path, std::string& out, std::string* why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        *why = "cannot read " + path +
               (ec || !std::filesystem::exists(path, ec) ? std::string()
                                                         : std::string(": not a regular file"));
        return false;
    }
    const auto tooLarge = [&](std::uintmax_t bytes) {
        *why = path + " is " + std::to_string(bytes) + " bytes, over the limit of " +
               std::to_string(ParticleSystem::kMaxFileBytes) + "; not read";
        return false;
    };
    const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (!ec && bytes > ParticleSystem::kMaxFileBytes) return tooLarge(bytes);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot read " + path;
        return false;
    }
    // In pieces up to the limit: a file that grew since its size was asked stops there too.
    out.clear();
    char piece[16384];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        out.append(piece, static_cast<size_t>(in.gcount()));
        if (out.size() > ParticleSystem::kMaxFileBytes) return tooLarge(out.size());
    }
    if (in.bad()) {
        *why = "cannot read " + path;
        return false;
    }
    return true;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// A file's number as a float field: a double past the float range cannot be converted (that is
// undefined), so it is held at the largest float, with a log line.
float floatOf(const std::string& file, const std::string& key, double num) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (num > kMax || num < -kMax) {
        const double held = num > 0 ? kMax : -kMax;
        log("%s: %s %g is out of range; %g used", where(file).c_str(), key.c_str(), num, held);
        return static_cast<float>(held);
    }
    return static_cast<float>(num);
}

// A file's number for a field that sets a frame's cost, held within -limit..limit with a log
// line.
float limitedOf(const std::string& file, const std::string& key, double num, float limit) {
    if (num < -limit || num > limit) {
        const float held = num > 0 ? limit : -limit;
        log("%s: %s %g is out of range %g..%g; %g used", where(file).c_str(), key.c_str(), num,
            -limit, limit, held);
        return held;
    }
    return static_cast<float>(num);
}

// A file's number as an int field, truncated as plists write integers, and held within [lo, hi]
// with a log line: a double outside int's range cannot be converted (that is undefined), and
// a count must neither be negative nor make a huge allocation.
int intOf(const std::string& file, const std::string& key, double num, int lo, int hi) {
    if (num < lo || num >= hi + 1.0) {
        const int held = num < lo ? lo : hi;
        log("%s: %s %g is out of range %d..%d; %d used", where(file).c_str(), key.c_str(), num, lo,
            hi, held);
        return held;
    }
    return static_cast<int>(num);
}

// Sets one emitter field from a plist key; unknown keys are ignored (plists carry many).
void applyKey(EmitterConfig& c, const std::string& file, const std::string& key, double num,
              const std::string& text) {
    static const char* const channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string ch = channels[i];
        if (key == "startColor" + ch) c.startColor[i] = floatOf(file, key, num);
        if (key == "startColorVariance" + ch) c.startColorVariance[i] = floatOf(file, key, num);
        if (key == "finishColor" + ch) c.finishColor[i] = floatOf(file, key, num);
        if (key == "finishColorVariance" + ch) c.finishColorVariance[i] = floatOf(file, key, num);
    }
    struct FloatKey {
        const char* name;
        float EmitterConfig::*field;
        float limit;  // 0: any float
    };
    constexpr float kLife = ParticleLimits::kMaxLifespan;
    constexpr float kSize = ParticleLimits::kMaxSize;
    static const FloatKey floats[] = {
        {"particleLifespan", &EmitterConfig::lifespan, kLife},
        {"particleLifespanVariance", &EmitterConfig::lifespanVariance, kLife},
        {"angle", &EmitterConfig::angle, 0},
        {"angleVariance", &EmitterConfig::angleVariance, 0},
        {"speed", &EmitterConfig::speed, 0},
        {"speedVariance", &EmitterConfig::speedVariance, 0},
        {"startParticleSize", &EmitterConfig::startSize, kSize},
        {"startParticleSizeVariance", &EmitterConfig::startSizeVariance, kSize},
        {"finishParticleSize", &EmitterConfig::finishSize, kSize},
        {"finishParticleSizeVariance", &EmitterConfig::finishSizeVariance, kSize},
        {"rotationStart", &EmitterConfig::rotationStart, 0},
        {"rotationStartVariance", &EmitterConfig::rotationStartVariance, 0},
        {"rotationEnd", &EmitterConfig::rotationEnd, 0},
        {"rotationEndVariance", &EmitterConfig::rotationEndVariance, 0},
        {"radialAcceleration", &EmitterConfig::radialAcceleration, 0},
        {"radialAccelVariance", &EmitterConfig::radialAccelVariance, 0},
        {"tangentialAcceleration", &EmitterConfig::tangentialAcceleration, 0},
        {"tangentialAccelVariance", &EmitterConfig::tangentialAccelVariance, 0},
    };
    for (const FloatKey& f : floats) {
        if (key == f.name) {
            c.*f.field = f.limit > 0 ? limitedOf(file, key, num, f.limit) : floatOf(file, key, num);
            return;
        }
    }
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr int kIntMax = std::numeric_limits<int>::max();
    if (key == "duration")
        c.duration = num;
    else if (key == "maxParticles")
        c.maxParticles = intOf(file, key, num, 0, ParticleLimits::kMaxParticles);
    else if (key == "gravityx")
        c.gravity.x = floatOf(file, key, num);
    else if (key == "gravityy")
        c.gravity.y = floatOf(file, key, num);
    else if (key == "sourcePositionVariancex")
        c.sourcePositionVariance.x = floatOf(file, key, num);
    else if (key == "sourcePositionVariancey")
        c.sourcePositionVariance.y = floatOf(file, key, num);
    else if (key == "blendFuncDestination")
        c.additive = intOf(file, key, num, kIntMin, kIntMax) == 1;
    else if (key == "positionType")
        c.positionType = intOf(file, key, num, kIntMin, kIntMax);
    else if (key == "textureFileName")
        c.textureFile = text;
}

// Particles emitted a second, held at the limit with a log line naming the two keys it comes
// from.
double emissionRateOf(const EmitterConfig& c, const std::string& file) {
    if (c.lifespan <= 0 || c.maxParticles <= 0) return 0;
    const double rate = c.maxParticles / static_cast<double>(c.lifespan);
    if (rate <= ParticleLimits::kMaxEmissionRate) return rate;
    log("%s: maxParticles %d over particleLifespan %g emits %g a second, over the limit of %g; "
        "%g a second used",
        where(file).c_str(), c.maxParticles, c.lifespan, rate, ParticleLimits::kMaxEmissionRate,
        ParticleLimits::kMaxEmissionRate);
    return ParticleLimits::kMaxEmissionRate;
}

// What the effects of one engine hold together (ParticleLimits::kMaxLiveParticles and
// kMaxLiveCover). Engines on other threads (tests) have budgets of their own; an engine's entry
// goes when its last particle does.
struct LiveParticles {
    size_t count = 0;
    uint64_t cover = 0;  // 65536ths of the window's area
};

std::mutex& budgetMutex() {
    static std::mutex* m = new std::mutex();  // never destroyed: nodes may outlive statics
    return *m;
}

std::unordered_map<const Context*, LiveParticles>& budgets() {
    static auto* b = new std::unordered_map<const Context*, LiveParticles>();
    return *b;
}

}  // namespace

bool ParticleSystem::parse(const XmlReader* reader, std::string_view text, EmitterConfig& out,
                           std::string* error, const std::string& file) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!reader) return fail("no XML reader");
    XmlError xmlError;
    const std::optional<XmlDocument> doc =
        reader->read(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                     kXmlLimits, &xmlError);
    if (!doc)
        return fail((xmlError.overLimit ? "over the reader's limits: " : "malformed XML: ") +
                    xmlError.description);
    const XmlNode dict = doc->root().child("plist").child("dict");
    if (!dict) return fail("no <plist><dict>");
    EmitterConfig c;
    double emitterType = 0;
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
        applyKey(c, file, name, num, str);
    }
    // Only gravity emitters are simulated; the type is a label, never converted.
    if (emitterType != 0)
        log("%s: emitter type %g is simulated as gravity", where(file).c_str(), emitterType);
    if (c.textureFile.empty()) return fail("no textureFileName");
    c.emissionRate = emissionRateOf(c, file);
    out = c;
    return true;
}

bool ParticleSystem::init(Context& context, const std::string& plistFile) {
    setAnchor({0.5f, 0.5f});
    setContext(context);
    file_ = plistFile;
    const std::string path = (!plistFile.empty() && plistFile.front() == '/')
                                 ? plistFile
                                 : context.paths().assets + plistFile;
    // Read and parsed once per file: every burst of fireworks shares the definition.
    const auto definition = ParticleDefinitions::shared().get(path, [&](EmitterConfig& config) {
        std::string text, why;
        if (!readFile(path, text, &why)) {
            log("particles '%s': %s", plistFile.c_str(), why.c_str());
            return false;
        }
        std::string error;
        if (!parse(context.xmlReader(), text, config, &error, plistFile)) {
            log("particles '%s': %s", plistFile.c_str(), error.c_str());
            return false;
        }
        return true;
    });
    if (!definition) return false;
    config_ = *definition;
    if (TextureCache* textures = context.textures()) texture_ = textures->load(config_.textureFile);
    if (!texture_) {
        log("particles '%s': texture '%s' missing", plistFile.c_str(), config_.textureFile.c_str());
        return false;
    }
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    return true;
}

ParticleSystem::~ParticleSystem() {
    releaseAll();
}

void ParticleSystem::release(size_t i) {
    {
        std::lock_guard lock(budgetMutex());
        auto it = budgets().find(budgetOf_);
        if (it != budgets().end()) {
            it->second.count -= 1;
            it->second.cover -= particles_[i].cover;
            if (it->second.count == 0) budgets().erase(it);
        }
    }
    particles_[i] = particles_.back();
    particles_.pop_back();
}

void ParticleSystem::releaseAll() {
    if (particles_.empty()) return;
    uint64_t cover = 0;
    for (const Particle& p : particles_)
        cover += p.cover;
    std::lock_guard lock(budgetMutex());
    auto it = budgets().find(budgetOf_);
    if (it != budgets().end()) {
        it->second.count -= particles_.size();
        it->second.cover -= cover;
        if (it->second.count == 0) budgets().erase(it);
    }
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Stepped by a per-frame timer, so it stops with the node like everything else.
    scheduleEvery(kStepKey, 0, [this] {
        Context* c = context();
        simulate(c ? c->animationInterval() : 1.0 / 60.0);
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

void ParticleSystem::resetSystem() {
    releaseAll();
    elapsed_ = 0;
    emitCarry_ = 0;
    active_ = true;
}

float ParticleSystem::randomMinus1To1() {
    Context* c = context();
    Random* random = c ? c->particleRandom() : nullptr;
    if (!random) return 0;
    return static_cast<float>(random->next() / 4294967296.0 * 2.0 - 1.0);
}

void ParticleSystem::emit() {
    const EmitterConfig& c = config_;
    Particle p;
    p.life = std::clamp(c.lifespan + c.lifespanVariance * randomMinus1To1(), 0.0f,
                        ParticleLimits::kMaxLifespan);
    if (p.life <= 0) return;
    Vec2 local{c.sourcePositionVariance.x * randomMinus1To1(),
               c.sourcePositionVariance.y * randomMinus1To1()};
    // Free particles live in world space: the emitter's scale, which the spread gets through
    // toWorld, applies to their speed, gravity and accelerations too, so a scaled effect keeps
    // its shape. The others live in the emitter's space and are scaled as they are drawn.
    const bool free = c.positionType == 0;
    const Affine m = nodeToWorld();
    // How much larger the particle is drawn than its size: the budget counts what is drawn.
    const float drawnScale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    const float scale = free ? drawnScale : 1.0f;
    p.pos = free ? toWorld(local) : local;
    p.start = p.pos;
    const double angle = (c.angle + c.angleVariance * randomMinus1To1()) * M_PI / 180.0;
    const float speed = (c.speed + c.speedVariance * randomMinus1To1()) * scale;
    p.velocity = {static_cast<float>(std::cos(angle) * speed),
                  static_cast<float>(std::sin(angle) * speed)};
    p.gravity = c.gravity * scale;
    p.radialAccel = (c.radialAcceleration + c.radialAccelVariance * randomMinus1To1()) * scale;
    p.tangentialAccel =
        (c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1()) * scale;
    constexpr float kMaxSize = ParticleLimits::kMaxSize;
    const float startSize =
        std::clamp(c.startSize + c.startSizeVariance * randomMinus1To1(), 0.0f, kMaxSize);
    float endSize = startSize;
    if (c.finishSize >= 0)
        endSize =
            std::clamp(c.finishSize + c.finishSizeVariance * randomMinus1To1(), 0.0f, kMaxSize);
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / p.life;
    const float rotStart = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float rotEnd = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.rotation = rotStart;
    p.deltaRotation = (rotEnd - rotStart) / p.life;
    for (int i = 0; i < 4; ++i) {
        const float s = clamp01(c.startColor[i] + c.startColorVariance[i] * randomMinus1To1());
        const float e = clamp01(c.finishColor[i] + c.finishColorVariance[i] * randomMinus1To1());
        p.color[i] = s;
        p.deltaColor[i] = (e - s) / p.life;
    }
    // Its share of the engine's budget: the window area its square covers at its largest.
    Context* engine = context();
    if (particles_.empty()) budgetOf_ = engine;
    const Size window = engine ? engine->windowSize() : Size{};
    const double area = static_cast<double>(window.width) * window.height;
    const double side = static_cast<double>(std::max(startSize, endSize)) * drawnScale;
    const double share = area > 0 ? std::min(side * side / area, kMaxCoverOfOne) : 0;
    p.cover = static_cast<uint32_t>(std::ceil(share * kCoverUnit));
    {
        std::lock_guard lock(budgetMutex());
        LiveParticles& live = budgets()[budgetOf_];
        const bool room =
            live.count < ParticleLimits::kMaxLiveParticles &&
            static_cast<double>(live.cover + p.cover) <= ParticleLimits::kMaxLiveCover * kCoverUnit;
        if (room) {
            live.count += 1;
            live.cover += p.cover;
        } else {
            if (live.count == 0) budgets().erase(budgetOf_);
            if (!overBudgetLogged_) {
                overBudgetLogged_ = true;
                log("particles '%s': the effects on screen hold %zu particles covering %.2f "
                    "windows, the most a frame draws; this one emits fewer",
                    file_.c_str(), live.count, static_cast<double>(live.cover) / kCoverUnit);
            }
            return;
        }
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(double dt) {
    const float fdt = static_cast<float>(dt);
    const EmitterConfig& c = config_;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.life -= fdt;
        if (p.life <= 0) {
            release(i);
            continue;
        }
        Vec2 radial;
        const Vec2 off = p.pos - p.start;
        if (const float len = off.length(); len > 0) radial = off * (1.0f / len);
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = p.gravity + radial * p.radialAccel + tangential * p.tangentialAccel;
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
    if (c.emissionRate > 0) {
        emitCarry_ += c.emissionRate * dt;
        while (emitCarry_ >= 1.0 && particles_.size() < static_cast<size_t>(c.maxParticles)) {
            emit();
            emitCarry_ -= 1.0;
        }
        if (particles_.size() >= static_cast<size_t>(c.maxParticles))
            emitCarry_ = std::min(emitCarry_, 1.0);  // no burst once room frees up
    }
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
