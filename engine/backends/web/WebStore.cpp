#include "engine/backends/web/WebStore.h"

#include <emscripten.h>

#include <charconv>
#include <cstdlib>
#include <limits>

#include "engine/base/Json.h"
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

// 1 when the browser kept the value; else 0, with the browser's reason for kd_store_why().
// clang-format off
EM_JS(int, kd_store_set, (const char* key, int keySize, const char* value, int valueSize), {
    try {
        var decoder = new TextDecoder();
        window.localStorage.setItem(decoder.decode(HEAPU8.subarray(key, key + keySize)),
                                    decoder.decode(HEAPU8.subarray(value, value + valueSize)));
        return 1;
    } catch (e) {
        Module.kdStoreWhy = String(e && e.name || e);
        return 0;
    }
});
// clang-format on

// The reason of the last refusal, malloc'ed.
// clang-format off
EM_JS(char*, kd_store_why, (), {
    var why = Module.kdStoreWhy || 'refused';
    var size = lengthBytesUTF8(why) + 1;
    var out = _malloc(size);
    stringToUTF8(why, out, size);
    return out;
});
// clang-format on

// --- large values: held by the page (a Map of its script), kept in IndexedDB -------------------

// Reads every kept large value into the page's Map, then calls back once (also when there is
// no IndexedDB, or it gives no answer within 5 s: the Map then lives for the visit only, and the
// game is not held up).
// clang-format off
EM_JS(void, kd_store_large_open, (), {
    Module.kdStoreLarge = new Map();
    Module.kdStoreDb = null;
    var answered = false;
    var timer = setTimeout(function() { done('no answer within 5 s'); }, 5000);
    var done = function(why) {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        var text = 0;
        if (why) {
            var size = lengthBytesUTF8(why) + 1;
            text = _malloc(size);
            stringToUTF8(why, text, size);
        }
        _kd_store_large_opened(text);
        if (text) _free(text);
    };
    var request;
    try {
        request = window.indexedDB.open('kids-doctor-store', 1);
    } catch (e) {
        done(String(e && e.name || e));
        return;
    }
    request.onupgradeneeded = function() { request.result.createObjectStore('values'); };
    request.onerror = function() { done(String(request.error && request.error.name)); };
    request.onblocked = function() { done('blocked'); };
    request.onsuccess = function() {
        var db = request.result;
        if (answered) return;  // too late: the game runs from the page's Map already
        try {
            var transaction = db.transaction('values', 'readonly');
            var cursor = transaction.objectStore('values').openCursor();
            cursor.onsuccess = function() {
                var at = cursor.result;
                if (!at || answered) return;
                if (typeof at.value === 'string') Module.kdStoreLarge.set(String(at.key), at.value);
                at.continue();
            };
            transaction.oncomplete = function() {
                if (answered) return;
                Module.kdStoreDb = db;
                done(null);
            };
            transaction.onabort = function() { done(String(transaction.error && transaction.error.name)); };
        } catch (e) {
            done(String(e && e.name || e));
        }
    };
});
// clang-format on

// clang-format off
EM_JS(char*, kd_store_large_get, (const char* key, int keySize, int* size), {
    var name = new TextDecoder().decode(HEAPU8.subarray(key, key + keySize));
    var value = Module.kdStoreLarge ? Module.kdStoreLarge.get(name) : undefined;
    if (value === undefined) return 0;
    var bytes = new TextEncoder().encode(value);
    var out = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, out);
    HEAP32[size >> 2] = bytes.length;
    return out;
});
// clang-format on

// clang-format off
EM_JS(void, kd_store_large_set, (const char* key, int keySize, const char* value, int valueSize), {
    var decoder = new TextDecoder();
    if (!Module.kdStoreLarge) Module.kdStoreLarge = new Map();
    Module.kdStoreLarge.set(decoder.decode(HEAPU8.subarray(key, key + keySize)),
                            decoder.decode(HEAPU8.subarray(value, value + valueSize)));
});
// clang-format on

// Writes the page's value of `key` to IndexedDB; answers _kd_store_large_written(generation).
// clang-format off
EM_JS(void, kd_store_large_write, (const char* key, int keySize, int generation), {
    var name = new TextDecoder().decode(HEAPU8.subarray(key, key + keySize));
    var answer = function(kept, why) {
        var text = 0;
        if (why) {
            var size = lengthBytesUTF8(why) + 1;
            text = _malloc(size);
            stringToUTF8(why, text, size);
        }
        _kd_store_large_written(generation, kept, text);
        if (text) _free(text);
    };
    var db = Module.kdStoreDb;
    var value = Module.kdStoreLarge ? Module.kdStoreLarge.get(name) : undefined;
    if (!db || value === undefined) {
        setTimeout(function() { answer(0, db ? 'no value' : 'no IndexedDB for this page'); }, 0);
        return;
    }
    try {
        var transaction = db.transaction('values', 'readwrite');
        transaction.objectStore('values').put(value, name);
        transaction.oncomplete = function() { answer(1, null); };
        transaction.onabort = function() {
            answer(0, String(transaction.error && transaction.error.name || 'aborted'));
        };
    } catch (e) {
        setTimeout(function() { answer(0, String(e && e.name || e)); }, 0);
    }
});
// clang-format on

