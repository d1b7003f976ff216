#include "engine/base/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Utf8.h"

namespace engine {
namespace {

const Json& nullJson() {
    static const Json n;
    return n;
}

void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
    if (v == std::trunc(v) && std::fabs(v) < 9007199254740992.0) {  // 2^53: exact integers
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        out += buf;
        return;
    }
    for (int digits : {15, 16, 17}) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    out += buf;
}

// Strings are written as valid UTF-8 whatever bytes they hold, so a trace line always parses:
// ill-formed sequences become U+FFFD, and every control character (C0, DEL, C1) and the two
// Unicode line separators are escaped, so no reader of JSON Lines sees a line break inside a line.
void appendString(std::string& out, const std::string& raw) {
    std::string repaired;
    const std::string& s = isValidUtf8(raw) ? raw : (repaired = validUtf8(raw));
    auto escape = [&out](unsigned code) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", code);
        out += buf;
    };
    out += '"';
    for (size_t i = 0; i < s.size(); ++i) {
        const auto ch = static_cast<unsigned char>(s[i]);
        const auto next = [&](size_t k) {
            return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
        };
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (ch < 0x20 || ch == 0x7f) {
                    escape(ch);
                } else if (ch == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
                    escape(next(1));  // U+0080..U+009F
                    i += 1;
                } else if (ch == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
                    escape(next(2) == 0xA8 ? 0x2028 : 0x2029);
                    i += 2;
                } else {
                    out += static_cast<char>(ch);  // UTF-8 passes through
                }
        }
    }
    out += '"';
}

class Parser {
  public:
    Parser(std::string_view text, std::string* error) : s_(text), error_(error) {}

    Json parseDocument() {
        skipSpace();
        Json v;
        if (!parseValue(v, 0)) return Json();
        skipSpace();
        if (pos_ != s_.size()) return fail("unexpected text after the value");
        return v;
    }

  private:
    static constexpr int kMaxDepth = 512;

    Json fail(const char* what) {
        if (error_ && !failed_) *error_ = std::string(what) + " at offset " + std::to_string(pos_);
        failed_ = true;
        return Json();
    }
    bool failB(const char* what) {
        fail(what);
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    bool parseValue(Json& out, int depth) {
        if (depth > kMaxDepth) return failB("nesting too deep");
        if (pos_ >= s_.size()) return failB("unexpected end of text");
        const char c = s_[pos_];
        if (c == '{') return parseObject(out, depth);
        if (c == '[') return parseArray(out, depth);
        if (c == '"') {
            std::string str;
            if (!parseString(str)) return false;
            out = Json(std::move(str));
            return true;
        }
        if (literal("true")) {
            out = Json(true);
            return true;
        }
        if (literal("false")) {
            out = Json(false);
            return true;
        }
        if (literal("null")) {
            out = Json();
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return parseNumber(out);
        return failB("unexpected character");
    }

    bool parseNumber(Json& out) {
        const size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        auto digits = [&] {
            size_t n = 0;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9')
                ++pos_, ++n;
            return n;
        };
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else if (digits() == 0) {
            return failB("bad number");
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) return failB("bad number");
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) return failB("bad number");
        }
        const std::string text(s_.substr(start, pos_ - start));
        out = Json(std::strtod(text.c_str(), nullptr));
        return true;
    }

    bool hex4(uint32_t& v) {
        if (pos_ + 4 > s_.size()) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[pos_++];
            v <<= 4;
            if (h >= '0' && h <= '9')
                v |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                v |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                v |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    static void appendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    bool parseString(std::string& out) {
        ++pos_;  // opening quote
        while (pos_ < s_.size()) {
            const unsigned char c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return failB("control character in string");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size()) break;
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    uint32_t cp;
                    if (!hex4(cp)) return failB("bad \\u escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low;
                        if (!literal("\\u") || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return failB("unpaired surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return failB("unpaired surrogate");
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    return failB("bad escape");
            }
        }
        return failB("unterminated string");
    }

    bool parseArray(Json& out, int depth) {
        ++pos_;
        Json arr = Json::array();
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            out = std::move(arr);
            return true;
        }
        for (;;) {
            skipSpace();
            Json v;
            if (!parseValue(v, depth + 1)) return false;
            arr.push(std::move(v));
            skipSpace();
            if (pos_ >= s_.size()) return failB("unterminated array");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == ']') {
                ++pos_;
                out = std::move(arr);
                return true;
            }
            return failB("expected , or ]");
        }
    }

