/*
 * Reads the table of variant folders and works out, for one window and language, the ordered list
 * of places to look for a picture. Parsing is all or nothing: each entry is checked by its own
 * reader, and the first fault puts its reason in a shared string, which stops the remaining lists
 * and refuses the table. Choosing then takes at most one density, one shape and one language, and
 * combines their folder names by plain joining, which works because each stored name ends with
 * '/'.
 */
#include "engine/backends/textures/Variants.h"

#include <cmath>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// A folder name that stays inside the assets folder: plain parts joined by '/', none of them
// "." or "..", so a damaged table cannot send the cache anywhere else.
bool plainFolder(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    size_t start = 0;
    // The "<=" lets a trailing '/' yield one last empty part, which is refused: for "a/" the
    // second pass starts at 2, the name's length. A leading or doubled '/' fails the same way,
    // while "2x/3x4" passes as two plain parts.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (const char c : part) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

// The folder of `entry`, or "" (with the reason in `why`) when it is missing or not plain.
std::string folderOf(const Json& entry, std::string& why) {
    // Looks up the key only in an object. Each reader calls this first and stops on "", so its own
    // value() calls are then known to have an object as well.
    const Json& f = entry.is_object() ? entry.value("folder", Json()) : Json();
    if (!f.is_string() || !plainFolder(f.get<std::string>())) {
        why = "a folder that is not a plain relative name";
        return "";
    }
    return f.get<std::string>() + "/";
}

// Accepts numbers above 0 and up to `max` inclusive; zero, negative and non-finite values are
// refused.
bool positiveNumber(const Json& v, double max) {
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() > 0 &&
           v.get<double>() <= max;
}

bool readDensity(const Json& entry, VariantTable::Density& out, std::string& why) {
    out.folder = folderOf(entry, why);
    if (out.folder.empty()) return false;
    const Json& scale = entry.value("scale", Json());
    const Json& minWidth = entry.value("minWidth", Json());
    // The integer test comes before the range, so 2.5 is refused rather than cut down to 2.
    if (!scale.is_number_integer() || scale.get<int64_t>() < 2 || scale.get<int64_t>() > 4) {
        why = "a density whose scale is not 2, 3 or 4";
        return false;
    }
    if (!positiveNumber(minWidth, 1 << 16) || !minWidth.is_number_integer()) {
        why = "a density without a minWidth in pixels";
        return false;
    }
    out.scale = static_cast<int>(scale.get<int64_t>());
    out.minWidth = static_cast<int>(minWidth.get<int64_t>());
    return true;
}

bool readShape(const Json& entry, VariantTable::Shape& out, std::string& why) {
    out.folder = folderOf(entry, why);
    if (out.folder.empty()) return false;
    const Json& drawnFor = entry.value("drawnFor", Json());
    if (!positiveNumber(drawnFor, 100)) {
        why = "a shape without the ratio it is drawn for (drawnFor)";
        return false;
    }
    out.drawnFor = drawnFor.get<float>();
    // Optional: when absent, `from` stays 0, which any ratio reaches, so the shape serves every
    // window that gets to it.
    if (entry.contains("from")) {
        const Json& from = entry["from"];
        if (!positiveNumber(from, 100)) {
            why = "a shape whose 'from' is not a ratio";
            return false;
        }
        out.from = from.get<float>();
    }
    // Also optional, and when present it decides alone: variantFolders() then ignores `from`. Both
    // sides are at most 65536, so they fit an int.
    if (entry.contains("window")) {
        const Json& w = entry["window"];
        if (!w.is_array() || w.size() != 2 || !w[0].is_number_integer() ||
            !w[1].is_number_integer() || !positiveNumber(w[0], 1 << 16) ||
            !positiveNumber(w[1], 1 << 16)) {
            why = "a shape whose window is not [width, height] in points";
            return false;
        }
        out.windowWidth = w[0].get<int>();
        out.windowHeight = w[1].get<int>();
    }
    return true;
}

// A language as the game names it: letters and digits in parts joined by '-' ("pt-BR").
bool languageName(const Json& v) {
    // Must be a string before get_ref() may treat it as one.
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.empty() || s.size() > 16 || s.front() == '-' || s.back() == '-') return false;
    for (const char c : s) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool readLanguage(const Json& entry, VariantTable::Language& out, std::string& why) {
    out.folder = folderOf(entry, why);
    if (out.folder.empty()) return false;
    const Json& language = entry.value("language", Json());
    if (!languageName(language)) {
        why = "a language folder without the language it holds";
        return false;
    }
    out.language = language.get<std::string>();
    return true;
}

}  // namespace

