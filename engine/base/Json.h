#pragma once
// A small JSON value: enough to write trace lines and node-tree dumps with stable key order.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Json {
  public:
    using Array = std::vector<Json>;
    // Objects keep insertion order so trace lines read in the order they were built.
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;  // null
    Json(std::nullptr_t) {}
    Json(bool b) : value_(b) {}
    Json(int v) : value_(static_cast<double>(v)) {}
    Json(unsigned v) : value_(static_cast<double>(v)) {}
    Json(long v) : value_(static_cast<double>(v)) {}
    Json(long long v) : value_(static_cast<double>(v)) {}
    Json(unsigned long v) : value_(static_cast<double>(v)) {}
    Json(unsigned long long v) : value_(static_cast<double>(v)) {}
    // Stored as the shortest decimal that reads back as the same float, so 0.15f dumps as 0.15.
    Json(float v) : value_(floatToDouble(v)) {}
    Json(double v) : value_(v) {}
    Json(const char* s) : value_(std::string(s)) {}
    Json(std::string s) : value_(std::move(s)) {}
    Json(std::string_view s) : value_(std::string(s)) {}
    Json(Array a) : value_(std::move(a)) {}
    Json(Object o) : value_(std::move(o)) {}

    static Json object() { return Json(Object{}); }
    static Json array() { return Json(Array{}); }

    // Object building: appends (or replaces) a key; returns *this for chaining.
    Json& set(std::string key, Json value);
    // Array building.
    Json& push(Json value);

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isArray() const { return std::holds_alternative<Array>(value_); }
    bool isObject() const { return std::holds_alternative<Object>(value_); }

    bool asBool() const { return isBool() && std::get<bool>(value_); }
    double asNumber() const { return isNumber() ? std::get<double>(value_) : 0.0; }
    const std::string& asString() const;
    const Array& asArray() const;
    const Object& asObject() const;
    // Object lookup; returns a null value when absent.
    const Json& operator[](std::string_view key) const;
    bool contains(std::string_view key) const;
    // Array element; a null value when out of range or not an array.
    const Json& at(size_t index) const;
    // Elements of an array or members of an object; 0 otherwise.
    size_t size() const;

    // Compact single-line JSON. Numbers that are whole print without a fraction; others with the
    // fewest digits that read back the same double. NaN and infinities print as null. Strings
    // print as valid UTF-8 (ill-formed bytes as U+FFFD) with every control character escaped.
    std::string dump() const;
    // Parses one JSON text; returns null and sets *error on bad input.
    static Json parse(std::string_view text, std::string* error = nullptr);

    bool operator==(const Json& other) const { return value_ == other.value_; }

    // The double nearest to the shortest decimal that reads back as `v` (floats print short).
    static double floatToDouble(float v);

  private:
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value_{nullptr};
};

}  // namespace engine
