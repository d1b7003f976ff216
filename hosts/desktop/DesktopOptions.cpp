/*
 * Turns the window's command line into DesktopOptions. declare() holds the one list of flags, and
 * parsing, usage and help each run it on a fresh app after prepare(). Folders, addresses and
 * switches land straight in the options, while size, frame count and language are first kept as
 * text in Written and carried over once readArguments() has succeeded. localeLanguage() stands
 * apart: it chooses a language from the environment's values for a caller that got no flag.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string_view>

#include "hosts/CommandLine.h"

namespace desktop {
namespace {

// The largest width or height accepted, itself included.
constexpr int kMaxSide = 16384;

// The flags' values as they were written; checked after the parse, in the window's words.
struct Written {
    // Kept as text so that a bad value reaches the checks below and can be quoted in their errors.
    std::string size, frames, language;
};

// CLI11 keeps references to the variables bound here and writes them during the parse, so `o` and
// `w` must still be alive then.
void declare(CLI::App& app, DesktopOptions& o, Written& w) {
    app.add_option("--size", w.size,
                   "window size in points (= pixels); default: portrait 3:4 fitted to the "
                   "display, at most 768x1024")
        ->option_text("WxH");
    app.add_option("--data", o.data,
                   "the writable folder (the store); default $XDG_DATA_HOME/kids-doctor, else "
                   "~/.local/share/kids-doctor")
        ->option_text("DIR");
    app.add_option("--assets", o.assets,
                   "the built pictures, sounds and particle files; default $KD_ASSETS, else this "
                   "build's asset folder")
        ->option_text("DIR");
    app.add_option("--promo-server", o.promoServer,
                   "the cross-promotion server (http or https); default $KD_PROMO_SERVER, else "
                   "none (no network)")
        ->option_text("URL");
    app.add_flag("--parental-gate", o.parentalGate,
                 "a grown-ups' gate before every way out of the game");
    app.add_option("--language", w.language,
                   "the game's language (en, es, fr, de, pt-BR, ru; a BCP 47 tag or a locale name "
                   "such as de_DE.UTF-8); default the locale's: LC_ALL, LC_MESSAGES, LANG")
        ->option_text("TAG");
    app.add_flag("--full-redraw", o.fullRedraw,
                 "draw every frame whole, not only what changed since the last one");
    app.add_option("--frames", w.frames, "quit after N frames (tests)")->option_text("N");
    app.add_option("--shot", o.shot, "with --frames: save the last frame as a PNG")
        ->option_text("FILE");
}

// The app every reading of the window's flags starts from.
void prepare(CLI::App& app) {
    // Called without a name, this removes the help flag CLI11 adds by itself.
    app.set_help_flag();  // kids-doctor's --help covers both hosts (hosts/main.cpp)
    app.allow_extras();   // so the first unknown word can be named
    // Options copy these defaults when they are added, so prepare() has to run before declare().
    // With TakeLast, "--size 300x400 --size 600x800" gives 600x800.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // A switch can only be turned on: "--parental-gate=false" is an error.
    app.option_defaults()->disable_flag_override();
}

// Splits at the first small 'x': "600x800" gives 600 and 800, while "600x800x2" fails because
// "800x2" is not a whole number. The outputs may already be written when this returns false
// ("600x0" leaves 600 and 0), so use them only on true.
bool parseSize(const std::string& text, int* w, int* h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view s, int* out) {
        // from_chars accepts no leading space or plus sign and reports overflow and empty text
        // through `ec`. Comparing `p` with the end refuses trailing characters, and the range
        // check refuses zero and negatives.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
        return ec == std::errc() && p == s.data() + s.size() && *out >= 1 && *out <= kMaxSide;
    };
    const std::string_view t = text;
    return number(t.substr(0, x), w) && number(t.substr(x + 1), h);
}

}  // namespace

bool parseDesktopOptions(const std::vector<std::string>& args, DesktopOptions* options,
                         std::string* error) {
    CLI::App app;
    prepare(app);
    Written written;
    declare(app, *options, written);
    if (!hosts::readArguments(app, args, error)) return false;
    // Asks whether the flag was given, not whether its text is empty. Without it width and height
    // stay as they came in, and runDesktop() fits the window to the display when the width is 0.
    if (app.count("--size") && !parseSize(written.size, &options->width, &options->height)) {
        *error = "--size takes WxH (for example 600x800), got '" + written.size + "'";
        return false;
    }
    if (app.count("--frames")) {
        int64_t n = 0;
        const std::string& v = written.frames;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // "10s" stops at the 's' and is refused, as are "0" and a number too large for 64 bits.
        if (ec != std::errc() || p != v.data() + v.size() || n < 1) {
            *error = "--frames takes a positive whole number, got '" + v + "'";
            return false;
        }
        options->frames = n;
    }
    // Set only when the flag is there, because bootRequest() turns to the locale when this holds
    // no value. The tag itself is not checked here.
    if (app.count("--language")) options->language = written.language;
    // Has to follow the --frames step, which fills in the count tested here.
    if (!options->shot.empty() && options->frames < 1) {
        *error = "--shot needs --frames N (the shot is the last frame)";
        return false;
    }
    return true;
}

std::string desktopUsage() {
    CLI::App app;
    prepare(app);
    // Nothing is parsed here; the two objects only give declare() something to bind to.
    DesktopOptions options;
    Written written;
    declare(app, options, written);
    return hosts::usageLine(app, "kids-doctor") +
           "       kids-doctor --headless SCRIPT [options]   (kids-doctor --help lists them)\n";
}

std::string desktopHelp() {
    CLI::App app;
    prepare(app);
    DesktopOptions options;
    Written written;
    declare(app, options, written);
    return hosts::flagsHelp(app, "The window:") +
           "  Exit codes: 0; 1 a failure (files, renderer); 2 a bad command line; 3 no window or\n"
           "  GLES2 context on this display (scripts/play then runs the headless demo).\n";
}

std::optional<std::string> localeLanguage(const char* lcAll, const char* lcMessages,
                                          const char* lang) {
    // Null and empty both count as unset: an empty LC_ALL with LANG=de_DE.UTF-8 gives
    // "de_DE.UTF-8", encoding suffix included.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value) return std::string(value);
    return std::nullopt;
}

}  // namespace desktop
