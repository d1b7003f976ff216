/*
 * Turns the arguments after the program name into a PlayerOptions, and makes the usage line and
 * help section from the same flag declarations, so the three cannot drift apart. Each entry point
 * builds its own CLI::App, runs prepare() and then declare() on it, and hands it to a shared hosts
 * helper. Only parsePlayerOptions() reads arguments; the other two just render what was declared.
 */
#include "hosts/player/PlayerOptions.h"

#include <CLI/CLI.hpp>

#include "hosts/CommandLine.h"

namespace player {
namespace {

// CLI11 keeps references to `o` and `language` and writes through them while parsing, so both must
// outlive the app's use.
void declare(CLI::App& app, PlayerOptions& o, std::string& language) {
    app.add_option("--headless", o.script,
                   "run SCRIPT: one command a line (launch, wait S, tap X Y or @name, shot NAME, "
                   "dump, state, ...)")
        ->option_text("SCRIPT")
        ->required();
    app.add_option("--trace", o.trace,
                   "the trace, JSON Lines; default stdout. A refused run leaves no file there (an "
                   "older run's trace is removed)")
        ->option_text("FILE");
    app.add_option("--shots", o.shots, "where `shot NAME` writes NAME.png; default ./shots")
        ->option_text("DIR");
    app.add_option("--data", o.data,
                   "the writable folder; default a fresh temporary one, removed after the run")
        ->option_text("DIR");
    app.add_option("--assets", o.assets, "as for the window")->option_text("DIR");
    app.add_option("--promo-server", o.promoServer, "as for the window")->option_text("URL");
    app.add_flag("--parental-gate", o.parentalGate, "as for the window");
    app.add_option("--language", language,
                   "as for the window, but English unless given (the environment is not read)")
        ->option_text("TAG");
    app.add_flag("--draw-every-frame", o.drawEveryFrame,
                 "draw every frame, not only those a shot asks for (renderer tests, benchmarks)");
    app.add_flag("--full-redraw", o.fullRedraw,
                 "draw each frame whole, not only what changed since the last one drawn");
    app.add_flag("--verbose", o.verbose, "log lines on stderr too (they are always in the trace)");
    app.add_flag("--dump-boxes", o.dumpBoxes,
                 "dumps add each node's world box, shown flag and ink, a menu item's tappable "
                 "flag and a label's font height on the screen");
}

void prepare(CLI::App& app) {
    app.set_help_flag();  // kids-doctor's --help covers both hosts (hosts/main.cpp)
    app.allow_extras();   // so the first unknown word can be named
    // Defaults are copied into an option as it is added, so these two must be set before
    // declare(). A repeated option takes its last value: `--shots a --shots b` gives b instead of
    // an error.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Refuses `--verbose=false`: a flag is either given or absent.
    app.option_defaults()->disable_flag_override();
}

}  // namespace

bool parsePlayerOptions(const std::vector<std::string>& args, PlayerOptions* options,
                        std::string* error) {
    CLI::App app;
    prepare(app);
    std::string language;
    declare(app, *options, language);
    if (!hosts::readArguments(app, args, error)) return false;
    // Set only when the flag was given, so the caller can tell an absent tag from a given one.
    if (app.count("--language")) options->language = language;
    // required() is met by the flag's presence, so an empty SCRIPT has to be refused here. The
    // other fields are already filled by then.
    if (options->script.empty()) {
        *error = "--headless needs a SCRIPT";
        return false;
    }
    return true;
}

std::string playerUsage() {
    CLI::App app;
    prepare(app);
    // Nothing is parsed into these; they only give the declarations something to bind to.
    PlayerOptions options;
    std::string language;
    declare(app, options, language);
    return hosts::usageLine(app, "kids-doctor");
}

std::string playerHelp() {
    CLI::App app;
    prepare(app);
    PlayerOptions options;
    std::string language;
    declare(app, options, language);
    // The exit codes are written by hand and must match the kExit constants in Player.h.
    return hosts::flagsHelp(app, "The headless player:") +
           "  Exit codes: 0; 1 the machine failed the run (files, GL context); 2 a bad script or\n"
           "  command line.\n";
}

}  // namespace player
