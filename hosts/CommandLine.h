#pragma once
// The command line of kids-doctor, read with CLI11 the same way for both hosts (the window and,
// with --headless, the player): each host declares its flags on a CLI::App, and the usage line
// and --help are made from those declarations, so they list every flag there is.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace hosts {

// Reads `args` (what follows the program's name) with the host's app: a flag's value follows it
// or comes after '=' (--size=600x800), a flag given twice keeps its last value. False, with
// *error, on anything else: "unknown option 'X'" for a word no flag of the host is, "--flag needs
// a value", "--flag takes no value", or CLI11's own words. A host's values are checked by the
// host itself afterwards, in its words.
bool readArguments(CLI::App& app, const std::vector<std::string>& args, std::string* error);

// "usage: PROGRAM --needed VALUE [--flag VALUE] ..." from the app's flags, wrapped under its
// first word.
std::string usageLine(const CLI::App& app, const std::string& program);

// The app's flags with their descriptions, one a line, under `title`: a section of --help.
std::string flagsHelp(const CLI::App& app, const std::string& title);

}  // namespace hosts
