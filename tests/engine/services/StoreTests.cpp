// The SQLite store: values and their types, persistence across processes, damaged files and a
// writer killed mid-write.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include <sqlite3.h>

#include "ServiceTestSupport.h"
#include "engine/backends/sqlite/SqliteDefaults.h"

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

void unreadable(const std::string& path) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    {
        SqliteDefaults store(path);
        store.setInt("x", 1);
    }
    chmod(path.c_str(), 0);
}

void folderInTheWay(const std::string& path) {
    std::filesystem::create_directory(path);
    kdtest::writeBytes(path + "/inside", {1, 2, 3});
}

class DamagedStore : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStore, IsMovedAsideWithALogLineAndAFreshStoreIsUsed) {
    TempDir dir;
    std::string path = SqliteDefaults::pathIn(dir.folder());
    GetParam().spoil(path);
    if (testing::Test::IsSkipped()) return;
    chmod(path.c_str(), 0700);  // keep the copy readable for the comparison below
    std::vector<uint8_t> original = kdtest::readBytes(path);
    if (std::string(GetParam().name) == "unreadable") chmod(path.c_str(), 0);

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
    chmod(dir.file(*main).c_str(), 0700);
    EXPECT_EQ(kdtest::readBytes(dir.file(*main)), original) << "the damaged file was changed";
    if (std::string(GetParam().name) == "folderInTheWay") {
        EXPECT_EQ(kdtest::readBytes(dir.file(*main) + "/inside"), (std::vector<uint8_t>{1, 2, 3}));
    }

    SqliteDefaults reopened(path);
    EXPECT_EQ(reopened.getInt("fresh"), 3);
    EXPECT_EQ(dir.namesStartingWith("user-defaults.sqlite.damaged-").size(), aside.size())
        << "the fresh store was taken for damaged";
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedStore,
    testing::Values(Damage{"garbage", garbage}, Damage{"headerOnly", headerOnly},
                    Damage{"otherLayout", otherLayout}, Damage{"brokenPages", brokenPages},
                    Damage{"unreadable", unreadable}, Damage{"folderInTheWay", folderInTheWay}),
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

}  // namespace
