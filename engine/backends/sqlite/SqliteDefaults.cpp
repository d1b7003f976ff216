#include "engine/backends/sqlite/SqliteDefaults.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

// Durability: the store runs in WAL mode with synchronous=NORMAL. Each set is its own
// autocommit statement, and a commit has written its frames into the WAL file (the kernel's page
// cache) before sqlite3_step returns, so killing the process right after a set loses nothing.
// Only a power cut can roll back the latest commits (never corrupt the file); flush() closes that
// gap with a checkpoint, which syncs the WAL and the database file.
constexpr const char* kSetup =
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS entries("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL,"
    "  value);";
constexpr const char* kSelect = "SELECT type, value FROM entries WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

bool isBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Runs a one-row query and returns its first column (empty with no row or on error; *rc gets
// the code).
std::string pragmaText(sqlite3* db, const char* sql, int* rc) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    *rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(st);
        if (*rc == SQLITE_ROW) {
            if (const unsigned char* t = sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(t);
        }
        if (*rc == SQLITE_ROW || *rc == SQLITE_DONE) *rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return out;
}

// The store's path as an SQLite URI ("file:" and the path with every byte that could mean
// something in a URI percent-encoded), for opening with URI parameters.
std::string fileUri(const std::string& path) {
    std::string uri = path.rfind('/', 0) == 0 ? "file://" : "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri;
}

const char* typeName(int type) {
    switch (type) {
        case 0:
            return "bool";
        case 1:
            return "int";
        default:
            return "string";
    }
}

}  // namespace

SqliteDefaults::SqliteDefaults(std::string path) : path_(std::move(path)) {
    std::lock_guard lock(mutex_);
    openFile();
}

SqliteDefaults::~SqliteDefaults() {
    std::lock_guard lock(mutex_);
    // One last try for the values that wait: after this nothing holds them.
    if (!unwritten_.empty()) {
        std::string why;
        if (writeUnwritten(&why))
            log("store: %s takes writes again: the %zu value(s) set meanwhile are written",
                path_.c_str(), unwritten_.size());
        else
            log("store: the %zu value(s) set while %s could not be written are lost (%s)",
                unwritten_.size(), path_.c_str(), why.c_str());
    }
    closeDb();
}

void SqliteDefaults::closeDb() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    if (db_) sqlite3_close(db_);  // the last connection checkpoints and removes the WAL
    db_ = nullptr;
}

