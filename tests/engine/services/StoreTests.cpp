// The SQLite store: values and their types, persistence across processes, damaged files, a
// writer killed mid-write and a disk that fills up while the game runs.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>

#include <sqlite3.h>

#include "ServiceTestSupport.h"
#include "engine/backends/sqlite/SqliteDefaults.h"
#include "tests/support/SmallDisk.h"

extern char** environ;

namespace {

using engine::SqliteDefaults;
using kdtest::LogCapture;
using kdtest::TempDir;

// Runs the writer helper; returns its pid. With `out` its stdout goes to a pipe read from *out.
pid_t spawnWriter(const char* mode, const std::string& path, int* out = nullptr) {
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    std::string program = KD_STORE_WRITER;
    char* argv[] = {program.data(), const_cast<char*>(mode), const_cast<char*>(path.c_str()),
                    nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        close(fds[1]);
        *out = fds[0];
    }
    return pid;
}

int waitExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(SqliteDefaults, KeysNeverWrittenReadDefaultsAndValuesKeepTheirType) {
    TempDir dir;
    LogCapture logs;
    SqliteDefaults store(SqliteDefaults::pathIn(dir.folder()));
    ASSERT_TRUE(store.isPersistent());
    EXPECT_FALSE(store.getBool("never"));
    EXPECT_EQ(store.getInt("never"), 0);
    EXPECT_EQ(store.getString("never"), "");

    store.setBool("sound", true);
    store.setInt("characerSelect", 2);
    store.setInt("min", INT32_MIN);
    store.setString("cp_app_name", "one$two$three");
    store.setString("nul", std::string("a\0b", 3));
    EXPECT_TRUE(store.getBool("sound"));
    EXPECT_EQ(store.getInt("characerSelect"), 2);
    EXPECT_EQ(store.getInt("min"), INT32_MIN);
    EXPECT_EQ(store.getString("cp_app_name"), "one$two$three");
    EXPECT_EQ(store.getString("nul"), std::string("a\0b", 3));
    // Keys are exact, case included.
    store.setBool("FirstTime", true);
    EXPECT_FALSE(store.getBool("firstTime"));
    // A set replaces the value, and its type.
    store.setBool("sound", false);
    EXPECT_FALSE(store.getBool("sound"));
    store.setString("characerSelect", "1");
    EXPECT_EQ(store.getString("characerSelect"), "1");
    EXPECT_TRUE(logs.lines().empty()) << logs.all();
}

TEST(SqliteDefaults, ReadingAKeyAsAnotherTypeGivesThatTypesDefaultAndLogsOnce) {
    TempDir dir;
    LogCapture logs;
    SqliteDefaults store(SqliteDefaults::pathIn(dir.folder()));
    store.setInt("n", 7);
    EXPECT_FALSE(store.getBool("n"));
    EXPECT_EQ(store.getString("n"), "");
    EXPECT_FALSE(store.getBool("n"));
    EXPECT_EQ(logs.count("\"n\""), 1u) << logs.all();
    EXPECT_EQ(store.getInt("n"), 7);
}

// A file written by something else may hold any bytes as text: they leave the store as valid
// UTF-8, with one line per key, and valid text (NUL included) is read as it was.
TEST(SqliteDefaults, TextThatIsNotUtf8IsReadWithReplacementCharacters) {
    TempDir dir;
    const std::string path = SqliteDefaults::pathIn(dir.folder());
    { SqliteDefaults(path).setString("good", std::string("caf\xC3\xA9\0!", 7)); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "INSERT INTO entries VALUES(?1, 'string', ?2)", -1, &st, nullptr),
        SQLITE_OK);
    const std::string raw[][2] = {{"APPP_TO_SHOW_NAME", "Dr \xFF\xFE"},
                                  {"cp_app_promo", "Caf\xE9$\xED\xA0\x80"}};
    for (const auto& [key, value] : raw) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(st, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    LogCapture logs;
    SqliteDefaults store(path);
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(store.getString("APPP_TO_SHOW_NAME"), "Dr \xEF\xBF\xBD\xEF\xBF\xBD");
        EXPECT_EQ(store.getString("cp_app_promo"), "Caf\xEF\xBF\xBD$\xEF\xBF\xBD");
        EXPECT_EQ(store.getString("good"), std::string("caf\xC3\xA9\0!", 7));
    }
    EXPECT_EQ(logs.count("not valid UTF-8"), 2u) << logs.all();
    EXPECT_EQ(logs.count("\"APPP_TO_SHOW_NAME\""), 1u) << logs.all();
}