std::optional<VariantTable> parseVariantTable(std::string_view json, const std::string& source) {
    // Exceptions are turned off, so broken text gives a value that is not an object and is
    // reported as such below.
    const Json doc = Json::parse(json, nullptr, false);
    VariantTable table;
    std::string why;
    // A list of at most 16 entries under `key`, each read by `read`.
    auto readList = [&](const char* key, auto read) {
        // A non-empty `why` means an earlier step failed. It also keeps value() from being called
        // on a document that is not an object.
        if (!why.empty()) return;
        // A missing key counts as an empty list, so a table may have any of the three lists or
        // none.
        const Json& list = doc.value(key, Json::array());
        if (!list.is_array() || list.size() > 16) {
            why = std::string("'") + key + "' is not a list of at most 16";
            return;
        }
        for (const Json& entry : list)
            if (!read(entry)) return;
    };
    if (!doc.is_object()) why = "not a JSON object";
    readList("densities", [&](const Json& entry) {
        VariantTable::Density d;
        if (!readDensity(entry, d, why)) return false;
        table.densities.push_back(std::move(d));
        return true;
    });
    readList("shapes", [&](const Json& entry) {
        VariantTable::Shape s;
        if (!readShape(entry, s, why)) return false;
        table.shapes.push_back(std::move(s));
        return true;
    });
    readList("languages", [&](const Json& entry) {
        VariantTable::Language l;
        if (!readLanguage(entry, l, why)) return false;
        table.languages.push_back(std::move(l));
        return true;
    });
    // One bad entry refuses the whole table, including the entries already read.
    if (!why.empty()) {
        log("texture variants: %s is refused (%s); only the base pictures are drawn",
            source.c_str(), why.c_str());
        return std::nullopt;
    }
    return table;
}

// For 810x1080 points at 2 pixels a point, the width is 1620 pixels and the ratio 0.75. With a
// "2x" density from 1080 and a "3x4" shape from 0.7071, the list is "2x/3x4/", "3x4/", "2x/", "".
// A language folder "de" puts the same four, prefixed with "de/", in front.
std::vector<VariantFolder> variantFolders(const VariantTable& table, Size points,
                                          float pixelsPerPoint, std::string_view language) {
    const VariantTable::Density* density = nullptr;
    const float pixelWidth = points.width * pixelsPerPoint;
    // The first match wins, so the table's order matters: with 1080 listed before 2160, a window
    // 2400 pixels wide takes the 1080 entry.
    for (const auto& d : table.densities) {
        if (pixelWidth >= static_cast<float>(d.minWidth)) {
            density = &d;
            break;
        }
    }
    const VariantTable::Shape* shape = nullptr;
    // A window without a size has no ratio and takes no shape; the test also avoids dividing by
    // zero.
    if (points.width > 0 && points.height > 0) {
        const float ratio = points.width / points.height;
        for (const auto& s : table.shapes) {
            const bool sized = s.windowWidth > 0;
            const bool matches = sized ? points.width == static_cast<float>(s.windowWidth) &&
                                             points.height == static_cast<float>(s.windowHeight)
                                       : ratio >= s.from;
            if (matches) {
                shape = &s;
                break;
            }
        }
    }
    std::vector<VariantFolder> out;
    if (shape && density)
        out.push_back({density->folder + shape->folder, density->scale, shape->drawnFor});
    if (shape) out.push_back({shape->folder, 1, shape->drawnFor});
    if (density) out.push_back({density->folder, density->scale, 0});
    out.push_back({"", 1, 0});
    // The language's own pictures first, each window folder once more inside its folder.
    for (const auto& l : table.languages) {
        if (l.language != language) continue;
        // Built apart because `out` is being read; inserting into it during the loop would
        // invalidate the iteration.
        std::vector<VariantFolder> spoken;
        for (const VariantFolder& f : out)
            spoken.push_back({l.folder + f.folder, f.scale, f.drawnFor});
        out.insert(out.begin(), spoken.begin(), spoken.end());
        break;
    }
    return out;
}

}  // namespace engine
