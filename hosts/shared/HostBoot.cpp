#include "hosts/shared/HostBoot.h"

#include "engine/base/WebAddress.h"
#include "engine/scene/Engine.h"
#include "hosts/GameEntry.h"
#include "hosts/shared/HostPaths.h"

namespace hosts {
namespace {

// The server the game may ask, by the one rule for outside addresses; "" when none, with the
// reason in *refused.
std::string promoServerOf(const std::string& server, std::string* refused) {
    if (server.empty()) return "";
    // A NUL would cut the address short where C strings read it.
    if (server.find('\0') != std::string::npos) {
        *refused = "promotion server refused: its address holds a NUL character";
        return "";
    }
    if (!engine::isHttpAddress(server)) {
        *refused = "promotion server \"" + server + "\" refused: only http and https are fetched";
        return "";
    }
    return server;
}

}  // namespace

HostBoot::HostBoot() = default;
HostBoot::~HostBoot() = default;

std::string HostBoot::configure(const BootRequest& request) {
    request_ = request;
    warnings_.clear();
    config_ = {};
    // The folders are checked, and named in messages, as they were given: a file given for
    // one reads "is not a folder".
    const std::string assets = request.assets.empty() ? defaultAssetsFolder() : request.assets;
    // The assets first: a run refused for them leaves no writable folder made for nothing.
    if (std::string problem = assetsFolderProblem(assets); !problem.empty()) return problem;
    config_.paths.assets = withSlash(assets);
    if (request.writable.empty())
        return std::string("no ") + request.writableName + " folder was given";
    if (std::string problem = writableFolderProblem(request.writable, request.writableName);
        !problem.empty())
        return problem;
    config_.paths.writable = withSlash(request.writable);
    if (std::string warning = assetsFolderWarning(assets); !warning.empty())
        warnings_.push_back("warning: " + warning);
    std::string refused;
    config_.promoServer = promoServerOf(
        request.promoServer ? *request.promoServer : promoServerFromEnvironment(), &refused);
    if (!refused.empty()) warnings_.push_back(refused);
    return "";
}

engine::Engine& HostBoot::start(engine::Services services, engine::Size window) {
    engine_ = std::make_unique<engine::Engine>(std::move(services), window);
    if (!request_.libraryLoaded) game::onLibraryLoaded();
    if (request_.parentalGate) game::setParentalGate(*request_.parentalGate);
    if (!request_.languages.empty()) game::setLanguage(*engine_, request_.languages);
    return *engine_;
}

void HostBoot::init(int width, int height, float pixelsPerPoint) {
    if (engine_) firstInit(*engine_, width, height, pixelsPerPoint);
}

void HostBoot::end() {
    engine_.reset();
}

void firstInit(engine::Engine& engine, int width, int height, float pixelsPerPoint) {
    prepareView(&engine, width, height, pixelsPerPoint);
    game::nativeInit(engine, width, height);
}

}  // namespace hosts
