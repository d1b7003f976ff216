// The promotion feed as the server sends it: the XML text into the feed client's parser, which
// stores the game list, draws the promoted app and asks for its picture.
#include <cstdint>
#include <span>

#include "game/promo/DetailForCrossPromotion.h"
#include "tests/fuzz/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzhost::engine();
    fuzzhost::reset();
    game::DetailForCrossPromotion* client = game::DetailForCrossPromotion::create();
    client->mainParsing(std::span<const uint8_t>(data, size));
    fuzzhost::engine().frame();  // releases the client
    return 0;
}
