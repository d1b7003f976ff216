/*
 * Keeps typed settings as tagged text, in localStorage while the browser accepts writes and in
 * memory_ after its first refusal. The typed setters all go through store() and the typed getters
 * through lookUp(), so the tag is added and checked in one place each. Reads try memory_ first,
 * then the browser.
 */
#include "engine/backends/web/WebStore.h"

#include <emscripten.h>

#include <charconv>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

// Strings cross whole, NUL characters included: as bytes and a length.
// A stored value as malloc'ed UTF-8 bytes (their count in *size), or null when there is none (or
// no storage).
// clang-format off
EM_JS(char*, kd_store_get, (const char* key, int keySize, int* size), {
    var value = null;
    try {
        var name = new TextDecoder().decode(HEAPU8.subarray(key, key + keySize));
        // Merely touching localStorage can throw where storage is blocked; value then stays null
        // and the key reads as absent.
        value = window.localStorage.getItem(name);
    } catch (e) {
    }
    if (value === null) return 0;
    var bytes = new TextEncoder().encode(value);
    var out = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, out);
    HEAP32[size >> 2] = bytes.length;
    return out;
});
// clang-format on

// 1 when the browser kept the value.
// clang-format off
EM_JS(int, kd_store_set, (const char* key, int keySize, const char* value, int valueSize), {
    try {
        var decoder = new TextDecoder();
        // setItem throws when the quota is full, which the catch turns into 0 so that store() can
        // fall back to memory.
        window.localStorage.setItem(decoder.decode(HEAPU8.subarray(key, key + keySize)),
                                    decoder.decode(HEAPU8.subarray(value, value + valueSize)));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace engine {

namespace {

const char* typeName(char type) {
    return type == 'b' ? "bool" : type == 'i' ? "int" : "string";
}

}  // namespace

WebStore::WebStore(std::string prefix) : prefix_(std::move(prefix)) {}

// Memory is asked first because, after a refusal, localStorage may still hold an older value of
// the same key. A stored "i:42" asked for as 'i' gives "42"; asked for as 'b' it gives nullopt and
// a log line.
std::optional<std::string> WebStore::lookUp(const std::string& key, char type) {
    std::string value;
    if (auto found = memory_.find(key); found != memory_.end()) {
        value = found->second;
    } else {
        const std::string name = prefix_ + key;
        int size = 0;
        char* stored = kd_store_get(name.data(), static_cast<int>(name.size()), &size);
        if (!stored) return std::nullopt;
        // The explicit length keeps NUL characters in the value. The copy is made before the
        // malloc'ed buffer, owned by this side, is freed.
        value.assign(stored, static_cast<size_t>(size));
        std::free(stored);
    }
    // Two characters are enough: "s:" is a stored empty string and returns "", not nullopt.
    if (value.size() >= 2 && value[1] == ':' && value[0] == type) return value.substr(2);
    if (mismatchLogged_.insert(key).second) {
        const bool known = value.size() >= 2 && value[1] == ':' &&
                           (value[0] == 'b' || value[0] == 'i' || value[0] == 's');
        if (known)
            log("store: \"%s\" holds a %s value, read as %s: using the default", key.c_str(),
                typeName(value[0]), typeName(type));
        else
            log("store: \"%s\" holds a value of no known type, read as %s: using the default",
                key.c_str(), typeName(type));
    }
    return std::nullopt;
}

void WebStore::store(const std::string& key, char type, const std::string& value) {
    std::string tagged = std::string(1, type) + ":" + value;
    // A new value forgets the old complaint, so a later read with the wrong type is logged again.
    mismatchLogged_.erase(key);
    const std::string name = prefix_ + key;
    // Once persistent_ is false the browser is not asked again, and later sets go straight to
    // memory_.
    if (persistent_ && kd_store_set(name.data(), static_cast<int>(name.size()), tagged.data(),
                                    static_cast<int>(tagged.size())))
        return;
    if (persistent_) {
        persistent_ = false;
        log("store: the browser keeps no more values for this page: the settings last for this "
            "visit only");
    }
    // The refused value lands here too, so the set that failed is still readable. Keys saved
    // earlier keep being read from localStorage.
    memory_[key] = std::move(tagged);
}

bool WebStore::getBool(const std::string& key) {
    const std::optional<std::string> value = lookUp(key, 'b');
    return value && *value == "1";
}

int32_t WebStore::getInt(const std::string& key) {
    const std::optional<std::string> value = lookUp(key, 'i');
    if (!value) return 0;
    int64_t number = 0;
    // Parsing into 64 bits lets 3000000000 parse and then fail the range test. An empty value or
    // one beyond 64 bits sets error, and the end test rejects trailing text such as "12x".
    const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), number);
    if (error != std::errc() || end != value->data() + value->size() ||
        number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
        log("store: \"%s\" holds %s, not a 32-bit number: using 0", key.c_str(), value->c_str());
        return 0;
    }
    return static_cast<int32_t>(number);
}

std::string WebStore::getString(const std::string& key) {
    return lookUp(key, 's').value_or("");
}

void WebStore::setBool(const std::string& key, bool value) {
    store(key, 'b', value ? "1" : "0");
}

void WebStore::setInt(const std::string& key, int32_t value) {
    store(key, 'i', std::to_string(value));
}

void WebStore::setString(const std::string& key, const std::string& value) {
    // The browser holds text: bytes that are not UTF-8 are kept as U+FFFD, as they would read.
    store(key, 's', validUtf8(value));
}

}  // namespace engine
