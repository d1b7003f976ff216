/*
 * Builds trace events and hands them to one sink shared by the whole process. The sink, the clock
 * and the log registration live in one static state; setting them and delivering an event take the
 * same mutex, which stays held while the sink runs. Setting a sink also registers a log sink, and
 * clearing it removes that again.
 */
#include "engine/base/Trace.h"

#include "engine/base/Log.h"

namespace engine {
namespace {

struct TraceState {
    Trace::Sink sink;
    Trace::Clock clock;
    int logSink = 0;  // forwards log lines as {"ev":"log"} while a sink is set
};

TraceState& traceState() {
    static TraceState s;
    return s;
}

}  // namespace

void Trace::setSink(Sink sink) {
    std::lock_guard lock(diagnosticsMutex());
    TraceState& st = traceState();
    st.sink = std::move(sink);
    if (st.sink && st.logSink == 0) {
        st.logSink = addLogSink([](std::string_view line) {
            Trace::event("log", Json{{"text", std::string(line)}});
        });
    } else if (!st.sink && st.logSink != 0) {
        removeLogSink(st.logSink);
        st.logSink = 0;
    }
}

void Trace::setClock(Clock clock) {
    std::lock_guard lock(diagnosticsMutex());
    traceState().clock = std::move(clock);
}

bool Trace::enabled() {
    return static_cast<bool>(traceState().sink);
}

void Trace::event(const char* ev, Json fields) {
    std::lock_guard lock(diagnosticsMutex());
    TraceState& st = traceState();
    if (!st.sink) return;
    Json e{{"t", st.clock ? st.clock() : 0.0}, {"ev", ev}};
    // A field named "t" or "ev" replaces the value set above; null fields add nothing.
    if (fields.is_object())
        for (auto& [k, v] : fields.items())
            e[k] = std::move(v);
    // A copy: the sink may replace itself.
    Sink sink = st.sink;
    sink(e);
}

}  // namespace engine
