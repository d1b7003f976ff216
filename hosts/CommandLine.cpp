#include "hosts/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace hosts {
namespace {

constexpr size_t kColumns = 100;
constexpr size_t kFlagColumn = 22;  // where the descriptions of --help begin

// "--size WxH", "--parental-gate": a flag as the help and the usage line show it.
std::string shown(const CLI::Option& option) {
    std::string text = option.get_name();
    if (!option.get_option_text().empty()) text += " " + option.get_option_text();
    return text;
}

}  // namespace

bool readArguments(CLI::App& app, const std::vector<std::string>& args, std::string* error) {
    // CLI11 takes the arguments last first. "--flag=" gives a value, empty, as "--flag ''"
    // does (CLI11 would call the value missing).
    std::vector<std::string> reversed;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        const std::string& arg = *it;
        const CLI::Option* option = arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.back() == '='
                                        ? app.get_option_no_throw(arg.substr(0, arg.size() - 1))
                                        : nullptr;
        if (option && !option->get_option_text().empty()) {
            reversed.push_back("");
            reversed.push_back(arg.substr(0, arg.size() - 1));
        } else {
            reversed.push_back(arg);
        }
    }
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        // "--flag: 1 required TEXT missing", or the override of a flag that takes no value.
        const std::string what = e.what();
        std::string flag = what.substr(0, what.find_first_of(": "));
        if (flag.rfind('-', 0) != 0) flag = "--" + flag;  // CLI11 names flags without dashes
        *error = what.find("flag override") != std::string::npos ? flag + " takes no value"
                                                                 : flag + " needs a value";
        return false;
    } catch (const CLI::ParseError& e) {
        *error = e.what();
        return false;
    }
    // Extras are kept (allow_extras) so that the first one can be named as it was written.
    const std::vector<std::string> extra = app.remaining();
    if (!extra.empty()) {
        *error = "unknown option '" + extra.front() + "'";
        return false;
    }
    return true;
}

std::string usageLine(const CLI::App& app, const std::string& program) {
    const std::string start = "usage: " + program;
    std::string out = start, line = start;
    for (const CLI::Option* option : app.get_options()) {
        const std::string word =
            option->get_required() ? " " + shown(*option) : " [" + shown(*option) + "]";
        if (line.size() + word.size() > kColumns) {
            out += "\n" + std::string(7, ' ');
            line = std::string(7, ' ');
            out += word.substr(1);
            line += word.substr(1);
            continue;
        }
        out += word;
        line += word;
    }
    return out + "\n";
}

std::string flagsHelp(const CLI::App& app, const std::string& title) {
    std::string out = title + "\n";
    for (const CLI::Option* option : app.get_options()) {
        std::string head = "  " + shown(*option);
        head += head.size() < kFlagColumn ? std::string(kFlagColumn - head.size(), ' ') : "  ";
        // The description wrapped at word boundaries under its first line.
        std::string line = head;
        const std::string indent(std::min(head.size(), kFlagColumn), ' ');
        const std::string& text = option->get_description();
        size_t at = 0;
        bool first = true;
        while (at < text.size()) {
            const size_t end = text.find(' ', at);
            const std::string word = text.substr(at, end == std::string::npos ? end : end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            if (!first && line.size() + 1 + word.size() > kColumns) {
                out += line + "\n";
                line = indent + word;
            } else {
                line += (first ? "" : " ") + word;
            }
            first = false;
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace hosts