bool SqliteDefaults::openChecked(const std::string& location, int flags, std::string* why) {
    int rc = sqlite3_open_v2(location.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code, const char* what) {
        *why = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        if (isBusy(code)) *why = "busy: " + *why;
        closeDb();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Check before changing anything, so a damaged file is moved aside exactly as it was found.
    // A file that is not a database fails at its first read.
    std::string check = pragmaText(db_, "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    if (check != "ok") {
        *why = "integrity check: " + check;
        closeDb();
        return false;
    }
    std::string found = pragmaText(
        db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'entries'", &rc);
    if (rc != SQLITE_OK) return fail(rc, "schema");
    // Preparing checks the layout: a table of that name with other columns, or a key that is not
    // unique, does not compile.
    if (!found.empty() && (rc = prepare()) != SQLITE_OK) return fail(rc, "table layout");
    return true;
}

int SqliteDefaults::prepare() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    int rc = sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    return rc;
}

SqliteDefaults::Opened SqliteDefaults::openWritable(std::string* why) {
    if (!openChecked(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why))
        return why->rfind("busy:", 0) == 0 ? Opened::Busy : Opened::Failed;
    // SQLite opens a file it may not write read-only, without a word: such a store is intact.
    if (sqlite3_db_readonly(db_, "main") == 1) return Opened::ReadOnly;
    int rc = SQLITE_OK;
    std::string mode = pragmaText(db_, "PRAGMA journal_mode=WAL", &rc);
    if (rc != SQLITE_OK || (mode != "wal" && mode != "memory")) {
        *why = rc != SQLITE_OK ? std::string("journal mode: ") + sqlite3_errmsg(db_)
                               : "journal mode is " + mode;
        closeDb();
        return Opened::Failed;
    }
    return setUp(why) ? Opened::Writable : Opened::Failed;
}

bool SqliteDefaults::setUp(std::string* why) {
    int rc = sqlite3_exec(db_, kSetup, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = prepare();
    if (rc == SQLITE_OK) return true;
    *why = std::string("set up: ") + sqlite3_errmsg(db_);
    closeDb();
    return false;
}

bool SqliteDefaults::openReadable(std::string* why) {
    // Read as it stands ("immutable": no locks, no side files made beside it) unless a WAL lies
    // beside it, whose commits only a normal read sees (and a normal read of a WAL store makes
    // its shared-memory file, which a read-only folder cannot hold).
    const std::string uri = fileUri(path_) + "?immutable=1";
    const int uriFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    std::string first;
    if (exists(path_ + "-wal")) {
        if (openChecked(path_, SQLITE_OPEN_READONLY, &first)) return true;
        if (openChecked(uri, uriFlags, why)) return true;
    } else {
        if (openChecked(uri, uriFlags, &first)) return true;
        if (openChecked(path_, SQLITE_OPEN_READONLY, why)) return true;
    }
    *why = first + "; " + *why;
    return false;
}

bool SqliteDefaults::copyToMemory(std::string* why) {
    sqlite3* memory = nullptr;
    int rc =
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db_, "main");
        if (!backup) {
            rc = sqlite3_errcode(memory);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_OK) rc = finished;
        }
    }
    if (rc != SQLITE_OK) {
        *why = std::string("copy: ") + (memory ? sqlite3_errmsg(memory) : sqlite3_errstr(rc));
        sqlite3_close(memory);
        closeDb();
        return false;
    }
    closeDb();  // the file is left exactly as it was
    db_ = memory;
    sqlite3_extended_result_codes(db_, 1);
    return setUp(why);
}

bool SqliteDefaults::openFile() {
    std::string why;
    // The one line a store that can be read but not written gets; its sets go to memory.
    auto keptInMemory = [this](const std::string& state) {
        log("store: %s %s; this run starts from its values and keeps its changes in memory",
            path_.c_str(), state.c_str());
        return false;
    };
    // A file we may not write is read without trying to: opening it for writing would still
    // make side files beside it.
    if (exists(path_) && faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0 &&
        errno == EACCES) {
        if (openReadable(&why) && copyToMemory(&why)) return keptInMemory("is read-only");
        why.clear();
    }
    switch (openWritable(&why)) {
        case Opened::Writable:
            persistent_ = true;
            return true;
        case Opened::ReadOnly:
            if (copyToMemory(&why)) return keptInMemory("is read-only");
            log("store: %s is read-only and could not be read (%s)", path_.c_str(), why.c_str());
            break;
        case Opened::Busy:
            // Another program holds the file: it is not damaged, so leave it alone.
            log("store: %s is in use (%s); keeping this run's values in memory", path_.c_str(),
                why.c_str());
            return openMemory();
        case Opened::Failed:
            break;
    }
    if (!exists(path_)) {
        log("store: cannot create %s (%s); keeping this run's values in memory", path_.c_str(),
            why.c_str());
        return openMemory();
    }
    // A store that can be read but not written (a read-only folder, say) is intact: the run
    // starts from its values. Only one that cannot be read at all is moved aside.
    std::string readWhy;
    if (openReadable(&readWhy) && copyToMemory(&readWhy))
        return keptInMemory("cannot be written (" + why + ")");
    log("store: %s is damaged or unreadable (%s)", path_.c_str(), why.c_str());
    if (!moveAside()) {
        log("store: keeping this run's values in memory");
    } else if (openWritable(&why) == Opened::Writable) {
        persistent_ = true;
        return true;
    } else {
        closeDb();
        log("store: cannot create %s (%s); keeping this run's values in memory", path_.c_str(),
            why.c_str());
    }
    return openMemory();
}

