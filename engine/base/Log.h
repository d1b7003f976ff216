#pragma once
// The engine's log: printf-style lines to stderr and to every registered sink (the trace).

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

// Writes one log line. Formats are checked by the compiler.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(std::string_view line)>;

// Adds a sink that receives every line after stderr; returns an id for removeLogSink.
int addLogSink(LogSink sink);
void removeLogSink(int id);
// Tests and the headless player silence stderr while keeping the sinks.
void setLogToStderr(bool enabled);
bool logsToStderr();

// Serialises log lines and trace events: workers (HTTP, the Java side's threads) may log while the
// main thread traces. Recursive because a sink may log or trace in turn.
std::recursive_mutex& diagnosticsMutex();

}  // namespace engine
