/*
 * Prints each message the game sends and acts on two of them. The device request fills five store
 * keys and then calls the game's selector; the link request passes isOpenableLink() before it
 * reaches the launcher. The default launcher, spawn(), remembers each child's process id, and
 * ended children are collected at the next message, in the destructor or by waitForChildren().
 */
#include "hosts/desktop/DesktopBridge.h"

#include <spawn.h>
#include <strings.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>

#include "engine/backends/random/Randoms.h"
#include "engine/base/Log.h"
#include "engine/base/WebAddress.h"
#include "engine/scene/SelectorBridge.h"
#include "game/support/BridgeMessages.h"
#include "game/support/Keys.h"

// POSIX leaves this declaration to the program; spawn() passes it on so a child gets the host's
// own environment.
extern char** environ;

namespace desktop {

namespace msg = game::msg;
namespace keys = game::keys;
using engine::log;

namespace {

// The game appends these values to a URL as they are, so they are kept to URL-safe characters.
std::string urlSafe(std::string s) {
    // Works byte by byte and keeps the length: "6.1.0+deb" becomes "6.1.0-deb", and a two-byte
    // UTF-8 letter becomes "--".
    for (char& c : s) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_';
        if (!safe) c = '-';
    }
    return s;
}

std::string newUuid() {
    engine::SystemRandom random;
    uint32_t w[4] = {random.next(), random.next(), random.next(), random.next()};
    // Only the top digit of the low half changes: 0x12345678 becomes 0x12344678, printed as
    // "1234-4678".
    w[1] = (w[1] & 0xffff0fffu) | 0x00004000u;  // version 4
    // Sets the top two bits to 10, so the fourth group starts with 8, 9, A or B.
    w[2] = (w[2] & 0x3fffffffu) | 0x80000000u;  // variant 1
    char text[40];
    // The middle words are split into halves to get the 8-4-4-4-12 grouping; 36 characters and the
    // end mark fit in 40.
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%04X%08X", w[0], w[1] >> 16,
                  w[1] & 0xffff, w[2] >> 16, w[2] & 0xffff, w[3]);
    return text;
}

}  // namespace

DesktopBridge::DesktopBridge(engine::UserDefaults& store, Options options)
    : store_(store), options_(std::move(options)) {
    // A launcher given by the caller is kept, and then children_ stays empty, since only spawn()
    // adds to it.
    if (!options_.launcher)
        options_.launcher = [this](const std::vector<std::string>& argv) { return spawn(argv); };
}

DesktopBridge::~DesktopBridge() {
    // Collects only children that have already ended; a host that wants to wait for the others
    // calls waitForChildren() first.
    reapChildren();
}

bool DesktopBridge::isOpenableLink(const std::string& url) {
    return engine::isOpenableLink(url);
}

void DesktopBridge::receive(const std::string& message, const engine::BridgeParams& params,
                            engine::JavaBridge& bridge) {
    reapChildren();
    std::fprintf(options_.out, "bridge: %s %s\n", message.c_str(),
                 engine::jsonLine(engine::bridgeParamsJson(params)).c_str());
    // Into a pipe stdout is buffered in blocks; the flush lets a reader see the message before it
    // is acted on.
    std::fflush(options_.out);

    if (message == msg::kGetInformationOfDevice) {
        answerDeviceInformation(bridge);
    } else if (message == msg::kOpenCrossPromoteApp) {
        // Stays empty when there are no parameters or no such key, and goes through the same check
        // as any other link.
        std::string url;
        if (params) {
            auto found = params->find(msg::kAppUrl);
            if (found != params->end()) url = found->second;
        }
        if (!isOpenableLink(url)) {
            log("bridge: not opening \"%s\": only http and https links are opened", url.c_str());
            return;
        }
        if (!options_.launcher({"xdg-open", url})) log("bridge: cannot open %s", url.c_str());
    }
}

void DesktopBridge::answerDeviceInformation(engine::JavaBridge& bridge) {
    // Zeroed first, so if uname fails the names are empty and the device name is just "-".
    struct utsname system {};
    uname(&system);
    char date[16];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);

    // The identifier stays the same from run to run, as a device's would.
    if (store_.getString(keys::kUuid).empty()) store_.setString(keys::kUuid, newUuid());
    // These keys have to be written before the selector is called below: the call carries no
    // parameters.
    store_.setString(keys::kDeviceName,
                     urlSafe(std::string(system.sysname) + "-" + system.machine));
    store_.setString(keys::kVersionName, urlSafe(system.release));
    store_.setString(keys::kCurrentDate, date);
    store_.setString(keys::kPackageName, urlSafe(options_.packageName));
    // The Java side answers later, not from inside the request: the call waits for the next
    // delivery.
    bridge.callSelector(msg::kSelectorGroup, msg::kSelectorDeviceInfo, std::nullopt);
}

bool DesktopBridge::spawn(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The null ends the argument list. The pointers borrow from `argv`, which must hold at least
    // the program's name.
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

void DesktopBridge::waitForChildren() {
    // Blocks until each child has ended, however long that takes.
    for (pid_t pid : children_)
        waitpid(pid, nullptr, 0);
    children_.clear();
}

void DesktopBridge::reapChildren() {
    // WNOHANG gives 0 while a child still runs, so only that one is kept; an ended child and an
    // error both drop the entry.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace desktop