bool SqliteDefaults::openMemory() {
    std::string why;
    if (!openChecked(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &why) || !setUp(&why))
        log("store: no in-memory store either (%s)", why.c_str());
    return false;
}

bool SqliteDefaults::moveAside() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // A name free for the file and both its side files, so each move can succeed.
    auto taken = [](const std::string& name) {
        return exists(name) || exists(name + "-wal") || exists(name + "-shm");
    };
    std::string target = path_ + ".damaged-" + stamp;
    for (int n = 2; taken(target); ++n)
        target = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    if (std::rename(path_.c_str(), target.c_str()) != 0) {
        log("store: cannot move %s aside to %s", path_.c_str(), target.c_str());
        return false;
    }
    // A leftover WAL belongs to the damaged file; replayed into a fresh one it would corrupt it.
    // It goes with the file, and if it cannot, it stays where it is (never deleted) and no fresh
    // store is started beside it.
    bool moved = true;
    for (const char* side : {"-wal", "-shm"}) {
        std::string from = path_ + side;
        if (exists(from) && std::rename(from.c_str(), (target + side).c_str()) != 0) {
            log("store: cannot move %s aside to %s%s", from.c_str(), target.c_str(), side);
            moved = false;
        }
    }
    if (!moved) return false;
    log("store: moved the damaged store to %s and started a fresh one", target.c_str());
    return true;
}

std::optional<SqliteDefaults::Value> SqliteDefaults::lookUp(const std::string& key, Type wanted) {
    const char* want = typeName(static_cast<int>(wanted));
    auto mismatch = [&](const std::string& have) {
        if (typeMismatchLogged_.insert(key).second)
            log("store: \"%s\" holds a %s value, read as %s: using the default", key.c_str(),
                have.c_str(), want);
        return std::nullopt;
    };
    if (auto found = unwritten_.find(key); found != unwritten_.end()) {
        if (found->second.type != wanted)
            return mismatch(typeName(static_cast<int>(found->second.type)));
        return found->second;
    }
    if (!select_) return std::nullopt;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) {
        readFailureLogged_ = false;
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        // Once until a read succeeds again: a failing disk must not fill the log.
        if (!readFailureLogged_)
            log("store: cannot read \"%s\": %s", key.c_str(), sqlite3_errmsg(db_));
        readFailureLogged_ = true;
        sqlite3_reset(select_);
        return std::nullopt;
    }
    readFailureLogged_ = false;
    const unsigned char* have = sqlite3_column_text(select_, 0);
    const std::string haveName = have ? reinterpret_cast<const char*>(have) : "";
    if (haveName != want) {
        sqlite3_reset(select_);
        return mismatch(haveName);
    }
    Value value;
    value.type = wanted;
    if (wanted == Type::String) {
        const void* bytes = sqlite3_column_blob(select_, 1);
        const int size = sqlite3_column_bytes(select_, 1);
        if (bytes) value.text.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
    } else {
        value.number = sqlite3_column_int64(select_, 1);
    }
    sqlite3_reset(select_);
    return value;
}

bool SqliteDefaults::getBool(const std::string& key) {
    std::lock_guard lock(mutex_);
    const std::optional<Value> value = lookUp(key, Type::Bool);
    return value && value->number != 0;
}

int32_t SqliteDefaults::getInt(const std::string& key) {
    std::lock_guard lock(mutex_);
    const std::optional<Value> value = lookUp(key, Type::Int);
    if (!value) return 0;
    if (value->number < std::numeric_limits<int32_t>::min() ||
        value->number > std::numeric_limits<int32_t>::max()) {
        log("store: \"%s\" holds %lld, out of range: using 0", key.c_str(),
            static_cast<long long>(value->number));
        return 0;
    }
    return static_cast<int32_t>(value->number);
}

