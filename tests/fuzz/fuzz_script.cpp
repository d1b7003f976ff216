// The headless player's script parser: any text gives a script or an error with a line, never a
// crash, and a refused script names a line that exists.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "hosts/player/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    player::ScriptError error;
    const auto script = player::parseScript(text, &error);
    if (!script) {
        size_t lines = 1;
        for (char c : text)
            lines += c == '\n';
        if (error.line < 0 || static_cast<size_t>(error.line) > lines || error.message.empty()) {
            std::fprintf(stderr, "fuzz_script: error on line %d of %zu: '%s'\n", error.line, lines,
                         error.message.c_str());
            std::abort();
        }
        return 0;
    }
    for (const player::Command& c : script->commands)
        if (c.line < 1 || player::opName(c.op) == nullptr) std::abort();
    return 0;
}
