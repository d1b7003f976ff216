#pragma once
// The game on the in-process test host for the cross-promotion tests: a promotion server
// address, optionally the real picture codec, the launch, and small feed and picture makers.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "tests/support/TestHost.h"

namespace promotest {

inline constexpr char kServer[] = "http://promo.test:8080";
inline constexpr double kFrame = 1.0 / 60.0;

struct Game {
    std::string name, url, promo, image;
};

// <xml><games><game>...</game>...</games></xml> with every element of each game.
std::string feedOf(const std::vector<Game>& games);

// A w x h PNG whose pixel (x, y) is (x * 10, y * 10, 200, alpha).
std::vector<uint8_t> gradientPng(int w, int h, uint8_t alpha = 255);

class PromoHost : public testhost::TestHost {
  public:
    // realCodec: the real PNG codec (decoding and writing), for tests where pixels matter.
    explicit PromoHost(bool realCodec = false, engine::Size window = {768, 1024});

    // The library's load and native-init: the launch sequence and the main menu.
    void launch();
    // Runs frames until the engine's clock reads at least t.
    void advanceTo(double t);
    double now() { return engine().time(); }
    size_t logCount(const std::string& part) const;
    std::string str(const std::string& key) { return defaults().getString(key); }
    // Indexes of the HTTP requests, in order, whose URL starts with `prefix`.
    std::vector<size_t> requestsTo(const std::string& prefix);
};

}  // namespace promotest
