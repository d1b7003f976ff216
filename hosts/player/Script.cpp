/*
 * Turns script text into a list of checked commands. readScriptFile() loads the bytes with a size
 * limit; parseScript() walks the lines, cuts comments, splits each line into tokens and lets a
 * LineParser fill one Command. checkOrder() then tests that command against whether `launch` has
 * been seen. The first bad line ends the parse with its number and a message, while doubtful but
 * usable lines only add warnings. Tokens are views into the script text, so that text must outlive
 * the parse; commands hold strings of their own.
 */
#include "hosts/player/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/base/Utf8.h"

namespace player {

using engine::isValidUtf8;
using engine::validUtf8;

namespace {

// A view, not a copy. The offset lets store() go back to the line and read a value with its blanks
// intact.
struct Token {
    std::string_view text;
    size_t offset = 0;  // in the line
};

// Counting '\r' as a blank lets files with CRLF line ends parse like others. '\n' is not needed,
// since lines are already split there.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Where the line's comment begins: the first '#' (one written \# is a literal '#', for store
// values), or the end of the line.
size_t commentStart(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        // Steps over both characters of the pair: in `a\#b # c` the '#' at index 2 is passed and
        // the comment starts at index 5. The backslash itself stays in the line for store() to
        // drop.
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '#') {
            ++i;
        } else if (line[i] == '#') {
            return i;
        }
    }
    return line.size();
}

// Splits a line (its comment already cut off) at blanks.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        // Blanks at the end of the line lead here, so no empty token is ever made. Code that looks
        // at the first character of a token relies on that.
        if (i >= line.size()) break;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        tokens.push_back({line.substr(start, i - start), start});
    }
    return tokens;
}

// Only a is lowered, so b must be given in lower case. The cast matters because tolower is
// undefined for negative char values.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    }
    return true;
}

std::string quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Parses one line into the Command it was given. It needs at least one token, because keyword()
// reads the first without a check and argCount() would wrap round on none. After a failure the
// command may be half filled and must be dropped, as parseScript() does.
class LineParser {
  public:
    LineParser(std::string_view line, std::vector<Token> tokens, Command& command)
        : line_(line), tokens_(std::move(tokens)), command_(command) {}

    // Each returns false and sets message() on a bad line.
    bool parse();
    const std::string& message() const { return message_; }

  private:
    // Returns false so that a check can report and leave in one statement.
    bool fail(std::string message) {
        message_ = std::move(message);
        return false;
    }
    std::string_view keyword() const { return tokens_[0].text; }
    size_t argCount() const { return tokens_.size() - 1; }
    std::string_view arg(size_t i) const { return tokens_[i + 1].text; }

    // The usage text goes into the middle of the message: `init 5` gives "'init' takes W H, got 1
    // argument".
    bool expectArgs(size_t n, const char* usage) {
        if (argCount() == n) return true;
        return fail(quoted(keyword()) + " takes " + usage + ", got " + std::to_string(argCount()) +
                    " argument" + (argCount() == 1 ? "" : "s"));
    }
    bool number(std::string_view text, const char* what, double& out);
    bool coordinate(std::string_view text, const char* what, double& out);
    bool integer(std::string_view text, const char* what, long long low, long long high,
                 long long& out);
    bool side(std::string_view text, const char* what, int& out);
    // Reads one target (X Y or @name) starting at argument *index.
    bool target(size_t* index, const char* usage);
    bool targets(size_t count, const char* usage);
    bool store();
    bool shotName();

    // The line without its comment. The tokens alone would not do, as they lose the number of
    // blanks between words.
    std::string_view line_;
    std::vector<Token> tokens_;
    Command& command_;
    std::string message_;
};

// Numbers as people write them: "+5" and ".5" too (from_chars takes no '+').
std::string_view unsigned_(std::string_view text) {
    // Only a plus is removed; a minus stays for from_chars. "+-5" and "++5" are left whole, so
    // from_chars refuses them instead of reading what follows the first sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

bool LineParser::number(std::string_view written, const char* what, double& out) {
    const std::string_view text = unsigned_(written);
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Three different refusals: ec for text that is no number or is out of range, ptr for
    // something left over as in "12px", and isfinite because from_chars also accepts "inf" and
    // "nan". The caller's value is written only when all three pass.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return fail(quoted(keyword()) + ": " + what + " must be a number, got " + quoted(written));
    }
    out = value;
    return true;
}

bool LineParser::coordinate(std::string_view text, const char* what, double& out) {
    if (!number(text, what, out)) return false;
    // The bound applies to both signs and is checked while the value is still a double, before
    // target() narrows it to float.
    if (std::fabs(out) <= kMaxCoordinate) return true;
    const std::string bound = std::to_string(static_cast<long>(kMaxCoordinate));
    return fail(quoted(keyword()) + ": " + what + " must be from -" + bound + " to " + bound +
                ", got " + quoted(text));
}

