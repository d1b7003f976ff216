#pragma once
// The services of a headless run: the backends every host here shares (hosts/native) with the
// store behind a tracing wrapper, recording audio, a Java side that records, and a seeded random
// source.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/services/Services.h"
#include "hosts/shared/HostServices.h"

namespace player {

class HeadlessServices {
  public:
    static std::unique_ptr<HeadlessServices> create(const hosts::HostConfig& config, uint32_t seed);
    ~HeadlessServices();

    // The bundle for the engine; taken once, at launch. The accessors below stay valid while the
    // engine holds the services.
    engine::Services take();
    engine::UserDefaults& defaults() { return *defaults_; }
    engine::JavaBridge& bridge() { return *bridge_; }
    void seed(uint32_t seed);
    // Waits (in real time, bounded by the client's time-outs) for the transfers under way, so a
    // response is delivered in the frame after its request whatever the machine's speed.
    void settleNetwork();

  private:
    HeadlessServices() = default;
    struct Backends;
    engine::Services bundle_;
    engine::UserDefaults* defaults_ = nullptr;
    engine::JavaBridge* bridge_ = nullptr;
    std::unique_ptr<Backends> backends_;
};

}  // namespace player
