#pragma once
// Which variant of a picture the texture cache draws for the window. An assets folder may hold,
// beside its pictures, the same pictures drawn for a shape of window (a background drawn for a
// tall phone) or at a higher density (twice the texels a point), each set in a folder of its
// own. Its "variants.json" says which folders there are and for which windows:
//
//   {"densities": [{"folder": "2x", "scale": 2, "minWidth": 1080}],
//    "shapes": [{"folder": "640x1136", "window": [640, 1136], "drawnFor": 0.5634},
//               {"folder": "3x4", "from": 0.7071, "drawnFor": 0.75},
//               {"folder": "9x19.5", "drawnFor": 0.4615}]}
//
// The window takes the first density whose minWidth its width in pixels reaches, and the first
// shape that matches it: one whose `window` is the window's size in points, or whose `from` its
// width-to-height ratio reaches (no `from`: any window). A density's folder holds the shapes'
// folders at that density too ("2x/3x4/").
//
// A picture is looked for in the window's folders best first, then in the assets folder itself:
// the shape at the density, the shape, the density, the base picture. The shape comes before the
// density because a background drawn for another shape is distorted, one of a lower density only
// softer.
//
// A picture with words may also be drawn in another language than the base pictures' English:
//
//   "languages": [{"language": "de", "folder": "de"}]
//
// Its folder holds the language's pictures as the assets folder holds the base ones, with the
// shape and density folders inside ("de/2x/9x16/"). The language comes first: English words
// in a German game are worse than a background drawn for another shape.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

struct VariantTable {
    struct Density {
        std::string folder;  // relative to the assets folder, ending with '/'
        int scale = 1;       // texels a point, each way
        int minWidth = 0;    // window pixels
    };
    struct Shape {
        std::string folder;
        float drawnFor = 0;  // the window's width-to-height ratio its pictures are drawn for
        float from = 0;      // the least ratio it serves; 0: any
        int windowWidth = 0, windowHeight = 0;  // points; 0: any size of that ratio
    };
    struct Language {
        std::string language;  // as the game names it ("de", "pt-BR")
        std::string folder;
    };
    std::vector<Density> densities;
    std::vector<Shape> shapes;
    std::vector<Language> languages;
};

// One place a picture may be found for the window.
struct VariantFolder {
    std::string folder;  // relative to the assets folder, ending with '/'; "" for the base
    int scale = 1;       // texels a point
    float drawnFor = 0;  // the window shape its pictures were drawn for; 0: each its own
    bool operator==(const VariantFolder&) const = default;
};

// The table in `json` (read from `source`, named in the log); nullopt, with a log line saying
// what is wrong, for a table that is not one. Folder names are plain relative names (letters,
// digits, '.', '_', '-', and '/' between parts): nothing that leaves the assets folder.
std::optional<VariantTable> parseVariantTable(std::string_view json, const std::string& source);

// Where to look for a picture for a window of `points` whose points cover `pixelsPerPoint`
// pixels each way, in `language` (one the table has no folder for: the base pictures' words),
// best first; the last is always the base ("", scale 1).
std::vector<VariantFolder> variantFolders(const VariantTable& table, Size points,
                                          float pixelsPerPoint, std::string_view language = {});

}  // namespace engine
