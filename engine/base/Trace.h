#pragma once
// The trace: one JSON object per event, written by the headless player as JSON Lines.
// Backends that record calls (audio, bridge, store, http) and the engine itself (scene, loop,
// exit) write here; when no sink is set, events go nowhere.

#include <functional>

#include "engine/base/Json.h"

namespace engine {

class Trace {
  public:
    using Sink = std::function<void(const Json& event)>;
    // The clock gives the virtual time in seconds for the "t" field.
    using Clock = std::function<double()>;

    static void setSink(Sink sink);
    static void setClock(Clock clock);
    static bool enabled();
    // Writes {"t": now, "ev": ev, ...fields}. `fields` must be an object (or null).
    static void event(const char* ev, Json fields = Json::object());
};

}  // namespace engine
