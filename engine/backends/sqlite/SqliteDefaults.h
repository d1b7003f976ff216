#pragma once
// The persistent key-value store on SQLite: one row per key with its type, in a file of the
// writable folder.

#include <mutex>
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
    // Every set is durable against the process being killed once it returns; flush also makes
    // it durable against power loss (a WAL checkpoint, which syncs the files).
    void flush() override;

    const std::string& path() const { return path_; }
    // False when the store fell back to memory (nothing will outlive the run).
    bool isPersistent() const { return persistent_; }

  private:
    enum class Type { Bool, Int, String };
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
    sqlite3_stmt* lookUp(const std::string& key, Type wanted);
    void store(const std::string& key, Type type, int32_t number, const std::string* text);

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