bool LineParser::integer(std::string_view written, const char* what, long long low, long long high,
                         long long& out) {
    const std::string_view text = unsigned_(written);
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "1.5" stops at the point, so ptr is not at the end and the text is refused, not cut to 1.
    if (ec != std::errc() || ptr != end) {
        return fail(quoted(keyword()) + ": " + what + " must be a whole number, got " +
                    quoted(written));
    }
    if (value < low || value > high) {
        return fail(quoted(keyword()) + ": " + what + " must be from " + std::to_string(low) +
                    " to " + std::to_string(high) + ", got " + quoted(written));
    }
    out = value;
    return true;
}

// The lower limit of 1 keeps a zero or negative size away from the engine and the game.
bool LineParser::side(std::string_view text, const char* what, int& out) {
    long long v = 0;
    if (!integer(text, what, 1, kMaxSide, v)) return false;
    out = static_cast<int>(v);
    return true;
}

// Reads one target and moves *index past it, by one argument for a name and by two for
// coordinates. A caller can therefore read targets of either kind one after another without
// knowing their lengths.
bool LineParser::target(size_t* index, const char* usage) {
    size_t i = *index;
    if (i >= argCount()) return fail(quoted(keyword()) + " takes " + usage);
    Target t;
    std::string_view first = arg(i);
    // A name ends at the first blank, like any token, so a node with a blank in its name cannot be
    // reached this way.
    if (first[0] == '@') {
        if (first.size() == 1) return fail(quoted(keyword()) + ": '@' needs a node name");
        t.name = std::string(first.substr(1));
        *index = i + 1;
    } else {
        if (i + 1 >= argCount()) return fail(quoted(keyword()) + " takes " + usage);
        double x = 0, y = 0;
        if (!coordinate(arg(i), "X", x) || !coordinate(arg(i + 1), "Y", y)) return false;
        t.x = static_cast<float>(x);
        t.y = static_cast<float>(y);
        *index = i + 2;
    }
    command_.targets.push_back(std::move(t));
    return true;
}

bool LineParser::targets(size_t count, const char* usage) {
    size_t i = 0;
    for (size_t n = 0; n < count; ++n) {
        if (!target(&i, usage)) return false;
    }
    // Anything left after the last target is an error, so `tap 10 20 30` is refused and its 30 is
    // not ignored.
    if (i != argCount()) return fail(quoted(keyword()) + " takes " + usage);
    return true;
}

bool LineParser::store() {
    const char* usage = "KEY bool|int|string VALUE";
    // Only key and type are required at this point, because a string may be empty: `store k
    // string` stores "".
    if (argCount() < 2) return fail("'store' takes " + std::string(usage));
    command_.key = std::string(arg(0));
    std::string_view type = arg(1);
    if (type == "string") {
        // The value is the rest of the line up to its comment, blanks inside it kept; \#
        // stands for a '#' in the value.
        size_t start = tokens_[2].offset + tokens_[2].text.size();
        while (start < line_.size() && isBlank(line_[start]))
            ++start;
        size_t end = line_.size();
        // Stopping at start keeps the range from turning over when there is no value.
        while (end > start && isBlank(line_[end - 1]))
            --end;
        command_.storeType = StoreType::String;
        std::string value;
        for (size_t i = start; i < end; ++i) {
            // Drops the backslash alone; the next round adds the '#', so `a\#b` becomes "a#b". A
            // backslash before any other character is kept.
            if (line_[i] == '\\' && i + 1 < end && line_[i + 1] == '#') continue;
            value += line_[i];
        }
        command_.stringValue = std::move(value);
        return true;
    }
    if (type != "bool" && type != "int") {
        return fail("'store': type must be bool, int or string, got " + quoted(type));
    }
    if (argCount() != 3) {
        return fail("'store' " + std::string(type) + " takes one value, got " +
                    std::to_string(argCount() - 2));
    }
    std::string_view value = arg(2);
    if (type == "bool") {
        command_.storeType = StoreType::Bool;
        // "True" and "TRUE" pass as well; the digits 1 and 0 are matched exactly, so "01" is
        // refused.
        if (equalsNoCase(value, "true") || value == "1") {
            command_.boolValue = true;
        } else if (equalsNoCase(value, "false") || value == "0") {
            command_.boolValue = false;
        } else {
            return fail("'store': a bool is true or false, got " + quoted(value));
        }
        return true;
    }
    long long v = 0;
    // The limits are those of int32_t, so the cast below loses nothing: 2147483647 is accepted and
    // 2147483648 is not.
    if (!integer(value, "the value", std::numeric_limits<int32_t>::min(),
                 std::numeric_limits<int32_t>::max(), v)) {
        return false;
    }
    command_.storeType = StoreType::Int;
    command_.intValue = static_cast<int32_t>(v);
    return true;
}