    bool parseObject(Json& out, int depth) {
        ++pos_;
        Json obj = Json::object();
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            out = std::move(obj);
            return true;
        }
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '"') return failB("expected a key");
            std::string key;
            if (!parseString(key)) return false;
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return failB("expected :");
            ++pos_;
            skipSpace();
            Json v;
            if (!parseValue(v, depth + 1)) return false;
            obj.set(std::move(key), std::move(v));
            skipSpace();
            if (pos_ >= s_.size()) return failB("unterminated object");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == '}') {
                ++pos_;
                out = std::move(obj);
                return true;
            }
            return failB("expected , or }");
        }
    }

    std::string_view s_;
    std::string* error_;
    size_t pos_ = 0;
    bool failed_ = false;
};

void dumpTo(std::string& out, const Json& v);

}  // namespace

double Json::floatToDouble(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) return std::strtod(buf, nullptr);
    }
    return static_cast<double>(v);
}

Json& Json::set(std::string key, Json value) {
    if (!isObject()) value_ = Object{};
    auto& obj = std::get<Object>(value_);
    for (auto& [k, v] : obj) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    obj.emplace_back(std::move(key), std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    if (!isArray()) value_ = Array{};
    std::get<Array>(value_).push_back(std::move(value));
    return *this;
}

const std::string& Json::asString() const {
    static const std::string empty;
    return isString() ? std::get<std::string>(value_) : empty;
}

const Json::Array& Json::asArray() const {
    static const Array empty;
    return isArray() ? std::get<Array>(value_) : empty;
}

const Json::Object& Json::asObject() const {
    static const Object empty;
    return isObject() ? std::get<Object>(value_) : empty;
}

const Json& Json::operator[](std::string_view key) const {
    if (!isObject()) return nullJson();
    for (auto& [k, v] : std::get<Object>(value_))
        if (k == key) return v;
    return nullJson();
}

bool Json::contains(std::string_view key) const {
    if (!isObject()) return false;
    for (auto& [k, v] : std::get<Object>(value_))
        if (k == key) return true;
    return false;
}

const Json& Json::at(size_t index) const {
    if (!isArray() || index >= std::get<Array>(value_).size()) return nullJson();
    return std::get<Array>(value_)[index];
}

size_t Json::size() const {
    if (isArray()) return std::get<Array>(value_).size();
    if (isObject()) return std::get<Object>(value_).size();
    return 0;
}

namespace {
void dumpTo(std::string& out, const Json& v) {
    if (v.isNull()) {
        out += "null";
    } else if (v.isBool()) {
        out += v.asBool() ? "true" : "false";
    } else if (v.isNumber()) {
        appendNumber(out, v.asNumber());
    } else if (v.isString()) {
        appendString(out, v.asString());
    } else if (v.isArray()) {
        out += '[';
        bool first = true;
        for (auto& e : v.asArray()) {
            if (!first) out += ',';
            first = false;
            dumpTo(out, e);
        }
        out += ']';
    } else {
        out += '{';
        bool first = true;
        for (auto& [k, e] : v.asObject()) {
            if (!first) out += ',';
            first = false;
            appendString(out, k);
            out += ':';
            dumpTo(out, e);
        }
        out += '}';
    }
}
}  // namespace

std::string Json::dump() const {
    std::string out;
    dumpTo(out, *this);
    return out;
}

Json Json::parse(std::string_view text, std::string* error) {
    Parser p(text, error);
    return p.parseDocument();
}

}  // namespace engine