TEST(SqliteDefaults, ValuesWrittenByAnotherProcessAreReadAfterReopening) {
    TempDir dir;
    std::string path = SqliteDefaults::pathIn(dir.folder());
    {
        SqliteDefaults store(path);
        store.setInt("number", 5);
        store.setBool("keptFromBefore", true);
    }
    int status = waitExit(spawnWriter("write", path));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    SqliteDefaults store(path);
    EXPECT_TRUE(store.getBool("flag"));
    EXPECT_EQ(store.getInt("number"), -42);
    EXPECT_EQ(store.getString("text"), "h\xc3\xa9llo $ world");
    EXPECT_EQ(store.getString("empty"), "");
    EXPECT_EQ(store.getString("overwritten"), "now a string");
    EXPECT_EQ(store.getInt("overwritten"), 0);
    EXPECT_TRUE(store.getBool("keptFromBefore"));
}

TEST(SqliteDefaults, AWriterKilledMidWriteLeavesEveryAcknowledgedValue) {
    TempDir dir;
    LogCapture logs;
    std::string path = SqliteDefaults::pathIn(dir.folder());
    int32_t lastAck = 0;
    // Several rounds: each child starts from what the killed one left (with its WAL still there).
    for (int round = 0; round < 4; ++round) {
        int out = -1;
        pid_t pid = spawnWriter("loop", path, &out);
        int32_t value = 0;
        int acks = 0;
        bool killed = false;
        while (read(out, &value, sizeof value) == sizeof value) {
            EXPECT_GT(value, lastAck);
            lastAck = value;
            if (++acks == 150 + 60 * round && !killed) {
                kill(pid, SIGKILL);
                killed = true;  // acks already in the pipe are still read
            }
        }
        close(out);
        int status = waitExit(pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_GT(acks, 0);

        SqliteDefaults store(path);
        ASSERT_TRUE(store.isPersistent());
        int32_t counter = store.getInt("counter");
        // Every acknowledged write is there; at most the one under way is there too.
        EXPECT_GE(counter, lastAck);
        EXPECT_LE(counter, lastAck + 1);
        std::string echo = store.getString("echo");
        EXPECT_TRUE(echo == std::to_string(counter) || echo == std::to_string(counter - 1))
            << "counter " << counter << " echo " << echo;
        lastAck = counter;
    }
    EXPECT_TRUE(dir.namesStartingWith("user-defaults.sqlite.damaged").empty());
    EXPECT_EQ(logs.count("store:"), 0u) << logs.all();
}

// Ways a store file can be found spoiled.
struct Damage {
    const char* name;
    void (*spoil)(const std::string& path);
};

void garbage(const std::string& path) {
    kdtest::writeBytes(path, std::vector<uint8_t>(3000, 0x5a));
    // A WAL left beside it must not be replayed into the fresh store. (SQLite removes a WAL it
    // finds beside a file that is no database at all; it could not be applied to anything.)
    kdtest::writeBytes(path + "-wal", std::vector<uint8_t>(100, 0x33));
}

void headerOnly(const std::string& path) {
    std::vector<uint8_t> bytes(4096, 0xff);
    std::memcpy(bytes.data(), "SQLite format 3", 16);
    kdtest::writeBytes(path, bytes);
}

void otherLayout(const std::string& path) {
    // A real database whose table of that name has other columns.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "CREATE TABLE entries(name TEXT, amount INT);"
                           "INSERT INTO entries VALUES('x', 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

void brokenPages(const std::string& path) {
    {
        SqliteDefaults store(path);
        for (int i = 0; i < 3000; ++i)
            store.setString("key" + std::to_string(i), std::string(40, 'v'));
    }  // closing checkpoints the WAL into the file
    std::vector<uint8_t> bytes = kdtest::readBytes(path);
    ASSERT_GT(bytes.size(), 40000u);
    for (size_t i = 4096 + 100; i < bytes.size() - 4096; i += 997)
        bytes[i] ^= 0xa5;
    kdtest::writeBytes(path, bytes);
}

void folderInTheWay(const std::string& path) {
    std::filesystem::create_directory(path);
    kdtest::writeBytes(path + "/inside", {1, 2, 3});
}

// Test names and failure messages show the case, not the parameter's bytes.
void PrintTo(const Damage& damage, std::ostream* os) {
    *os << damage.name;
}

class DamagedStore : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsMovedAsideWithALogLineAndAFreshStoreIsUsed) {
    TempDir dir;
    std::string path = SqliteDefaults::pathIn(dir.folder());
    GetParam().spoil(path);
    std::vector<uint8_t> original = kdtest::readBytes(path);

    LogCapture logs;
    {
        SqliteDefaults store(path);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.getInt("x"), 0);
        EXPECT_EQ(store.getString("key5"), "");
        store.setInt("fresh", 3);
    }
    EXPECT_EQ(logs.count("damaged or unreadable"), 1u) << logs.all();
    EXPECT_EQ(logs.count("moved the damaged store"), 1u) << logs.all();

    auto aside = dir.namesStartingWith("user-defaults.sqlite.damaged-");
    auto main = std::find_if(aside.begin(), aside.end(), [](const std::string& n) {
        return n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos;
    });
    ASSERT_NE(main, aside.end()) << "the damaged file was not kept";
    EXPECT_EQ(kdtest::readBytes(dir.file(*main)), original) << "the damaged file was changed";
    if (std::string(GetParam().name) == "folderInTheWay") {
        EXPECT_EQ(kdtest::readBytes(dir.file(*main) + "/inside"), (std::vector<uint8_t>{1, 2, 3}));
    }

    SqliteDefaults reopened(path);
    EXPECT_EQ(reopened.getInt("fresh"), 3);
    EXPECT_EQ(dir.namesStartingWith("user-defaults.sqlite.damaged-").size(), aside.size())
        << "the fresh store was taken for damaged";
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStore,
                         testing::Values(Damage{"garbage", garbage},
                                         Damage{"headerOnly", headerOnly},
                                         Damage{"otherLayout", otherLayout},
                                         Damage{"brokenPages", brokenPages},
                                         Damage{"folderInTheWay", folderInTheWay}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteDefaults, ADamagedStoresWalIsNeverDeletedEvenWhenItsNameAsideIsTaken) {
    TempDir dir;
    std::string path = SqliteDefaults::pathIn(dir.folder());
    // SQLite itself replays or drops a WAL beside a file it can open; beside one it cannot
    // open at all, the WAL is left to us.
    folderInTheWay(path);
    const std::vector<uint8_t> wal(100, 0x33);
    kdtest::writeBytes(path + "-wal", wal);
    // Folders (not empty, so nothing can be renamed onto them) where the WAL would go for the
    // next few seconds' names.
    std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t < now + 4; ++t) {
        char stamp[32];
        std::tm tm{};
        localtime_r(&t, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        std::string blocker = path + ".damaged-" + stamp + "-wal";
        std::filesystem::create_directory(blocker);
        kdtest::writeBytes(blocker + "/inside", {1});
    }
    LogCapture logs;
    {
        SqliteDefaults store(path);
        store.setInt("fresh", 3);
        EXPECT_EQ(store.getInt("fresh"), 3);
    }
    EXPECT_EQ(logs.count("moved the damaged store"), 1u) << logs.all();
    size_t kept = 0;
    for (const std::string& name : dir.namesStartingWith("user-defaults.sqlite"))
        if (std::filesystem::is_regular_file(dir.file(name)) &&
            kdtest::readBytes(dir.file(name)) == wal)
            ++kept;
    EXPECT_EQ(kept, 1u) << "the damaged store's WAL was lost";
    SqliteDefaults reopened(path);
    EXPECT_EQ(reopened.getInt("fresh"), 3);
}

// --- files and folders the run may not write -----------------------------------------------

// Runs `body` in a child process that may not do what its file modes forbid: as root (CI runs
// the suite as root, and root reads and writes every file whatever its mode) the child gives up
// root for "nobody" after the fork, with `folder` and what is in it handed to that user first.
// The child's report comes back as JSON; a child that crashed reports {"crashed": status}.
engine::Json unprivileged(const std::string& folder, const std::function<engine::Json()>& body) {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        if (chown(folder.c_str(), kNobody, kNogroup) != 0) ADD_FAILURE() << "chown " << folder;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (lchown(e.path().c_str(), kNobody, kNogroup) != 0) ADD_FAILURE() << e.path();
    }
    int fds[2];
    if (pipe(fds) != 0) return engine::Json{{"crashed", "pipe"}};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        engine::Json report;
        if (root && (setgroups(0, nullptr) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0))
            report = engine::Json{{"crashed", "cannot become nobody"}};
        else
            report = body();
        const std::string text = engine::jsonLine(report);
        ssize_t ignored = write(fds[1], text.data(), text.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return engine::Json{{"crashed", status}};
    return engine::parseJson(text);
}

enum class Outcome {
    Written,        // the store works as ever: its values read, its sets kept in the file
    KeptInMemory,   // the file's values are read; sets stay in memory; the file is untouched
    MovedAside,     // a fresh store in the file's place, the old one beside it
    EmptyInMemory,  // nothing to read and nowhere to write: an empty store for the run
};

struct Permissions {
    const char* name;
    int fileMode;    // -1: no file
    int folderMode;  // of the store's folder
    Outcome outcome;
    const char* logged;    // part of the one line about the store (or of its first line)
    bool walLeft = false;  // the last values are still in the WAL of a writer that was killed
};

void PrintTo(const Permissions& p, std::ostream* os) {
    *os << p.name;
}

class StorePermissions : public testing::TestWithParam<Permissions> {};

TEST_P(StorePermissions, AStoreThatCanBeReadKeepsItsValuesAndOnlyAnUnreadableOneIsMovedAside) {
    const Permissions& p = GetParam();
    TempDir dir;
    const std::string path = SqliteDefaults::pathIn(dir.folder());
    std::vector<uint8_t> original;
    if (p.fileMode >= 0) {
        auto write = [&] {
            SqliteDefaults store(path);
            store.setBool("sound", true);
            store.setInt("characerSelect", 2);
            store.setString("name", "Dr \xC3\xA9");
            if (p.walLeft) _exit(0);  // killed before it closed: nothing checkpointed
        };                            // closed: checkpointed, no WAL left
        if (p.walLeft) {
            SqliteDefaults(path).setInt("characerSelect", 1);  // the file's own older value
            const pid_t writer = fork();
            if (writer == 0) write();
            ASSERT_EQ(waitExit(writer), 0);
            ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
        } else {
            write();
        }
        original = kdtest::readBytes(path);
        ASSERT_FALSE(original.empty());
        chmod(path.c_str(), static_cast<mode_t>(p.fileMode));
    }
    chmod(dir.folder().c_str(), static_cast<mode_t>(p.folderMode));

    engine::Json report = unprivileged(dir.folder(), [&] {
        LogCapture logs;
        engine::Json r = engine::Json::object();
        {
            SqliteDefaults store(path);
            r["persistent"] = store.isPersistent();
            r["sound"] = store.getBool("sound");
            r["select"] = store.getInt("characerSelect");
            r["name"] = store.getString("name");
            // The sound switch: each press reads the value and sets the other one.
            store.setBool("sound", !store.getBool("sound"));
            r["soundAfterPress"] = store.getBool("sound");
            store.setString("name", "changed");
            store.flush();
            r["nameAfterSet"] = store.getString("name");
        }
        engine::Json lines = engine::Json::array();
        for (const std::string& l : logs.lines())
            lines.push_back(l);
        r["logs"] = lines;
        return r;
    });
    chmod(dir.folder().c_str(), 0700);
    ASSERT_FALSE(report.contains("crashed")) << engine::jsonLine(report);
    const engine::Json& logs = report["logs"];
    if (p.outcome != Outcome::Written) {
        ASSERT_GE(logs.size(), 1u) << engine::jsonLine(report);
        EXPECT_NE(logs.at(0).get<std::string>().find(p.logged), std::string::npos)
            << engine::jsonLine(report);
    }
    EXPECT_EQ(report["soundAfterPress"].get<bool>(), !report["sound"].get<bool>())
        << engine::jsonLine(report);
    EXPECT_EQ(report["nameAfterSet"].get<std::string>(), "changed");
    const auto aside = dir.namesStartingWith("user-defaults.sqlite.damaged-");

    switch (p.outcome) {
        case Outcome::Written: {
            EXPECT_EQ(logs.size(), 0u) << engine::jsonLine(report);
            EXPECT_TRUE(report["persistent"].get<bool>());
            EXPECT_EQ(report["select"].get<double>(), 2);
            EXPECT_TRUE(aside.empty());
            SqliteDefaults reopened(path);
            EXPECT_EQ(reopened.getString("name"), "changed");
            EXPECT_EQ(reopened.getBool("sound"), report["soundAfterPress"].get<bool>());
            break;
        }
        case Outcome::KeptInMemory:
            EXPECT_EQ(logs.size(), 1u) << engine::jsonLine(report);
            EXPECT_FALSE(report["persistent"].get<bool>());
            EXPECT_TRUE(report["sound"].get<bool>());
            EXPECT_EQ(report["select"].get<double>(), 2);
            EXPECT_EQ(report["name"].get<std::string>(), "Dr \xC3\xA9");
            EXPECT_TRUE(aside.empty()) << "an intact store was moved aside";
            EXPECT_EQ(kdtest::readBytes(path), original) << "the store file was changed";
            break;
        case Outcome::MovedAside: {
            EXPECT_TRUE(report["persistent"].get<bool>()) << engine::jsonLine(report);
            EXPECT_FALSE(report["sound"].get<bool>());
            ASSERT_EQ(aside.size(), 1u);
            chmod(dir.file(aside[0]).c_str(), 0600);
            EXPECT_EQ(kdtest::readBytes(dir.file(aside[0])), original)
                << "the unreadable store was changed";
            SqliteDefaults reopened(path);
            EXPECT_EQ(reopened.getString("name"), "changed");
            break;
        }
        case Outcome::EmptyInMemory:
            EXPECT_FALSE(report["persistent"].get<bool>()) << engine::jsonLine(report);
            EXPECT_FALSE(report["sound"].get<bool>());
            EXPECT_EQ(report["name"].get<std::string>(), "");
            EXPECT_TRUE(aside.empty());
            if (p.fileMode >= 0) {
                chmod(path.c_str(), 0600);
                EXPECT_EQ(kdtest::readBytes(path), original) << "the store file was changed";
            }
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, StorePermissions,
    testing::Values(
        Permissions{"readOnlyFile", 0444, 0755, Outcome::KeptInMemory, "is read-only"},
        Permissions{"readOnlyFileInReadOnlyFolder", 0444, 0555, Outcome::KeptInMemory,
                    "is read-only"},
        Permissions{"readOnlyFileWithTheWalOfAKilledWriter", 0444, 0755, Outcome::KeptInMemory,
                    "is read-only", true},
        Permissions{"readOnlyFileAndFolderWithTheWalOfAKilledWriter", 0444, 0555,
                    Outcome::KeptInMemory, "is read-only", true},
        // Its side files are there to write in: the store works as ever.
        Permissions{"writableFileAndWalInAReadOnlyFolder", 0644, 0555, Outcome::Written, "", true},
        Permissions{"writableFileInReadOnlyFolder", 0644, 0555, Outcome::KeptInMemory,
                    "cannot be written"},
        Permissions{"unreadable", 0, 0755, Outcome::MovedAside, "damaged or unreadable"},
        Permissions{"unreadableInReadOnlyFolder", 0, 0555, Outcome::EmptyInMemory,
                    "damaged or unreadable"},
        Permissions{"noFileInReadOnlyFolder", -1, 0555, Outcome::EmptyInMemory, "cannot create"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteDefaults, AFolderThatCannotHoldTheFileKeepsValuesForTheRun) {
    TempDir dir;
    LogCapture logs;
    SqliteDefaults store(dir.file("no-such-folder/user-defaults.sqlite"));
    EXPECT_FALSE(store.isPersistent());
    store.setString("k", "v");
    store.flush();
    EXPECT_EQ(store.getString("k"), "v");
    EXPECT_EQ(logs.count("memory"), 1u) << logs.all();
}

// --- a disk that fills up while the game runs ------------------------------------------------

namespace full {

constexpr size_t kDisk = 320 * 1024;
const std::string kBig(150 * 1024, 'p');  // more than a full disk's WAL has room for

// What the run stored before the disk filled: every value acknowledged as kept.
void storeBefore(SqliteDefaults& store) {
    store.setBool("sound", true);
    store.setInt("characerSelect", 2);
    store.setString("cp_app_name", "Tooth Hero$Pet Vet");
    store.flush();
}

void expectBefore(SqliteDefaults& store) {
    EXPECT_EQ(store.getInt("characerSelect"), 2);
    EXPECT_EQ(store.getString("cp_app_name"), "Tooth Hero$Pet Vet");
}

// Fills the disk and makes the next write fail; returns the filler's path.
std::string fillUntilAWriteFails(SqliteDefaults& store, const std::string& folder) {
    const std::string filler = kdtest::fillDisk(folder);
    store.setString("cp_app_promo", kBig);
    EXPECT_EQ(store.unwrittenCount(), 1u) << "the write on a full disk did not fail";
    EXPECT_EQ(store.getString("cp_app_promo"), kBig) << "a read does not see what was set";
    return filler;
}

// The sound switch pressed every 7 s for `minutes` of the store's clock from `t`, with the
// engine's frames (retryPending) between presses: each press reads the value and sets the
// other, as the settings overlay does. Returns the value it was left at; *t moves on.
bool pressTheSwitch(SqliteDefaults& store, const LogCapture& logs, double* t, double minutes) {
    std::vector<std::pair<double, size_t>> lines;  // the store's log lines seen by each time
    bool sound = store.getBool("sound");
    for (const double end = *t + minutes * 60; *t < end; *t += 7) {
        store.retryPending(*t);
        store.setBool("sound", !sound);
        sound = !sound;
        EXPECT_EQ(store.getBool("sound"), sound) << "at " << *t << " s the switch stuck";
        lines.emplace_back(*t, logs.count("store:"));
    }
    for (const auto& [at, count] : lines)
        for (const auto& [before, earlier] : lines) {
            if (before < at && at - before <= 60) {
                EXPECT_LE(count - earlier, 3u)
                    << "store lines between " << before << " and " << at << " s:\n"
                    << logs.all();
            }
        }
    return sound;
}

}  // namespace full

TEST(SqliteDefaults, OnADiskThatFillsTheSwitchWorksAndItsValuesAreWrittenOnceSpaceReturns) {
    KD_ON_SMALL_DISK(full::kDisk, [](const std::string& folder) {
        LogCapture logs;
        const std::string path = SqliteDefaults::pathIn(folder);
        SqliteDefaults store(path);
        ASSERT_TRUE(store.isPersistent());
        full::storeBefore(store);
        const std::string filler = full::fillUntilAWriteFails(store, folder);
        EXPECT_EQ(logs.count("cannot write \"cp_app_promo\""), 1u) << logs.all();
        double t = 1;
        const bool sound = full::pressTheSwitch(store, logs, &t, 4);
        // Still full: the file holds what it held, another reader sees that.
        {
            SqliteDefaults reader(path);
            full::expectBefore(reader);
            EXPECT_TRUE(reader.getBool("sound"));
            EXPECT_EQ(reader.getString("cp_app_promo"), "");
        }
        ASSERT_EQ(unlink(filler.c_str()), 0);
        store.retryPending(t + SqliteDefaults::kRetrySeconds);
        EXPECT_EQ(store.unwrittenCount(), 0u) << logs.all();
        EXPECT_EQ(logs.count("takes writes again"), 1u) << logs.all();
        // Written as before from now on.
        store.setInt("after", 5);
        EXPECT_EQ(store.unwrittenCount(), 0u);

        SqliteDefaults reopened(path);
        full::expectBefore(reopened);
        EXPECT_EQ(reopened.getBool("sound"), sound);
        EXPECT_EQ(reopened.getString("cp_app_promo"), full::kBig);
        EXPECT_EQ(reopened.getInt("after"), 5);
        EXPECT_EQ(logs.count("store:"), 2u) << logs.all();
    });
}

// The run ends with the disk still full: its last try fails with one line, and what the file
// had taken before the disk filled is all there when it is opened again.
TEST(SqliteDefaults, ARunThatEndsOnAFullDiskLosesNothingTheFileHadTaken) {
    KD_ON_SMALL_DISK(full::kDisk, [](const std::string& folder) {
        LogCapture logs;
        const std::string path = SqliteDefaults::pathIn(folder);
        std::string filler;
        {
            SqliteDefaults store(path);
            full::storeBefore(store);
            filler = full::fillUntilAWriteFails(store, folder);
            double t = 0;
            full::pressTheSwitch(store, logs, &t, 2);
        }
        EXPECT_EQ(logs.count("could not be written are lost"), 1u) << logs.all();
        ASSERT_EQ(unlink(filler.c_str()), 0);
        SqliteDefaults reopened(path);
        EXPECT_TRUE(reopened.isPersistent());
        full::expectBefore(reopened);
        EXPECT_TRUE(reopened.getBool("sound"));
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(logs.count("damaged"), 0u) << logs.all();
    });
}

}  // namespace