// The page forgets the large value of `key` (it is kept inline now); IndexedDB's copy goes too.
// clang-format off
EM_JS(void, kd_store_large_forget, (const char* key, int keySize), {
    if (!Module.kdStoreLarge) return;
    var name = new TextDecoder().decode(HEAPU8.subarray(key, key + keySize));
    if (!Module.kdStoreLarge.delete(name) || !Module.kdStoreDb) return;
    try {
        Module.kdStoreDb.transaction('values', 'readwrite').objectStore('values').delete(name);
    } catch (e) {
    }
});
// clang-format on

// The keys (without the prefix) whose localStorage string is longer than `limit`, as a JSON
// array, malloc'ed.
// clang-format off
EM_JS(char*, kd_store_long_inline_keys, (const char* prefix, int prefixSize, int limit), {
    var keys = [];
    try {
        var start = new TextDecoder().decode(HEAPU8.subarray(prefix, prefix + prefixSize));
        var storage = window.localStorage;
        for (var i = 0; i < storage.length; ++i) {
            var name = storage.key(i);
            if (name === null || name.indexOf(start) !== 0) continue;
            var value = storage.getItem(name);
            if (value && value.indexOf('s:') === 0 && value.length - 2 > limit / 3)
                keys.push(name.substring(start.length));
        }
    } catch (e) {
    }
    var json = JSON.stringify(keys);
    var size = lengthBytesUTF8(json) + 1;
    var out = _malloc(size);
    stringToUTF8(json, out, size);
    return out;
});
// clang-format on

namespace engine {

namespace {

WebStore* liveStore = nullptr;  // the page has one
void (*whenOpen)() = nullptr;

const char* typeName(char type) {
    return type == 'b' ? "bool" : type == 'i' ? "int" : "string";
}

std::string taken(char* malloced, size_t size) {
    std::string text(malloced, size);
    std::free(malloced);
    return text;
}

std::string why() {
    char* text = kd_store_why();
    std::string out = text ? text : "refused";
    std::free(text);
    return out;
}

bool setItem(const std::string& name, const std::string& tagged) {
    return kd_store_set(name.data(), static_cast<int>(name.size()), tagged.data(),
                        static_cast<int>(tagged.size())) != 0;
}

std::optional<std::string> largeValue(const std::string& name) {
    int size = 0;
    char* text = kd_store_large_get(name.data(), static_cast<int>(name.size()), &size);
    if (!text) return std::nullopt;
    return taken(text, static_cast<size_t>(size));
}

}  // namespace

}  // namespace engine

extern "C" {
EMSCRIPTEN_KEEPALIVE void kd_store_large_opened(const char* error) {
    if (error && *error)
        engine::log(
            "store: the browser gives this page no IndexedDB (%s): long values last for "
            "this visit only",
            error);
    if (void (*ready)() = engine::whenOpen) {
        engine::whenOpen = nullptr;
        ready();
    }
}
EMSCRIPTEN_KEEPALIVE void kd_store_large_written(int generation, int kept, const char* why) {
    engine::WebStore::largeValueWritten(generation, kept != 0, why);
}
}

