/*
 * Formats a log line and delivers it to stderr and then to the registered sinks. The sinks, the id
 * counter and the stderr switch are shared state behind one recursive mutex, which stays locked
 * while sinks run, so lines from different threads do not mix.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::map<int, LogSink> sinks;
    int nextId = 1;
    bool toStderr = true;
};

thread_local int depth = 0;  // a sink that logs does not loop

// A local static is built on first use, so logging also works during the start-up of other static
// objects.
LogState& logState() {
    static LogState s;
    return s;
}

}  // namespace

std::recursive_mutex& diagnosticsMutex() {
    static std::recursive_mutex m;
    return m;
}

void log(const char* format, ...) {
    // A log call made by a sink is dropped whole, stderr included, on that thread.
    if (depth > 0) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;  // unusable format: keep what the caller wrote
    } else if (static_cast<size_t>(n) < sizeof small) {
        line.assign(small, static_cast<size_t>(n));
    } else {
        // n leaves out the closing NUL: a 600-character line passes 601 below, and the NUL lands
        // on the string's own terminator.
        line.resize(static_cast<size_t>(n));
        std::vsnprintf(line.data(), line.size() + 1, format, copy);
    }
    va_end(copy);
    if (!line.empty() && line.back() == '\n') line.pop_back();  // one line per call

    std::lock_guard lock(diagnosticsMutex());
    LogState& st = logState();
    if (st.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    ++depth;
    // A copy: a sink may add or remove sinks.
    std::vector<LogSink> sinks;
    sinks.reserve(st.sinks.size());
    for (auto& [id, sink] : st.sinks)
        sinks.push_back(sink);
    for (auto& sink : sinks)
        sink(line);
    --depth;
}

int addLogSink(LogSink sink) {
    std::lock_guard lock(diagnosticsMutex());
    LogState& st = logState();
    // Ids only count up, so removing an old id twice cannot hit a newer sink.
    const int id = st.nextId++;
    st.sinks[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) {
    std::lock_guard lock(diagnosticsMutex());
    logState().sinks.erase(id);
}

void setLogToStderr(bool enabled) {
    std::lock_guard lock(diagnosticsMutex());
    logState().toStderr = enabled;
}

bool logsToStderr() {
    std::lock_guard lock(diagnosticsMutex());
    return logState().toStderr;
}

}  // namespace engine
