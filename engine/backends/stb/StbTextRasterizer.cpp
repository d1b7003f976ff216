#include "engine/backends/stb/StbTextRasterizer.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

struct StbTextRasterizer::Font {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int unitsPerEm = 2048;
    int ascender = 0, descender = 0, lineGap = 0;  // font units, as the hhea table gives them
};

namespace {

// FreeType's 26.6 and 16.16 fixed-point steps, so the metrics round as the native text's do.
int64_t divFix(int64_t a, int64_t b) {
    return (a * 65536 + b / 2) / b;
}
int64_t mulFix(int64_t a, int64_t b) {
    const int64_t p = a * b;
    return p >= 0 ? (p + 0x8000) >> 16 : -((-p + 0x8000) >> 16);
}
int ceil64(int64_t x) {
    return static_cast<int>(((x + 63) & -64) / 64);
}
int floor64(int64_t x) {
    return static_cast<int>((x & -64) / 64);
}

// A font at one pixel size: what a line's layout needs.
struct Sized {
    const stbtt_fontinfo* info;
    float scale;      // font units to pixels
    int64_t scale16;  // the same, 16.16 of 26.6 per font unit
    int ascent, height, lineskip;
};

bool isDelimiter(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isNewLine(uint32_t c) {
    return c == '\r' || c == '\n';
}

struct Placed {
    int glyph;
    int x, y;  // the bitmap's top-left corner from the pen's start, y down from the baseline
    int x0, y0, x1, y1;
};

// Glyphs of `text` placed on one line from pen 0, with the line's box: minX..maxX across, and
// top..bottom from the line's top (the font's ascent above the baseline). With `fitWidth`, only
// as many glyphs as fit in it are counted in *fitting.
struct Line {
    std::vector<Placed> glyphs;
    int minX = 0, maxX = 0, top = 0, bottom = 0;
    int width() const { return maxX - minX; }
};

Line layOut(const Sized& f, const std::u32string& text, int fitWidth = 0, int* fitting = nullptr) {
    Line line;
    line.bottom = f.height;
    int64_t pen = 0;  // 26.6
    int count = 0;
    bool stopped = false;
    for (char32_t c : text) {
        if (isNewLine(c)) continue;
        const int glyph = stbtt_FindGlyphIndex(f.info, static_cast<int>(c));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(f.info, glyph, &advance, &bearing);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(f.info, glyph, f.scale, f.scale, &x0, &y0, &x1, &y1);
        const int originX = floor64(pen);
        Placed p{glyph, originX + x0, f.ascent + y0, x0, y0, x1, y1};
        line.glyphs.push_back(p);
        line.minX = std::min(line.minX, p.x);
        line.maxX = std::max(line.maxX, p.x + (x1 - x0));
        line.top = std::min(line.top, p.y);
        line.bottom = std::max(line.bottom, p.y + (y1 - y0));
        // Hinted advances land on whole pixels; no kerning, as the native text has none.
        pen += (mulFix(advance, f.scale16) + 32) & -64;
        // A glyph fits when its ink and its advance do.
        if (fitWidth > 0 && !stopped) {
            const int extent = std::max(line.maxX, floor64(pen)) - line.minX;
            if (extent > fitWidth)
                stopped = true;
            else
                ++count;
        }
    }
    line.maxX = std::max(line.maxX, floor64(pen));
    if (fitting) *fitting = count;
    return line;
}

// The lines of the text: cut at new lines, and with a wrap width at the last delimiter that
// fits (a word longer than the width is cut inside it).
std::vector<std::u32string> wrapLines(const Sized& f, const std::u32string& text, int wrap) {
    std::vector<std::u32string> lines;
    size_t at = 0;
    do {
        int fitting = 0;
        if (wrap > 0) layOut(f, text.substr(at), wrap, &fitting);
        if (fitting == 0) fitting = 1;
        size_t start = at, cut = std::u32string::npos;
        int count = 0;
        while (at < text.size()) {
            const char32_t c = text[at++];
            ++count;
            if (wrap > 0 ? isDelimiter(c) : isNewLine(c)) {
                cut = at;
                if (isNewLine(c)) break;
            }
            if (wrap > 0 && count == fitting) break;
        }
        if (cut != std::u32string::npos && at < text.size()) at = cut;
        lines.push_back(text.substr(start, at - start));
    } while (at < text.size());
    return lines;
}

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// stb_truetype trusts its font: it reads wherever the file's offsets point. So a file is handed
// to it only when its table directory lies inside it, the tables it reads are there, and every
// table's checksum holds (a file cut short or damaged on its way into the package fails that).
// "" when the bytes may be read as a font, else why not.
std::string fontProblem(const std::vector<uint8_t>& bytes) {
    const size_t size = bytes.size();
    if (size < 12) return "too short for a font";
    const uint32_t version = bigEndian32(bytes.data());
    if (version != 0x00010000 && version != 0x74727565 /* true */) return "not a TrueType font";
    const size_t tables = size_t{bytes[4]} << 8 | bytes[5];
    if (tables == 0 || 12 + 16 * tables > size) return "its table directory is cut short";
    int needed = 0;
    for (size_t i = 0; i < tables; ++i) {
        const uint8_t* record = bytes.data() + 12 + 16 * i;
        const std::string tag(reinterpret_cast<const char*>(record), 4);
        const uint64_t offset = bigEndian32(record + 8), length = bigEndian32(record + 12);
        if (offset + length > size) return "its " + tag + " table runs past the end of the file";
        const bool head = tag == "head";
        uint32_t sum = 0;
        for (uint64_t at = offset; at < offset + length; at += 4) {
            uint8_t word[4] = {0, 0, 0, 0};
            for (uint64_t k = 0; k < 4 && at + k < offset + length; ++k)
                word[k] = bytes[at + k];
            // head's checkSumAdjustment (its bytes 8 to 11) is left out of its own sum.
            if (head && at - offset == 8) continue;
            sum += bigEndian32(word);
        }
        if (sum != bigEndian32(record + 4)) return "its " + tag + " table is damaged (checksum)";
        for (const char* table : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
            if (tag == table) ++needed;
    }
    if (needed != 7) return "it lacks a table that text is drawn with";
    return "";
}

}  // namespace

StbTextRasterizer::StbTextRasterizer(FontFaces faces) : faces_(std::move(faces)) {
    // A font found relative to whatever the working folder is would be a different font.
    if (faces_.regular.empty()) log("text: no fonts given; labels are drawn without text");
}

StbTextRasterizer::~StbTextRasterizer() = default;

StbTextRasterizer::Font* StbTextRasterizer::font(const std::string& file) {
    if (file.empty()) return nullptr;
    auto found = fonts_.find(file);
    if (found != fonts_.end()) return found->second.get();
    auto font = std::make_unique<Font>();
    std::ifstream in(file, std::ios::binary);
    font->bytes.assign(std::istreambuf_iterator<char>(in), {});
    const std::string problem =
        in.fail() && font->bytes.empty() ? "it cannot be read" : fontProblem(font->bytes);
    if (!problem.empty() || !stbtt_InitFont(&font->info, font->bytes.data(), 0)) {
        log("text: cannot open font %s: %s", file.c_str(),
            problem.empty() ? "stb_truetype refuses it" : problem.c_str());
        font.reset();
    } else {
        stbtt_GetFontVMetrics(&font->info, &font->ascender, &font->descender, &font->lineGap);
        // The em's units from the head table, as the em-to-pixels scale of one pixel gives them.
        font->unitsPerEm =
            static_cast<int>(std::lround(1.0 / stbtt_ScaleForMappingEmToPixels(&font->info, 1)));
    }
    return fonts_.emplace(file, std::move(font)).first->second.get();
}

std::optional<Image> StbTextRasterizer::render(const std::string& text, const TextStyle& style) {
    const float points = style.size >= 1 ? std::min(style.size, float{kMaxFontSize}) : 1.0f;
    const int size = static_cast<int>(std::lround(points));
    const bool bold = wantsBoldFace(style.font) && !faces_.bold.empty();
    std::string file = bold ? faces_.bold : faces_.regular;
    Font* f = font(file);
    if (!f && bold) {
        file = faces_.regular;  // bold missing: regular
        f = font(file);
    }
    if (!f) return std::nullopt;

    Sized sized{&f->info,
                static_cast<float>(size) / static_cast<float>(f->unitsPerEm),
                divFix(int64_t{size} * 64, f->unitsPerEm),
                0,
                0,
                0};
    sized.ascent = ceil64(mulFix(f->ascender, sized.scale16));
    sized.height = ceil64(mulFix(f->ascender - f->descender, sized.scale16));
    sized.lineskip = ceil64(mulFix(f->ascender - f->descender + f->lineGap, sized.scale16));

    const int boxWidth = textBoxSide(style.boxWidth);
    const int boxHeight = textBoxSide(style.boxHeight);
    const std::u32string codepoints = utf32(text);
    for (char32_t c : codepoints) {
        if (c >= 0x20 && stbtt_FindGlyphIndex(&f->info, static_cast<int>(c)) == 0) {
            missing_.found(file.substr(file.find_last_of('/') + 1), c);
            break;
        }
    }

    // The block of lines, as wide as its widest line (or the wrap width once it wraps).
    int textWidth = 0, textHeight = sized.height;
    std::vector<Line> lines;
    int blockTop = 0;
    if (!codepoints.empty()) {
        const Line whole = layOut(sized, codepoints);
        for (const std::u32string& part : wrapLines(sized, codepoints, boxWidth))
            lines.push_back(layOut(sized, part));
        const int n = static_cast<int>(lines.size());
        if (boxWidth == 0) {
            textWidth = n > 1 ? 0 : whole.width();
            for (const Line& line : lines)
                if (n > 1) textWidth = std::max(textWidth, line.width());
            textWidth = std::max(textWidth, 1);
        } else if (n <= 1 && style.align == TextAlign::Left) {
            textWidth = std::min(boxWidth, whole.width());
        } else {
            textWidth = boxWidth;
        }
        blockTop = whole.top;
        const int rowHeight = std::max(whole.bottom - whole.top, sized.lineskip);
        textHeight = rowHeight + sized.lineskip * (n - 1);
    }

    Image image = labelCanvas(boxWidth, boxHeight, textWidth, textHeight);
    if (lines.empty() || textWidth <= 0) return image;

    int blockX = 0;
    if (style.align == TextAlign::Center) blockX = (image.width - textWidth) / 2;
    if (style.align == TextAlign::Right) blockX = image.width - textWidth;
    int blockY = 0;
    if (style.valign == TextVAlign::Center) blockY = (image.height - textHeight) / 2;
    if (style.valign == TextVAlign::Bottom) blockY = image.height - textHeight;

    std::vector<uint8_t> coverage;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int lineX = 0;
        if (style.align == TextAlign::Right) lineX = textWidth - line.width();
        if (style.align == TextAlign::Center) lineX = (textWidth - line.width()) / 2;
        lineX = std::max(0, lineX) - line.minX;
        const int lineY = static_cast<int>(i) * sized.lineskip - blockTop;
        for (const Placed& g : line.glyphs) {
            const int w = g.x1 - g.x0, h = g.y1 - g.y0;
            if (w <= 0 || h <= 0) continue;
            coverage.assign(static_cast<size_t>(w) * h, 0);
            stbtt_MakeGlyphBitmap(&f->info, coverage.data(), w, h, w, sized.scale, sized.scale,
                                  g.glyph);
            for (int row = 0; row < h; ++row) {
                const int y = blockY + lineY + g.y + row;
                if (y < 0 || y >= image.height) continue;
                for (int col = 0; col < w; ++col) {
                    const int x = blockX + lineX + g.x + col;
                    if (x < 0 || x >= image.width) continue;
                    uint8_t& alpha = image.pixel(x, y)[3];
                    alpha = std::max(alpha, coverage[static_cast<size_t>(row) * w + col]);
                }
            }
        }
    }
    return image;
}

}  // namespace engine
