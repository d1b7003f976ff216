#pragma once
// The persistent key-value store on SQLite: one row per key with its type, in a file of the
// writable folder.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engine/services/UserDefaults.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteDefaults final : public UserDefaults {
  public:
    static constexpr const char* kFileName = "user-defaults.sqlite";

    // Opens or creates the store file. A store that can be read but not written (a read-only
    // file, or a file in a read-only folder) is intact: the run starts from an in-memory copy of
    // its values, where its sets go, with one log line, and the file is left as it is. A file
    // that is not a store of ours (not a database, failing its integrity check, or with another
    // table layout) or cannot be read is renamed to "<file>.damaged-<timestamp>" (its WAL and
    // shared-memory files beside it) with a log line and a fresh store is started in its place.
    // Nothing is ever deleted: if the file or a side file cannot be moved aside, or not even a
    // fresh file can be made, the store lives in memory for this run.
    //
    // Writes that start failing while the game runs (a full disk, an I/O error, a file another
    // program holds locked): the first failed set logs one line, and from
    // then on sets are kept in memory, where reads find them, and the file is left as it was
    // (every set it had taken stays in it). retryPending() writes them all in one transaction
    // at most once every kRetrySeconds of the clock it is given; once that succeeds the store
    // writes as before, with one more line. Closing the store makes one last try.
    explicit SqliteDefaults(std::string path);
    ~SqliteDefaults() override;
    SqliteDefaults(const SqliteDefaults&) = delete;
    SqliteDefaults& operator=(const SqliteDefaults&) = delete;

    // The store in `writableFolder` (which ends with '/').
    static std::string pathIn(const std::string& writableFolder) {
        return writableFolder + kFileName;
    }

    bool getBool(const std::string& key) override;
    int32_t getInt(const std::string& key) override;
    // A string value that is not valid UTF-8 (a file written by something else) reads with its
    // bad bytes as U+FFFD, logged once per key.
    std::string getString(const std::string& key) override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int32_t value) override;
    void setString(const std::string& key, const std::string& value) override;
    // Every set is durable against the process being killed once it returns (unless writes are
    // failing: then once a retry has written it); flush also makes it durable against power
    // loss (a WAL checkpoint, which syncs the files).
    void flush() override;
    void retryPending(double now) override;

    static constexpr double kRetrySeconds = 60;

    const std::string& path() const { return path_; }
    // False when the store fell back to memory (nothing will outlive the run).
    bool isPersistent() const { return persistent_; }
    // How many values were set while the file could not be written and wait for a retry.
    size_t unwrittenCount();

  private:
    enum class Type { Bool, Int, String };
    struct Value {
        Type type = Type::Bool;
        int64_t number = 0;
        std::string text;
    };
    enum class Opened { Writable, ReadOnly, Busy, Failed };
    bool openFile();
    // Opens `location` and checks that it is a store of ours (or an empty database); db_ stays
    // open on success, closed otherwise with *why set.
    bool openChecked(const std::string& location, int flags, std::string* why);
    Opened openWritable(std::string* why);
    bool openReadable(std::string* why);
    // Replaces the open file by an in-memory copy of it, ready for reads and sets.
    bool copyToMemory(std::string* why);
    bool openMemory();  // an empty store for this run; false (it is not persistent)
    bool setUp(std::string* why);
    int prepare();
    void closeDb();
    bool moveAside();  // false when the file (or a side file of it) stayed where it was
    // The value of `key` when it is of type `wanted` (a value of another type is logged once
    // per key and reads as absent).
    std::optional<Value> lookUp(const std::string& key, Type wanted);
    void store(const std::string& key, Value value);
    // One upsert; the SQLite result code.
    int write(const std::string& key, const Value& value);
    // Every unwritten value in one transaction; false (nothing written) when it fails.
    bool writeUnwritten(std::string* why);

    // Values set since writes began to fail, newest per key; empty while writes succeed.
    std::map<std::string, Value> unwritten_;
    bool writesFailing_ = false;
    double now_ = 0;      // the latest time retryPending() was given
    double lastTry_ = 0;  // when writing was last tried while failing
    bool readFailureLogged_ = false;
    bool flushFailureLogged_ = false;

    std::mutex mutex_;  // the Java side may write from its own thread
    std::string path_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::set<std::string> typeMismatchLogged_;
    std::set<std::string> invalidTextLogged_;
};

}  // namespace engine
