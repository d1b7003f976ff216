// A trace, a screenshot or a dump the player cannot write (a full disk, a folder that cannot be
// made) fails the run: exit code 1 with a message on stderr, never 0 with a lost trace.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/player/PlayerRun.h"

namespace {

namespace fs = std::filesystem;

const char* const kScript = "launch\nwait 0.1\ndump\nshot menu\n";

// A tmpfs of `bytes` at `dir`, unmounted and removed with it; mounted() is false where this
// machine lets no one mount.
class SmallDisk {
  public:
    SmallDisk(const fs::path& dir, size_t bytes) : dir_(dir) {
        fs::create_directories(dir_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount(dir_.c_str());
    }
    bool mounted() const { return mounted_; }
    const fs::path& dir() const { return dir_; }

  private:
    fs::path dir_;
    bool mounted_ = false;
};

// A run in a folder of its own inside `dir` (removed with the run), writing where `args` say.
playertest::Run run(const fs::path& parent, std::vector<std::string> args,
                    const std::string& redirect = "") {
    static int runs = 0;
    const fs::path dir = parent / ("run" + std::to_string(++runs));
    fs::create_directories(dir);
    std::ofstream(dir / "script.kdscript") << kScript;
    std::string command = "'" + playertest::gameBinary() + "' --headless '" +
                          (dir / "script.kdscript").string() + "' --data '" +
                          (dir / "data").string() + "'";
    for (const std::string& a : args)
        command += " '" + a + "'";
    fs::create_directories(dir / "data");
    return playertest::runCommand({"/bin/sh", "-c", command + redirect}, dir);
}

TEST(PlayerWriteFailures, WhatCannotBeWrittenFailsTheRunWithAMessage) {
    const fs::path dir = playertest::freshFolder("write-failures");
    std::ofstream(dir / "a-file") << "x";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* redirect;
        const char* message;
    };
    const std::string shots = (dir / "shots").string();
    const Case cases[] = {
        {"a trace on a full device",
         {"--trace", "/dev/full", "--shots", shots},
         "",
         "kids-doctor: writing the trace failed: No space left on device"},
        {"a trace on stdout to a full device",
         {"--shots", shots},
         " >/dev/full",
         "kids-doctor: writing the trace failed: No space left on device"},
        {"a trace whose folder cannot be made",
         {"--trace", (dir / "a-file" / "sub" / "trace.jsonl").string(), "--shots", shots},
         "",
         "kids-doctor: cannot write the trace to"},
        {"shots whose folder cannot be made",
         {"--trace", (dir / "trace.jsonl").string(), "--shots",
          (dir / "a-file" / "shots").string()},
         "",
         "cannot make the shots folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const playertest::Run r = run(dir, c.args, c.redirect);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Reported once, not at every line that follows.
        EXPECT_EQ(r.err.find(c.message), r.err.rfind(c.message)) << r.err;
    }
    // The same run with room to write: 0, the trace and the shot whole.
    const playertest::Run ok =
        run(dir, {"--trace", (dir / "trace.jsonl").string(), "--shots", shots});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(playertest::pngSize(dir / "shots" / "menu.png"), (std::pair<int, int>{768, 1024}));
    fs::remove_all(dir);
}

// A disk that fills while the game runs: the dump's trace line, or the screenshot, no longer
// fits.
TEST(PlayerWriteFailures, ADiskThatFillsDuringTheRunFailsIt) {
    const fs::path dir = playertest::freshFolder("full-disk");
    struct Removed {
        fs::path dir;
        ~Removed() { fs::remove_all(dir); }
    } removed{dir};  // after the disk is unmounted
    SmallDisk disk(dir / "disk", 4096);
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): skipped";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        // The launch's lines fit in 4 KB, the dump of the menu's tree does not.
        {"the trace",
         {"--trace", (disk.dir() / "trace.jsonl").string(), "--shots", (dir / "shots").string()},
         "kids-doctor: writing the trace failed: No space left on device"},
        {"a screenshot",
         {"--trace", (dir / "trace.jsonl").string(), "--shots", disk.dir().string()},
         "script.kdscript:4: cannot write " + (disk.dir() / "menu.png").string() +
             ": No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(disk.dir()))
            fs::remove_all(entry.path());
        const playertest::Run r = run(dir, c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Nothing half-written is left as a picture.
    EXPECT_FALSE(fs::exists(disk.dir() / "menu.png"));
    EXPECT_FALSE(fs::exists(disk.dir() / "menu.png.tmp"));
}

}  // namespace
