/*
 * Wraps another store and records each write as a "store" event, tagged with its type by
 * traceSet(). Reads are forwarded in the header and leave no event.
 */
#include "engine/backends/headless/TracingDefaults.h"

#include "engine/base/Trace.h"

namespace engine {

namespace {

void traceSet(const std::string& key, const char* type, Json value) {
    Trace::event("store",
                 Json{{"op", "set"}, {"key", key}, {"type", type}, {"value", std::move(value)}});
}

}  // namespace

void TracingDefaults::setBool(const std::string& key, bool value) {
    // The event goes first, so the trace shows the write before anything the inner store does
    // about it.
    traceSet(key, "bool", value);
    inner_->setBool(key, value);
}

void TracingDefaults::setInt(const std::string& key, int32_t value) {
    traceSet(key, "int", value);
    inner_->setInt(key, value);
}

void TracingDefaults::setString(const std::string& key, const std::string& value) {
    traceSet(key, "string", value);
    inner_->setString(key, value);
}

void TracingDefaults::flush() {
    Trace::event("store", Json{{"op", "flush"}});
    inner_->flush();
}

}  // namespace engine
