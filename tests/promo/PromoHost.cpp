/*
 * Launches the game on the test host and drives its clock, and builds the feed XML and PNG bytes a
 * test serves as answers. A test constructs the host, calls launch, steps time with advanceTo, and
 * picks the requests to answer with requestsTo.
 */
#include "tests/promo/PromoHost.h"

#include <cstdlib>

#include "engine/backends/png/PngCodec.h"
#include "game/app/Library.h"
#include "tests/support/Png.h"

namespace promotest {
namespace {

testhost::Options optionsFor(bool realCodec, engine::Size window) {
    testhost::Options o;
    o.window = window;
    o.quiet = true;  // layout logs every scaled node
    o.promoServer = kServer;
    if (realCodec) o.codec = std::make_unique<engine::PngCodec>();
    return o;
}

}  // namespace

// Field text goes in verbatim, so a caller must pass it already escaped for XML. An empty list
// still gives a complete document with an empty games element.
std::string feedOf(const std::vector<Game>& games) {
    std::string xml = "<?xml version=\"1.0\"?>\n<xml>\n <games>\n";
    for (const Game& g : games) {
        xml += "  <game><name>" + g.name + "</name><url>" + g.url + "</url><promotext>" + g.promo +
               "</promotext><image>" + g.image + "</image></game>\n";
    }
    return xml + " </games>\n</xml>\n";
}

std::vector<uint8_t> gradientPng(int w, int h, uint8_t alpha) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The cast keeps the low eight bits, so the ramp restarts past 25: x = 26 gives 260,
            // stored as 4.
            rgba.push_back(static_cast<uint8_t>(x * 10));
            rgba.push_back(static_cast<uint8_t>(y * 10));
            rgba.push_back(200);
            rgba.push_back(alpha);
        }
    return testhost::encodePng(w, h, rgba);
}

PromoHost::PromoHost(bool realCodec, engine::Size window)
    : TestHost(optionsFor(realCodec, window)) {}

void PromoHost::launch() {
    game::onLibraryLoaded();
    const engine::Size w = window();
    game::nativeInit(engine(), static_cast<int>(w.width), static_cast<int>(w.height));
}

void PromoHost::advanceTo(double t) {
    // The tolerance absorbs rounding in the summed frame times, which could otherwise cost one
    // extra frame. The clock may end past t: with frames of kFrame, going from 0 to 0.04 takes
    // three frames and stops at 0.05.
    while (engine().time() < t - 1e-9) {
        // Checked before each frame, since a frame may itself stop the loop; the rest of the wait
        // then goes to passTime in one step.
        if (!engine().isLoopRunning()) {
            engine().passTime(t - engine().time());
            return;
        }
        frame();
    }
}

size_t PromoHost::logCount(const std::string& part) const {
    size_t n = 0;
    for (const auto& l : logs())
        if (l.find(part) != std::string::npos) ++n;
    return n;
}

std::vector<size_t> PromoHost::requestsTo(const std::string& prefix) {
    std::vector<size_t> out;
    const auto& requests = http().requests;
    // The indexes fit http().respond and its variants, which count requests the same way.
    for (size_t i = 0; i < requests.size(); ++i)
        if (requests[i].url.rfind(prefix, 0) == 0) out.push_back(i);
    return out;
}

}  // namespace promotest