namespace engine {

void WebStore::openLargeValues(void (*ready)()) {
    whenOpen = ready;
    kd_store_large_open();
}

WebStore::WebStore(std::string prefix) : prefix_(std::move(prefix)) {
    liveStore = this;
    moveLargeInlineValues();
}

WebStore::~WebStore() {
    if (liveStore == this) liveStore = nullptr;
}

void WebStore::moveLargeInlineValues() {
    char* json = kd_store_long_inline_keys(prefix_.data(), static_cast<int>(prefix_.size()),
                                           static_cast<int>(kInlineBytes));
    const Json keys = Json::parse(json ? json : "[]", nullptr, false);
    std::free(json);
    if (!keys.is_array()) return;
    for (const Json& key : keys) {
        if (!key.is_string()) continue;
        const std::string name = key.get<std::string>();
        if (std::optional<std::string> value = lookUp(name, 's');
            value && value->size() > kInlineBytes)
            store(name, 's', *value);
    }
}

std::optional<std::string> WebStore::lookUp(const std::string& key, char type) {
    const std::string name = prefix_ + key;
    std::string value;
    if (auto found = unsaved_.find(key); found != unsaved_.end()) {
        value = found->second;
    } else {
        int size = 0;
        char* stored = kd_store_get(name.data(), static_cast<int>(name.size()), &size);
        if (!stored) return std::nullopt;
        value = taken(stored, static_cast<size_t>(size));
    }
    if (value == "x:") {
        std::optional<std::string> large = largeValue(name);
        if (!large) {
            if (mismatchLogged_.insert(key).second)
                log("store: \"%s\" was kept apart and is not there: using the default",
                    key.c_str());
            return std::nullopt;
        }
        value = "s:" + *large;
    }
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
    mismatchLogged_.erase(key);
    const std::string name = prefix_ + key;
    if (type == 's' && value.size() > kInlineBytes) {
        // The page holds it at once (reads find it); IndexedDB keeps it a moment later.
        kd_store_large_set(name.data(), static_cast<int>(name.size()), value.data(),
                           static_cast<int>(value.size()));
        unsaved_[key] = "x:";
        if (largeRefused_)
            latest_.erase(key);  // waits for the next try
        else
            writeLarge(key);
        return;
    }
    latest_.erase(key);  // a large write of it still under way is out of date
    std::string tagged = std::string(1, type) + ":" + value;
    if (!inlineRefused_ && setItem(name, tagged)) {
        unsaved_.erase(key);
        kd_store_large_forget(name.data(), static_cast<int>(name.size()));
        keptAgainIfAllKept();
        return;
    }
    unsaved_[key] = std::move(tagged);
    if (!inlineRefused_) refused(key, why(), &inlineRefused_);
}

void WebStore::writeLarge(const std::string& key) {
    const int generation = nextGeneration_++;
    latest_[key] = generation;
    writing_[generation] = key;
    const std::string name = prefix_ + key;
    kd_store_large_write(name.data(), static_cast<int>(name.size()), generation);
}

void WebStore::largeValueWritten(int generation, bool kept, const char* why) {
    if (liveStore) liveStore->written(generation, kept, why ? why : "");
}

void WebStore::written(int generation, bool kept, const std::string& reason) {
    const auto found = writing_.find(generation);
    if (found == writing_.end()) return;
    const std::string key = found->second;
    writing_.erase(found);
    const auto newest = latest_.find(key);
    if (newest == latest_.end() || newest->second != generation) return;  // set again since
    latest_.erase(newest);
    if (!kept) {
        if (!largeRefused_) refused(key, reason, &largeRefused_);
        return;
    }
    // IndexedDB has it: the entry in localStorage now says where it is.
    if (inlineRefused_ || !setItem(prefix_ + key, "x:")) {
        if (!inlineRefused_) refused(key, why(), &inlineRefused_);
        return;
    }
    unsaved_.erase(key);
    if (largeRefused_) {
        bool waiting = false;
        for (const auto& [k, tagged] : unsaved_)
            waiting = waiting || tagged == "x:";
        largeRefused_ = waiting;
    }
    keptAgainIfAllKept();
}

void WebStore::refused(const std::string& key, const std::string& reason, bool* flag) {
    if (!inlineRefused_ && !largeRefused_) lastTry_ = now_;
    *flag = true;
    refusedSinceKept_ = true;
    log("store: the browser would not keep \"%s\" (%s); this visit keeps its changes in memory "
        "and tries again every %.0f s (a reload finds the values kept before)",
        key.c_str(), reason.c_str(), kRetrySeconds);
}

void WebStore::keptAgainIfAllKept() {
    if (!refusedSinceKept_ || !unsaved_.empty()) return;
    refusedSinceKept_ = false;
    log("store: the browser keeps this page's values again; those set meanwhile are kept");
}

void WebStore::retryPending(double now) {
    now_ = now;
    if (!inlineRefused_ && !largeRefused_) return;
    if (now < lastTry_) lastTry_ = now;  // a clock that went back starts the wait again
    if (now - lastTry_ < kRetrySeconds) return;
    lastTry_ = now;
    // Tried again as they stand: a refusal now says nothing new. Large values are written
    // again (IndexedDB answers later); the refusal stands until all of them are kept.
    inlineRefused_ = false;
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        const std::string& key = it->first;
        if (it->second == "x:") {
            if (!latest_.count(key)) writeLarge(key);
            ++it;
            continue;
        }
        if (!inlineRefused_ && setItem(prefix_ + key, it->second)) {
            const std::string name = prefix_ + key;
            kd_store_large_forget(name.data(), static_cast<int>(name.size()));
            it = unsaved_.erase(it);
        } else {
            inlineRefused_ = true;
            ++it;
        }
    }
    keptAgainIfAllKept();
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
