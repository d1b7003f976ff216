#pragma once
// One engine for a whole fuzzing run, on in-memory services (the test fakes): the store in a map,
// HTTP requests recorded and never answered, a fixed-seed random source, every picture an 8 x 8
// white one with a clear rim whatever its name. Log lines are kept off stderr (they would drown
// the fuzzer).

#include "engine/scene/Engine.h"
#include "tests/support/Fakes.h"

namespace fuzzhost {

engine::Engine& engine();
testhost::FakeDefaults& defaults();
testhost::FakeHttp& http();

// Clears the store and the recorded requests, so each input starts from the same state.
void reset();

}  // namespace fuzzhost
