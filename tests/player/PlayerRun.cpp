/*
 * Runs a program as a child process and gathers what it left behind into a Run: exit code, output
 * and, for scripts, the trace. A script run makes a fresh folder, writes the script there, builds
 * the command line and goes through the same path as a plain command, then parses the trace once
 * the child has ended. The output is redirected into files in that folder, so the folder must
 * exist before the child starts. The Run also owns the folder's removal, so its paths are good
 * only while a copy of it lives.
 */
#include "tests/player/PlayerRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Declared by hand because POSIX leaves that to the program; passing it on gives the child this
// process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace playertest {

namespace {

// A file that cannot be opened reads as an empty string, so a child that wrote no trace simply
// yields no events.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One JSON value per line. A line that does not parse to an object, even a valid bare number, is
// kept in badLines for the tests to see.
void parseTrace(const std::string& text, Run& run) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::string error;
        engine::Json value = engine::parseJson(line, &error);
        if (value.is_object()) {
            run.trace.push_back(std::move(value));
        } else {
            run.badLines.push_back(line);
        }
    }
}

}  // namespace

std::vector<engine::Json> Run::events(const std::string& ev) const {
    std::vector<engine::Json> out;
    for (const engine::Json& e : trace) {
        if (e["ev"].get<std::string>() == ev) out.push_back(e);
    }
    return out;
}

std::string gameBinary() {
    return KD_GAME_BINARY;
}
std::string demoBinary() {
    return KD_DEMO_BINARY;
}

// The process id keeps parallel test programs apart and the counter keeps calls within one apart.
// Since ids get reused, a leftover folder of the same name is emptied first.
fs::path freshFolder(const std::string& stem) {
    static std::atomic<int> counter{0};
    fs::path base = fs::temp_directory_path() / ("kd-player-" + std::to_string(getpid()) + "-" +
                                                 std::to_string(counter++) + "-" + stem);
    fs::remove_all(base);
    fs::create_directories(base);
    return base;
}

Run runCommand(const std::vector<std::string>& argv, const fs::path& dir) {
    Run run;
    run.dir = dir;
    if (!std::getenv("KD_KEEP_RUNS")) {
        // The pointer is null, but a shared_ptr still calls its deleter when the last copy goes,
        // so copies of a Run share one removal. The error code keeps the deleter from throwing.
        run.cleanup = std::shared_ptr<void>(nullptr, [dir](void*) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        });
    }
    const fs::path outFile = dir / "stdout.txt";
    const fs::path errFile = dir / "stderr.txt";
    // Files rather than pipes: the child can write any amount without waiting for a reader.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Holds pointers into the strings of argv, which must not be empty, and ends with the null
    // that the spawn call requires.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Searches PATH, so a bare name such as "env" works. Failure comes back as the result, not
    // through errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        run.err = "cannot start " + argv[0];
        return run;
    }
    int status = 0;
    // A signal can interrupt the wait, so it is tried again.
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    // The shell's convention: a child ended by SIGSEGV, signal 11, gives 139.
    if (WIFSIGNALED(status)) run.exitCode = 128 + WTERMSIG(status);
    run.out = readAll(outFile);
    run.err = readAll(errFile);
    return run;
}

Run runScript(const std::string& binary, const std::string& script, const RunOptions& options) {
    const fs::path dir = freshFolder("run");
    const fs::path scriptFile = dir / "script.kdscript";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the child starts.
    std::ofstream(scriptFile, std::ios::binary) << script;
    const fs::path traceFile = dir / "trace.jsonl";
    // A folder from the caller lets several runs share stored data; the default one goes away with
    // the run.
    const fs::path data = options.data.empty() ? dir / "data" : options.data;
    std::vector<std::string> argv = {binary, "--headless", scriptFile.string(), "--shots",
                                     (dir / "shots").string()};
    if (!options.traceToStdout) {
        argv.push_back("--trace");
        argv.push_back(traceFile.string());
    }
    if (options.passData) {
        argv.push_back("--data");
        argv.push_back(data.string());
    }
    argv.insert(argv.end(), options.extraArgs.begin(), options.extraArgs.end());
    Run run = runCommand(argv, dir);
    run.shots = dir / "shots";
    run.data = data;
    parseTrace(options.traceToStdout ? run.out : readAll(traceFile), run);
    return run;
}

// Reads the header alone: an 8-byte signature, the IHDR chunk's length and its type at 12, then
// width at 16 and height at 20, hence the 24 bytes. Anything else, a missing file included, gives
// 0 by 0.
std::pair<int, int> pngSize(const fs::path& file) {
    std::string bytes = readAll(file);
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    // The bytes go through uint8_t first, or one above 0x7F could be sign-extended and spoil the
    // higher bits. 00 00 01 2C gives 256 + 44 = 300.
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

}  // namespace playertest
