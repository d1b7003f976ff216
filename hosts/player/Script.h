#pragma once
// The headless player's script: one command a line, parsed and checked as a whole before anything
// runs, so a typo on the last line fails at once instead of after a minute of play.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

enum class Op {
    Size,
    Seed,
    Launch,
    Init,
    Wait,
    Down,
    Move,
    Up,
    Tap,
    Drag,
    Back,
    Background,
    Foreground,
    Store,
    Reply,
    Shot,
    Dump,
    State,
};

// Where a touch goes: scene coordinates, or a node name resolved when the command runs.
struct Target {
    std::string name;  // empty: use x, y
    float x = 0;
    float y = 0;
    bool named() const { return !name.empty(); }
};

enum class StoreType { Bool, Int, String };

struct Command {
    Op op = Op::Dump;
    int line = 0;                 // 1-based line in the script
    std::vector<Target> targets;  // down/move/up/tap: one; drag: two
    int width = 0, height = 0;    // size, init
    uint32_t seed = 0;
    double seconds = 0;  // wait
    int steps = 0;       // drag: the number of moves
    std::string key;     // store
    StoreType storeType = StoreType::Bool;
    bool boolValue = false;
    int32_t intValue = 0;
    std::string stringValue;
    std::string group, name;  // reply GROUP NAME; shot NAME (in name)
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<Command> commands;
    std::vector<ScriptError> warnings;  // lines that run but are likely mistakes
};

// Largest window side `size` and `init` accept, and the longest `wait` (a day of play).
inline constexpr int kMaxSide = 16384;
inline constexpr double kMaxWait = 86400;
inline constexpr int kMaxDragSteps = 100000;
// Coordinates lie within a million points of the origin: far past any window, and every one
// stays a float that converts to a whole pixel without overflow wherever it goes.
inline constexpr double kMaxCoordinate = 1000000;

// The largest script file read (4 MiB): far beyond any script written or generated for a run
// (a line is a few bytes and `drag` makes many moves of one line), small enough that parsing
// every line of it stays well within memory.
inline constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;

// Reads a script file. Only a regular file of at most kMaxScriptBytes is read: a folder, a pipe
// or a device (/dev/zero) is refused without reading it. On failure returns nullopt with
// *error set to the whole line for stderr: "SCRIPT: why" for a refused file, "kids-doctor:
// cannot read the script SCRIPT: why" for one that cannot be opened.
std::optional<std::string> readScriptFile(const std::string& path, std::string* error);

// Parses a whole script. On the first bad line returns nullopt and fills *error.
std::optional<Script> parseScript(std::string_view text, ScriptError* error);

// The command's keyword as written in scripts ("tap", "drag", ...).
const char* opName(Op op);

}  // namespace player
