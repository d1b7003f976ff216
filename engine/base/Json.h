#pragma once
// JSON values (nlohmann-json), keeping the order keys were added in, so trace lines read in the
// order they were built. Floats become the shortest decimal that reads back as the same float
// (0.15f is 0.15, not 0.15000000596046448).
//
// Anything written out (trace lines, dumps, state lines, the desktop bridge's print) goes
// through jsonLine(), the one form they all keep; nlohmann's own dump() writes some numbers and
// characters otherwise.

#include <cstdint>
#include <string>
#include <string_view>

// A read of an object member that is not there, or of a value as the wrong type, stops the
// program loudly instead of reading past the end (the library's default in release builds).
#ifndef JSON_ASSERT
#include <cstdio>
#include <cstdlib>
#define JSON_ASSERT(condition)                                                                 \
    ((condition)                                                                               \
         ? static_cast<void>(0)                                                                \
         : (std::fprintf(stderr, "JSON: %s failed (%s:%d)\n", #condition, __FILE__, __LINE__), \
            std::abort()))
#endif
#include <nlohmann/json.hpp>

#include "engine/base/JsonFwd.h"

namespace engine {

// The double nearest to the shortest decimal that reads back as `v` (floats print short).
double floatToDouble(float v);

// The library's conversions, floats excepted.
template <typename T, typename>
struct JsonSerializer : nlohmann::adl_serializer<T> {};

template <>
struct JsonSerializer<float> {
    template <typename BasicJson>
    static void to_json(BasicJson& json, float value) {
        json = floatToDouble(value);
    }
    template <typename BasicJson>
    static void from_json(const BasicJson& json, float& value) {
        value = static_cast<float>(json.template get<double>());
    }
};

// Compact single-line JSON. Numbers that are whole print without a fraction; others with the
// fewest digits that read back the same double. NaN and infinities print as null. Strings print
// as valid UTF-8 (ill-formed bytes as U+FFFD) with every control character escaped (C0, DEL,
// C1 and the two Unicode line separators), so no reader of JSON Lines sees a break in a line.
std::string jsonLine(const Json& value);

// Parses one JSON text; null, with *error set, on bad input (nesting deeper than 512 levels
// included).
Json parseJson(std::string_view text, std::string* error = nullptr);

}  // namespace engine