// Shots land in the shots folder; a name is a plain file name, never a path.
bool LineParser::shotName() {
    if (!expectArgs(1, "NAME")) return false;
    std::string_view name = arg(0);
    // Barring a leading dot rules out "." and ".." as well as hidden files. With ".png" added, the
    // longest name has 204 characters, under the 255 bytes that common file systems allow.
    bool ok = name.size() <= 200 && name[0] != '.';
    for (char c : name) {
        // The ranges are spelled out so that the result does not depend on the locale. A slash is
        // not among them, which keeps the picture inside its folder.
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
        ok = ok && allowed;
    }
    if (!ok) {
        return fail("'shot': NAME may use letters, digits, '_', '-' and '.' (not first), got " +
                    quoted(name));
    }
    command_.name = std::string(name);
    return true;
}

struct Keyword {
    const char* text;
    Op op;
};
// Read in both directions: parse() looks up the word, opName() the Op. A new command needs a row
// here, a case in parse() and one in the player's execute(); checkOrder() makes it wait for
// `launch` unless it is listed there.
constexpr Keyword kKeywords[] = {
    {"size", Op::Size},
    {"seed", Op::Seed},
    {"launch", Op::Launch},
    {"init", Op::Init},
    {"wait", Op::Wait},
    {"down", Op::Down},
    {"move", Op::Move},
    {"up", Op::Up},
    {"tap", Op::Tap},
    {"drag", Op::Drag},
    {"back", Op::Back},
    {"background", Op::Background},
    {"foreground", Op::Foreground},
    {"store", Op::Store},
    {"reply", Op::Reply},
    {"shot", Op::Shot},
    {"dump", Op::Dump},
    {"state", Op::State},
};

bool LineParser::parse() {
    std::optional<Op> op;
    for (const Keyword& k : kKeywords) {
        // The match is exact, so "Tap" is an unknown command.
        if (keyword() == k.text) op = k.op;
    }
    if (!op) return fail("unknown command " + quoted(keyword()));
    command_.op = *op;
    switch (*op) {
        case Op::Size:
        case Op::Init:
            // The && stops at the first failure, so the message tells of the leftmost mistake.
            return expectArgs(2, "W H") && side(arg(0), "W", command_.width) &&
                   side(arg(1), "H", command_.height);
        case Op::Seed: {
            if (!expectArgs(1, "N")) return false;
            long long v = 0;
            // Read as long long, which holds the whole uint32_t range, so the cast keeps every
            // accepted seed unchanged.
            if (!integer(arg(0), "N", 0, std::numeric_limits<uint32_t>::max(), v)) return false;
            command_.seed = static_cast<uint32_t>(v);
            return true;
        }
        case Op::Wait: {
            if (!expectArgs(1, "S (seconds)")) return false;
            double s = 0;
            if (!number(arg(0), "S", s)) return false;
            // Both ends are allowed, so `wait 0` is valid. NaN has already been refused by
            // number().
            if (s < 0 || s > kMaxWait) {
                return fail("'wait': S must be from 0 to " + std::to_string(int(kMaxWait)) +
                            " seconds, got " + quoted(arg(0)));
            }
            command_.seconds = s;
            return true;
        }
        case Op::Down:
        case Op::Move:
        case Op::Up:
        case Op::Tap:
            return targets(1, "X Y (or @name)");
        case Op::Drag: {
            const char* usage = "X1 Y1 X2 Y2 N (either point may be @name)";
            size_t i = 0;
            if (!target(&i, usage) || !target(&i, usage)) return false;
            // Exactly one argument must remain after the two points. For `drag @a 10 20 5` the
            // index goes from 0 to 1 to 3, and 3 + 1 equals the four arguments given, so the 5 is
            // N.
            if (i + 1 != argCount()) return fail("'drag' takes " + std::string(usage));
            long long n = 0;
            if (!integer(arg(i), "N", 1, kMaxDragSteps, n)) return false;
            command_.steps = static_cast<int>(n);
            return true;
        }
        case Op::Launch:
        case Op::Back:
        case Op::Background:
        case Op::Foreground:
        case Op::Dump:
        case Op::State:
            return expectArgs(0, "no arguments");
        case Op::Store:
            return store();
        case Op::Reply:
            if (!expectArgs(2, "GROUP NAME")) return false;
            command_.group = std::string(arg(0));
            command_.name = std::string(arg(1));
            return true;
        case Op::Shot:
            return shotName();
    }
    return fail("unknown command " + quoted(keyword()));
}

