#include "hosts/player/Player.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/scene/Engine.h"
#include "hosts/player/HeadlessServices.h"
#include "hosts/player/Screenshots.h"
#include "hosts/player/Script.h"
#include "hosts/player/TraceWriter.h"
#include "hosts/shared/HostBoot.h"
#include "hosts/shared/HostLoop.h"
#include "hosts/shared/HostPaths.h"
#include "hosts/shared/HostServices.h"
#include "hosts/shared/SceneQueries.h"

namespace fs = std::filesystem;

namespace player {

namespace {

// The window size when the script has no `size` before `launch`.
constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 1024;
// Every scripted touch uses this one id, so a script plays a single finger.
constexpr int kFinger = 0;
// Rounding noise in sums of frame intervals, far below a frame.
constexpr double kTieSlack = 1e-9;

// A data folder made for one run and removed with it, so runs without --data repeat exactly.
class TemporaryFolder {
  public:
    // mkdtemp writes the chosen name over the X's in place, so it needs a buffer it can change.
    // path_ is set only after success, and the destructor therefore removes nothing that this
    // object did not make.
    bool make(std::string* error) {
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "kids-doctor-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            *error = "cannot make a temporary data folder in " + base.string() + ": " +
                     std::strerror(errno);
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~TemporaryFolder() {
        if (path_.empty()) return;
        // The error_code form keeps a failed removal from throwing out of a destructor; the
        // failure is ignored.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class Runner {
  public:
    Runner(const PlayerOptions& options, hosts::HostBoot& boot, TraceWriter& trace)
        : options_(options),
          boot_(boot),
          trace_(trace),
          screenshots_(options.drawEveryFrame, options.fullRedraw) {}
    ~Runner();

    int run(const Script& script);

  private:
    // Each returns kContinue or an exit code that ends the run.
    static constexpr int kContinue = -1;
    int execute(const Command& c);
    int fail(const Command& c, int code, const std::string& message);
    bool ensureServices(std::string* error);
    int launch(const Command& c);
    bool target(const Command& c, size_t index, engine::Vec2* out, int* code);
    void touch(Op op, engine::Vec2 p);
    // One frame of the animation interval; while the loop is stopped its time passes unframed.
    void step();
    void wait(double seconds);
    bool ended() const { return engine_ && engine_->hasEnded(); }
    int shot(const Command& c);

    const PlayerOptions& options_;
    hosts::HostBoot& boot_;
    engine::Engine* engine_ = nullptr;  // the boot's, from launch on
    TraceWriter& trace_;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    uint32_t seed_ = 0;
    // The script's virtual clock: what its waits and frames add up to. The engine's time
    // follows it frame by frame, to the nearest frame while the loop runs.
    double clock_ = 0;
    std::unique_ptr<HeadlessServices> services_;
    std::unique_ptr<hosts::HostLoop> loop_;
    Screenshots screenshots_;
    // Set after the first `shot` has made the folder, so later shots skip that work and a run
    // without shots makes no folder.
    bool shotsFolderMade_ = false;
    std::string drawError_;  // --draw-every-frame could not draw
};

Runner::~Runner() {
    // The trace is what the script produced: teardown is not part of it.
    engine::Trace::setSink(nullptr);
    engine::Trace::setClock(nullptr);
    loop_.reset();
    boot_.end();
}

int Runner::fail(const Command& c, int code, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", options_.script.c_str(), c.line, message.c_str());
    return code;
}

bool Runner::ensureServices(std::string* error) {
    if (services_) return true;
    services_ = HeadlessServices::create(boot_.config(), seed_);
    if (!services_) *error = "the headless services could not be made (see the log)";
    return services_ != nullptr;
}

int Runner::launch(const Command& c) {
    std::string error;
    if (!ensureServices(&error)) return fail(c, kExitFailure, error);
    engine_ = &boot_.start(services_->take(),
                           engine::Size(static_cast<float>(width_), static_cast<float>(height_)));
    loop_ = std::make_unique<hosts::HostLoop>(*engine_);
    boot_.init(width_, height_);
    return kContinue;
}

// Turns the index-th target into a point: coordinates as written, or the centre of the named node
// as the scene stands now. On false the message is already printed and *code holds the exit code
// to return.
bool Runner::target(const Command& c, size_t index, engine::Vec2* out, int* code) {
    const Target& t = c.targets[index];
    if (!t.named()) {
        *out = {t.x, t.y};
        return true;
    }
    auto centre = hosts::findNodeCentre(engine_->runningScene(), t.name);
    if (!centre) {
        *code = fail(c, kExitScriptError, "no node named '" + t.name + "' in the running scene");
        return false;
    }
    *out = *centre;
    return true;
}

void Runner::touch(Op op, engine::Vec2 p) {
    using Phase = engine::TouchPhase;
    loop_->sceneTouch({kFinger,
                       op == Op::Down   ? Phase::Began
                       : op == Op::Move ? Phase::Moved
                                        : Phase::Ended,
                       p});
    step();
}

// The clock moves by one interval even if the loop then makes no frame. Transfers are settled
// before the loop steps, so that a finished response is there for this frame to deliver.
void Runner::step() {
    if (ended()) return;
    clock_ += engine_->animationInterval();
    services_->settleNetwork();
    if (!loop_->step()) return;
    // The first drawing error is kept and stops further drawing; run() reports it once the current
    // command is done.
    if (options_.drawEveryFrame && !ended() && drawError_.empty()) {
        // Asked to draw and cannot: the run fails at this command rather than pretend.
        if (!screenshots_.draw(*loop_, &drawError_) && drawError_.empty()) {
            drawError_ = "drawing failed";
        }
    }
}

// With an interval of 1/60 s, repeated waits of 0.01 s go like this: the first has target 0.01,
// and 0 + 0.0083 is not past it, so one frame runs and the engine stands at 0.0167. The second has
// target 0.02, which 0.0167 + 0.0083 passes, so no frame runs. The third has target 0.03 and runs
// one again.
void Runner::wait(double seconds) {
    // The script's clock moves by exactly S; frames follow it to the nearest whole frame, so
    // many short waits add up like one long one (ten of 0.01 s are 6 frames, not 10).
    const double target = clock_ + seconds;
    // The state is read afresh each round, because a frame may stop the loop or end the engine.
    while (!ended()) {
        if (!engine_->isLoopRunning()) {
            // Nothing runs while the loop is stopped; the rest of the time passes at once.
            double left = target - engine_->time();
            if (left > 0) loop_->idle(left);
            break;
        }
        // Half a frame or more still to go: one more frame (ties round up).
        if (engine_->time() + engine_->animationInterval() / 2 > target + kTieSlack) break;
        step();
    }
    // step() has moved clock_ by whole frames; setting it to the exact target keeps the rounding
    // of this wait out of the next one.
    clock_ = target;
}

int Runner::shot(const Command& c) {
    std::error_code ec;
    fs::path folder = options_.shots.empty() ? fs::path("shots") : fs::path(options_.shots);
    if (!shotsFolderMade_) {
        // A folder that already exists is not an error here: only ec tells failure, since the
        // return value is false in that case too.
        fs::create_directories(folder, ec);
        if (ec) {
            return fail(c, kExitFailure,
                        "cannot make the shots folder " + folder.string() + ": " + ec.message());
        }
        shotsFolderMade_ = true;
    }
    // The parser admits no slash in the name, so the picture lands directly in the folder.
    std::string path = (folder / (c.name + ".png")).string();
    std::string error;
    if (!screenshots_.save(*loop_, path, &error)) return fail(c, kExitFailure, error);
    if (options_.verbose) std::fprintf(stderr, "kids-doctor: wrote %s\n", path.c_str());
    return kContinue;
}

int Runner::execute(const Command& c) {
    int code = kContinue;
    engine::Vec2 a, b;
    switch (c.op) {
        case Op::Size:
            if (engine_) return kContinue;  // the window is made at launch (warned about)
            width_ = c.width;
            height_ = c.height;
            return kContinue;
        case Op::Seed:
            seed_ = c.seed;
            if (services_) services_->seed(c.seed);
            return kContinue;
        case Op::Launch:
            return launch(c);
        case Op::Init:
            boot_.init(c.width, c.height);
            return kContinue;
        case Op::Wait:
            wait(c.seconds);
            return kContinue;
        case Op::Down:
        case Op::Move:
        case Op::Up:
            if (!target(c, 0, &a, &code)) return code;
            touch(c.op, a);
            return kContinue;
        case Op::Tap:
            if (!target(c, 0, &a, &code)) return code;
            touch(Op::Down, a);
            if (!ended()) touch(Op::Up, a);
            return kContinue;
        case Op::Drag:
            // Both ends are resolved before the finger moves: the drag aims where the user saw
            // the nodes when it began.
            if (!target(c, 0, &a, &code) || !target(c, 1, &b, &code)) return code;
            touch(Op::Down, a);
            for (int i = 1; i <= c.steps && !ended(); ++i) {
                float f = static_cast<float>(i) / static_cast<float>(c.steps);
                touch(Op::Move, a + (b - a) * f);
            }
            if (!ended()) touch(Op::Up, b);
            return kContinue;
        case Op::Back:
            loop_->backKey();
            step();
            return kContinue;
        case Op::Background:
            engine_->enterBackground();
            return kContinue;
        case Op::Foreground:
            engine_->enterForeground();
            return kContinue;
        case Op::Store: {
            std::string error;
            if (!ensureServices(&error)) return fail(c, kExitFailure, error);
            engine::UserDefaults& store = services_->defaults();
            switch (c.storeType) {
                case StoreType::Bool:
                    store.setBool(c.key, c.boolValue);
                    break;
                case StoreType::Int:
                    store.setInt(c.key, c.intValue);
                    break;
                case StoreType::String:
                    store.setString(c.key, c.stringValue);
                    break;
            }
            return kContinue;
        }
        case Op::Reply:
            services_->bridge().callSelector(c.group, c.name, std::nullopt);
            return kContinue;
        case Op::Shot:
            return shot(c);
        case Op::Dump:
            engine::Trace::event("dump",
                                 hosts::dumpFields(engine_->runningScene(), options_.dumpBoxes));
            return kContinue;
        case Op::State:
            engine::Trace::event("state", hosts::stateFields(engine_->runningScene()));
            return kContinue;
    }
    return kContinue;
}

int Runner::run(const Script& script) {
    engine::Trace::setSink([this](const engine::Json& event) { trace_.write(event); });
    engine::Trace::setClock([this] { return engine_ ? engine_->time() : 0.0; });
    for (const Command& c : script.commands) {
        int code = execute(c);
        if (code != kContinue) return code;
        // The trace is what the run is for: once a line of it is lost (it said why on stderr),
        // the run has failed.
        if (trace_.failed()) return kExitFailure;
        if (!drawError_.empty()) return fail(c, kExitFailure, "--draw-every-frame: " + drawError_);
        // The app closes when the engine ends; what the script says after that never happens.
        if (ended()) return kExitOk;
    }
    return kExitOk;
}

}  // namespace

namespace {

// A refused script leaves no trace: nothing ran. An older run's trace at that path would read
// as this run's, so it goes (unless it is the script itself).
void removeStaleTrace(const PlayerOptions& options) {
    if (options.trace.empty() || options.trace == "-") return;
    std::error_code ec;
    // Devices, pipes and folders are left alone. The comparison looks at the files and not at the
    // spelling of the paths, so the script is spared even when it is reached through a link.
    if (!fs::is_regular_file(options.trace, ec) ||
        fs::equivalent(options.trace, options.script, ec))
        return;
    fs::remove(options.trace, ec);
}

}  // namespace

int runPlayer(const PlayerOptions& options) {
    std::string error;
    std::optional<std::string> text = readScriptFile(options.script, &error);
    if (!text) {
        std::fprintf(stderr, "%s\n", error.c_str());
        removeStaleTrace(options);
        return kExitScriptError;
    }
    ScriptError scriptError;
    std::optional<Script> script = parseScript(*text, &scriptError);
    if (!script) {
        std::fprintf(stderr, "%s:%d: %s\n", options.script.c_str(), scriptError.line,
                     scriptError.message.c_str());
        removeStaleTrace(options);
        return kExitScriptError;
    }
    for (const ScriptError& warning : script->warnings) {
        std::fprintf(stderr, "%s:%d: warning: %s\n", options.script.c_str(), warning.line,
                     warning.message.c_str());
    }
    std::error_code same;
    if (!options.trace.empty() && options.trace != "-" &&
        fs::equivalent(options.trace, options.script, same)) {
        std::fprintf(stderr, "kids-doctor: --trace %s would write over the script\n",
                     options.trace.c_str());
        return kExitScriptError;
    }

    TemporaryFolder temporary;
    hosts::BootRequest request;
    request.assets = options.assets;
    if (options.data.empty()) {
        if (!temporary.make(&error)) {
            std::fprintf(stderr, "kids-doctor: %s\n", error.c_str());
            return kExitFailure;
        }
        request.writable = temporary.path();
    } else {
        request.writable = options.data;
    }
    request.writableName = "data";
    if (!options.promoServer.empty()) request.promoServer = options.promoServer;
    request.parentalGate = options.parentalGate;
    if (options.language) request.languages = {*options.language};
    hosts::HostBoot boot;
    if (const std::string problem = boot.configure(request); !problem.empty()) {
        std::fprintf(stderr, "kids-doctor: %s\n", problem.c_str());
        removeStaleTrace(options);
        return kExitFailure;
    }
    for (const std::string& warning : boot.warnings())
        std::fprintf(stderr, "kids-doctor: %s\n", warning.c_str());

    TraceWriter trace;
    if (!trace.open(options.trace, &error)) {
        std::fprintf(stderr, "kids-doctor: %s\n", error.c_str());
        return kExitFailure;
    }
    engine::setLogToStderr(options.verbose);
    int code = kExitOk;
    {
        Runner runner(options, boot, trace);
        code = runner.run(*script);
    }
    if (!trace.close() && code == kExitOk) code = kExitFailure;
    return code;
}

}  // namespace player
