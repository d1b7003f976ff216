#pragma once
// Runs the kids-doctor binary on a script, as a user would, and hands back what it left: exit
// code, stdout, stderr, the parsed trace and the folders of shots and data. Game tests can reuse
// it with their own scripts.
//
//   playertest::Run run = playertest::runScript(playertest::demoBinary(), "launch\nwait
//   1\ndump\n"); EXPECT_EQ(run.exitCode, 0);
//   EXPECT_EQ(run.events("dump")[0]["scene"].get<std::string>(), "DemoLayer");

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Json.h"

namespace playertest {

// One frame of the player's clock (the engine's animation interval).
constexpr double kFrame = 1.0 / 60.0;

struct Run {
    int exitCode = -1;  // the process's exit status; 128 + N when killed by signal N
    std::string out;
    std::string err;
    std::vector<engine::Json> trace;    // one value per trace line
    std::vector<std::string> badLines;  // trace lines that did not parse as JSON objects
    std::filesystem::path dir;          // the run's folder (script, trace, shots/, data/)
    std::filesystem::path shots;
    std::filesystem::path data;

    std::vector<engine::Json> events(const std::string& ev) const;

    // The folder is removed when the last copy of the run goes, unless KD_KEEP_RUNS is set.
    std::shared_ptr<void> cleanup;
};

struct RunOptions {
    std::vector<std::string> extraArgs;
    std::filesystem::path data;  // empty: <dir>/data (fresh for this run)
    bool passData = true;        // false: no --data (the player's own default)
    bool traceToStdout = false;  // no --trace: the trace is read from stdout
};

// The binaries under test (paths set by the build).
std::string gameBinary();
std::string demoBinary();

// A fresh folder under the temporary directory, unique per call; the caller removes it (runs
// made in it by runScript do).
std::filesystem::path freshFolder(const std::string& stem);

// Writes `script` to <dir>/script.kdscript and runs `binary --headless` on it with --trace,
// --shots and --data in <dir>.
Run runScript(const std::string& binary, const std::string& script, const RunOptions& options = {});

// Runs any command line (argv[0] is the program) with stdout and stderr captured; for the
// desktop host under xvfb-run.
Run runCommand(const std::vector<std::string>& argv, const std::filesystem::path& dir);

// Width and height from a PNG file's header; {0, 0} when it is not a PNG.
std::pair<int, int> pngSize(const std::filesystem::path& file);

}  // namespace playertest
