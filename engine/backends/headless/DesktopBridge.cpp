/*
 * Acts on bridge messages on a desktop: prints each one, then handles two by name and leaves the
 * rest at the printed line. A device request fills the key-value store with facts about the
 * machine and then queues the selector calls that tell the game to read them. A link request
 * checks the URL and passes it to a launcher, by default a child process whose pid is kept until
 * it is collected.
 */
#include "engine/backends/headless/DesktopBridge.h"

#include <spawn.h>
#include <strings.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>

#include "engine/services/Log.h"
#include "engine/services/Randoms.h"

extern char** environ;

namespace engine {

namespace {

constexpr const char* kDeviceRequest = "getInformationOfDevice";
constexpr const char* kOpenLink = "openCrossPromoteApp";

// The game appends these values to a URL as they are, so they are kept to URL-safe characters.
std::string urlSafe(std::string s) {
    // Replaces byte by byte, so the length stays the same: "a b+c" becomes "a-b-c", while "x86_64"
    // passes unchanged.
    for (char& c : s) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_';
        if (!safe) c = '-';
    }
    return s;
}

std::string newUuid() {
    SystemRandom random;
    uint32_t w[4] = {random.next(), random.next(), random.next(), random.next()};
    // Clears the four version bits before setting them: 0x12345678 becomes 0x12344678, printed as
    // the groups 1234-4678.
    w[1] = (w[1] & 0xffff0fffu) | 0x00004000u;  // version 4
    w[2] = (w[2] & 0x3fffffffu) | 0x80000000u;  // variant 1
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%04X%08X", w[0], w[1] >> 16,
                  w[1] & 0xffff, w[2] >> 16, w[2] & 0xffff, w[3]);
    return text;
}

}  // namespace

DesktopBridge::DesktopBridge(UserDefaults& store, Options options)
    : store_(store), options_(std::move(options)) {
    // The default launcher captures this object, so it must stay at the same address while the
    // launcher can be called.
    if (!options_.launcher)
        options_.launcher = [this](const std::vector<std::string>& argv) { return spawn(argv); };
}

DesktopBridge::~DesktopBridge() {
    reapChildren();
}

bool DesktopBridge::isOpenableLink(const std::string& url) {
    bool http =
        strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
    // The cast keeps UTF-8 bytes above 0x7f from comparing as negative and being refused as
    // control characters.
    return http && std::none_of(url.begin(), url.end(), [](char c) {
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
           });
}

void DesktopBridge::transmit(const std::string& message, const BridgeParams& params) {
    // Collects finished children on each message, so they do not pile up as zombies in a long
    // session.
    reapChildren();
    std::fprintf(options_.out, "bridge: %s %s\n", message.c_str(),
                 bridgeParamsJson(params).dump().c_str());
    std::fflush(options_.out);

    if (message == kDeviceRequest) {
        answerDeviceInformation();
    } else if (message == kOpenLink) {
        std::string url;
        if (params) {
            auto found = params->find("appURL");
            if (found != params->end()) url = found->second;
        }
        if (!isOpenableLink(url)) {
            log("bridge: not opening \"%s\": only http and https links are opened", url.c_str());
            return;
        }
        // The URL goes as one argument with no shell between, and its checked http prefix means it
        // cannot be read as an option.
        if (!options_.launcher({"xdg-open", url})) log("bridge: cannot open %s", url.c_str());
    }
}

void DesktopBridge::answerDeviceInformation() {
    struct utsname system {};
    uname(&system);
    char date[16];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);

    // The identifier stays the same from run to run, as a device's would.
    if (store_.getString("UUID").empty()) store_.setString("UUID", newUuid());
    store_.setString("DEVICE_NAME", urlSafe(std::string(system.sysname) + "-" + system.machine));
    store_.setString("VERSION_NAME", urlSafe(system.release));
    store_.setString("CURRENT_DATE", date);
    store_.setString("PACKAGE_NAME", urlSafe(options_.packageName));
    // The Java side answers later, not from inside the request: the call waits for the next
    // delivery.
    for (const std::string& group : groupsWithSelector(kDeviceRequest))
        callSelector(group, kDeviceRequest, std::nullopt);
}

bool DesktopBridge::spawn(const std::vector<std::string>& argv) {
    // These pointers borrow the strings of argv, which must hold at least the program name and
    // outlive the spawn call.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // Success means a process was started, not that the link opened; its exit status is never
    // read.
    children_.push_back(pid);
    return true;
}

void DesktopBridge::waitForChildren() {
    for (pid_t pid : children_)
        waitpid(pid, nullptr, 0);
    children_.clear();
}

void DesktopBridge::reapChildren() {
    // With WNOHANG, 0 means still running and the pid stays listed; a collected child or an error
    // (-1) drops it, without blocking.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace engine