std::string SqliteDefaults::getString(const std::string& key) {
    std::lock_guard lock(mutex_);
    std::optional<Value> value = lookUp(key, Type::String);
    if (!value) return {};
    // The file may have been written by anything: text leaves the store as valid UTF-8.
    if (!isValidUtf8(value->text)) {
        if (invalidTextLogged_.insert(key).second)
            log("store: \"%s\" holds text that is not valid UTF-8: bad bytes read as U+FFFD",
                validUtf8(key).c_str());
        return validUtf8(value->text);
    }
    return std::move(value->text);
}

int SqliteDefaults::write(const std::string& key, const Value& value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, typeName(static_cast<int>(value.type)), -1, SQLITE_STATIC);
    if (value.type == Type::String)
        sqlite3_bind_text(upsert_, 3, value.text.data(), static_cast<int>(value.text.size()),
                          SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(upsert_, 3, value.number);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

void SqliteDefaults::store(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    if (!upsert_) return;
    typeMismatchLogged_.erase(key);
    invalidTextLogged_.erase(key);
    // While writes fail, sets wait in memory for the next retry: a failing disk is not asked
    // again at every press of a button.
    if (writesFailing_) {
        unwritten_[key] = std::move(value);
        return;
    }
    const int rc = write(key, value);
    if (rc == SQLITE_DONE) return;
    // The statement's transaction was rolled back, so the file still holds every set it took.
    log("store: cannot write \"%s\" to %s (%s); this run keeps its changes in memory and "
        "writes them when the file takes them again (tried every %.0f s)",
        key.c_str(), path_.c_str(), sqlite3_errmsg(db_), kRetrySeconds);
    writesFailing_ = true;
    lastTry_ = now_;
    unwritten_[key] = std::move(value);
}

bool SqliteDefaults::writeUnwritten(std::string* why) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = unwritten_.begin(); rc == SQLITE_OK && it != unwritten_.end(); ++it)
        if ((rc = write(it->first, it->second)) == SQLITE_DONE) rc = SQLITE_OK;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    *why = sqlite3_errmsg(db_);
    // A full disk may or may not have ended the transaction already.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void SqliteDefaults::retryPending(double now) {
    std::lock_guard lock(mutex_);
    now_ = now;
    if (!writesFailing_) return;
    if (now < lastTry_) lastTry_ = now;  // a clock that went back starts the wait again
    if (now - lastTry_ < kRetrySeconds) return;
    lastTry_ = now;
    std::string why;
    if (!writeUnwritten(&why)) return;  // still failing: said once already
    log("store: %s takes writes again: the %zu value(s) set meanwhile are written", path_.c_str(),
        unwritten_.size());
    unwritten_.clear();
    writesFailing_ = false;
}

size_t SqliteDefaults::unwrittenCount() {
    std::lock_guard lock(mutex_);
    return unwritten_.size();
}

void SqliteDefaults::setBool(const std::string& key, bool value) {
    store(key, Value{Type::Bool, value ? 1 : 0, {}});
}
void SqliteDefaults::setInt(const std::string& key, int32_t value) {
    store(key, Value{Type::Int, value, {}});
}
void SqliteDefaults::setString(const std::string& key, const std::string& value) {
    store(key, Value{Type::String, 0, value});
}

void SqliteDefaults::flush() {
    std::lock_guard lock(mutex_);
    // While writes fail there is nothing new in the file to make durable.
    if (!db_ || !persistent_ || writesFailing_) return;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        flushFailureLogged_ = false;
        return;
    }
    // The sets are in the WAL all the same; said once until a flush succeeds again.
    if (!flushFailureLogged_) log("store: flush failed: %s", sqlite3_errmsg(db_));
    flushFailureLogged_ = true;
}

}  // namespace engine
