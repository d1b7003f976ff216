/*
 * Runs a callback with the stderr descriptor itself pointed at a temporary file, which catches
 * what C libraries print too, while a sink collects the engine's log lines to be printed once
 * stderr is back.
 */
#include "hosts/native/QuietLibraries.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace hosts {

void withLibrariesQuiet(const std::function<void()>& body) {
    std::fflush(stderr);
    std::FILE* scratch = std::tmpfile();
    const int saved = scratch ? ::dup(STDERR_FILENO) : -1;
    if (saved < 0 || ::dup2(::fileno(scratch), STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        if (scratch) std::fclose(scratch);
        body();  // cannot redirect: as loud as ever
        return;
    }
    const bool toStderr = engine::logsToStderr();
    std::vector<std::string> lines;
    engine::setLogToStderr(false);
    const int sink =
        engine::addLogSink([&lines](std::string_view line) { lines.emplace_back(line); });
    body();
    engine::removeLogSink(sink);
    engine::setLogToStderr(toStderr);
    // Text still buffered must go to the scratch file before the descriptor is switched back, or
    // it would come out on the real stderr.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(scratch);
    if (!toStderr) return;
    for (const std::string& line : lines)
        std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace hosts