// Commands that act on the running game need `launch` first, and the library is loaded once.
// `size` after `launch` is let through (its warning comes from parseScript).
bool checkOrder(const Command& c, bool launched, std::string* message) {
    // Judges the command by the lines before it, not by the run, so a wrong order is refused
    // before anything starts. *message is set only when the answer is false.
    switch (c.op) {
        case Op::Seed:
        case Op::Store:
        case Op::Size:
            return true;
        case Op::Launch:
            if (launched) *message = "'launch' again: the library is loaded once a run";
            return !launched;
        // Everything not listed above needs the engine, and the player uses it there without a
        // null check.
        default:
            if (!launched) *message = quoted(opName(c.op)) + " before 'launch'";
            return launched;
    }
}

}  // namespace

const char* opName(Op op) {
    for (const Keyword& k : kKeywords) {
        if (k.op == op) return k.text;
    }
    return "?";
}

std::optional<std::string> readScriptFile(const std::string& path, std::string* error) {
    const std::string limit = "a script is a text file of at most " +
                              std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
    // Non-blocking, so a pipe with no writer does not hang the open; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Nothing is open yet, so this exit needs no close; later failures go through refuse(), which
    // closes the file first.
    if (fd < 0) {
        *error = "kids-doctor: cannot read the script " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    auto refuse = [&](const std::string& why) {
        ::close(fd);
        *error = path + ": " + why + "; " + limit;
        return std::nullopt;
    };
    struct stat st {};
    // The message is built before refuse() runs, so its close() cannot change errno first.
    if (::fstat(fd, &st) != 0) return refuse(std::string("cannot stat: ") + std::strerror(errno));
    // Checked on the open descriptor and not on the path, so it describes the very file that is
    // read below.
    if (!S_ISREG(st.st_mode)) {
        const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                           : S_ISFIFO(st.st_mode) ? "a pipe"
                           : S_ISCHR(st.st_mode)  ? "a character device"
                           : S_ISBLK(st.st_mode)  ? "a block device"
                           : S_ISSOCK(st.st_mode) ? "a socket"
                                                  : "not a file";
        return refuse(std::string("not a regular file (") + kind + ")");
    }
    const auto tooLarge = [&](const std::string& size) {
        return refuse("the script is " + size + " bytes, more than " +
                      std::to_string(kMaxScriptBytes));
    };
    // A file already too large is refused before any of it is read.
    if (static_cast<unsigned long long>(st.st_size) > kMaxScriptBytes)
        return tooLarge(std::to_string(static_cast<long long>(st.st_size)));
    // The size is read again as the bytes come: the file may grow while it is read.
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read; that is no error, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot read: ") + std::strerror(errno));
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // Checked after each piece, so the text never grows past the limit by more than one buffer
        // of 65536 bytes.
        if (text.size() > kMaxScriptBytes) return tooLarge("over " + std::to_string(text.size()));
    }
    ::close(fd);
    return text;
}

std::optional<Script> parseScript(std::string_view text, ScriptError* error) {
    Script script;
    bool launched = false;
    int lineNumber = 0;
    size_t pos = 0;
    // Some editors start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // The last line may lack its newline. pos then ends up past the text, which stops the
        // loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Blank and comment lines count too, so the numbers in messages agree with an editor's.
        ++lineNumber;
        // Looked for before the comment is cut, so a NUL inside a comment is refused as well.
        if (line.find('\0') != std::string_view::npos) {
            *error = {lineNumber, "the line holds a NUL byte (is this a text file?)"};
            return std::nullopt;
        }
        line = line.substr(0, commentStart(line));
        std::vector<Token> tokens = tokenize(line);
        // Also keeps LineParser from getting a line without a keyword.
        if (tokens.empty()) continue;
        Command command;
        command.line = lineNumber;
        LineParser parser(line, std::move(tokens), command);
        std::string message;
        if (!parser.parse()) {
            *error = {lineNumber, parser.message()};
            return std::nullopt;
        }
        if (!checkOrder(command, launched, &message)) {
            *error = {lineNumber, message};
            return std::nullopt;
        }
        if (command.op == Op::Size && launched) {
            // Harmless, but surely not what was meant: say so and run on.
            script.warnings.push_back(
                {lineNumber,
                 "'size' after 'launch' changes nothing (a further native-init is "
                 "'init W H')"});
        }
        // For a bool or an int stringValue is empty and passes, so there only the key can bring
        // the warning.
        if (command.op == Op::Store &&
            !(isValidUtf8(command.key) && isValidUtf8(command.stringValue))) {
            // What the Java side writes is always text: bad bytes become U+FFFD, as they would
            // on their way through a Java string.
            command.key = validUtf8(command.key);
            command.stringValue = validUtf8(command.stringValue);
            script.warnings.push_back(
                {lineNumber, "'store': not valid UTF-8; the bad bytes are stored as U+FFFD"});
        }
        // Set after checkOrder(), or the first `launch` would be refused as a second one.
        if (command.op == Op::Launch) launched = true;
        script.commands.push_back(std::move(command));
    }
    return script;
}

}  // namespace player
