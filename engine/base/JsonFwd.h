#pragma once
// engine::Json by name, for headers that only pass it by reference (Json.h holds the rest).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

template <typename T, typename SFINAE = void>
struct JsonSerializer;

using Json =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                         std::uint64_t, double, std::allocator, JsonSerializer>;

}  // namespace engine
