#include "engine/base/XmlScan.h"

#include <cstring>

namespace engine {

namespace {

// The document's characters one code unit at a time; only ASCII matters to the markup, so a
// unit is its value in any of the encodings.
struct Units {
    const uint8_t* data = nullptr;
    size_t count = 0;
    int width = 1;  // bytes a unit
    bool bigEndian = false;

    uint32_t operator[](size_t i) const {
        const uint8_t* p = data + i * static_cast<size_t>(width);
        if (width == 1) return p[0];
        uint32_t v = 0;
        for (int k = 0; k < width; ++k)
            v |= static_cast<uint32_t>(p[bigEndian ? width - 1 - k : k]) << (8 * k);
        return v;
    }
};

// The encoding as the first bytes give it (a byte order mark, or "<?" / "<" in wide units).
Units unitsOf(std::span<const uint8_t> bytes) {
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    auto starts = [&](std::initializer_list<uint8_t> prefix) {
        return n >= prefix.size() && std::memcmp(b, prefix.begin(), prefix.size()) == 0;
    };
    Units u{b, n, 1, false};
    if (starts({0, 0, 0xfe, 0xff}) || starts({0, 0, 0, '<'}))
        u = {b, n / 4, 4, true};
    else if (starts({0xff, 0xfe, 0, 0}) || starts({'<', 0, 0, 0}))
        u = {b, n / 4, 4, false};
    else if (starts({0xfe, 0xff}) || starts({0, '<'}))
        u = {b, n / 2, 2, true};
    else if (starts({0xff, 0xfe}) || starts({'<', 0}))
        u = {b, n / 2, 2, false};
    return u;
}

bool isSpace(uint32_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An element as the outline records it (byte offsets).
struct Outlined {
    size_t depth = 0;
    size_t node = 0;          // its index among the nodes, in document order (1-based)
    size_t tagStart = 0;      // its '<'
    size_t contentStart = 0;  // after its start tag
    size_t contentEnd = 0;    // its end tag's '<' (contentStart for an empty element)
    size_t parent = 0;        // index in the outline + 1; 0 for the root
    size_t elementChildren = 0;
};

class Scanner {
  public:
    Scanner(Units u, size_t maxNodes, size_t maxDepth, std::vector<Outlined>* outline = nullptr)
        : u_(u), maxNodes_(maxNodes), maxDepth_(maxDepth), outline_(outline) {}

    XmlScan run() {
        // A byte order mark is no text.
        size_t i = 0;
        if (u_.count > 0 && u_[0] == 0xfeff) i = 1;
        if (u_.width == 1 && at(0, "\xef\xbb\xbf")) i = 3;
        while (i < u_.count && out_.withinLimits) {
            if (u_[i] != '<') {
                i = text(i);
            } else if (at(i, "<!--")) {
                i = past(i + 4, "-->");
            } else if (at(i, "<![CDATA[")) {
                count(i);
                i = past(i + 9, "]]>");
            } else if (at(i, "<?")) {
                i = past(i + 2, "?>");
            } else if (at(i, "<!")) {
                i = declaration(i + 2);
            } else if (at(i, "</")) {
                if (open_ > 0) --open_;
                if (outline_ && !openOutlined_.empty()) {
                    (*outline_)[openOutlined_.back()].contentEnd = bytesAt(i);
                    openOutlined_.pop_back();
                }
                i = past(i + 2, ">");
            } else {
                i = startTag(i);
            }
        }
        return out_;
    }

  private:
    bool at(size_t i, const char* s) const {
        for (size_t k = 0; s[k]; ++k)
            if (i + k >= u_.count || u_[i + k] != static_cast<uint8_t>(s[k])) return false;
        return true;
    }
    // Just past the next `s` from i on; the end when there is none.
    size_t past(size_t i, const char* s) const {
        const size_t len = std::strlen(s);
        for (; i < u_.count; ++i)
            if (at(i, s)) return i + len;
        return u_.count;
    }
    void count(size_t i) {
        if (++out_.nodes <= maxNodes_) return;
        stop(i, "more than " + std::to_string(maxNodes_) + " nodes");
    }
    size_t bytesAt(size_t i) const { return i * static_cast<size_t>(u_.width); }
    void stop(size_t i, std::string problem) {
        out_.withinLimits = false;
        out_.stoppedAt = bytesAt(i);
        out_.problem = std::move(problem);
    }
    // A run of text up to the next markup: a node unless it is only white space.
    size_t text(size_t i) {
        const size_t start = i;
        bool ink = false;
        for (; i < u_.count && u_[i] != '<'; ++i)
            ink = ink || !isSpace(u_[i]);
        if (ink) count(start);
        return i;
    }
    // A quoted value from its opening quote at i: just past its closing one.
    size_t quoted(size_t i) const {
        const uint32_t quote = u_[i];
        for (++i; i < u_.count; ++i)
            if (u_[i] == quote) return i + 1;
        return u_.count;
    }
    // "<!DOCTYPE ...>" and the like from just after "<!": past its '>', over quoted values and
    // an internal subset in brackets (whose own declarations and comments hold '>').
    size_t declaration(size_t i) const {
        int brackets = 0;
        while (i < u_.count) {
            const uint32_t c = u_[i];
            if (c == '"' || c == '\'') {
                i = quoted(i);
            } else if (brackets > 0 && at(i, "<!--")) {
                i = past(i + 4, "-->");
            } else if (brackets > 0 && at(i, "<?")) {
                i = past(i + 2, "?>");
            } else {
                if (c == '[') ++brackets;
                if (c == ']' && brackets > 0) --brackets;
                ++i;
                if (c == '>' && brackets == 0) return i;
            }
        }
        return i;
    }
    // An element's start tag from its '<': a node, one level deeper unless it closes itself.
    size_t startTag(size_t i) {
        count(i);
        const size_t start = i;
        uint32_t last = 0;
        for (++i; i < u_.count; ++i) {
            const uint32_t c = u_[i];
            if (c == '"' || c == '\'') {
                i = quoted(i) - 1;
                last = c;
                continue;
            }
            if (c == '>') break;
            if (!isSpace(c)) last = c;
        }
        if (i >= u_.count) return i;  // cut short: the parser says so
        if (outline_) {
            Outlined o;
            o.depth = open_ + 1;
            o.node = out_.nodes;
            o.tagStart = bytesAt(start);
            o.contentStart = o.contentEnd = bytesAt(i + 1);
            o.parent = openOutlined_.empty() ? 0 : openOutlined_.back() + 1;
            if (o.parent) ++(*outline_)[o.parent - 1].elementChildren;
            outline_->push_back(o);
            if (last != '/') openOutlined_.push_back(outline_->size() - 1);
        }
        if (last != '/') {
            ++open_;
            if (open_ > out_.depth) out_.depth = open_;
            if (open_ > maxDepth_ && out_.withinLimits)
                stop(start, "elements nested more than " + std::to_string(maxDepth_) + " deep");
        }
        return i + 1;
    }

    Units u_;
    size_t maxNodes_;
    size_t maxDepth_;
    size_t open_ = 0;  // elements open at this point
    XmlScan out_;
    std::vector<Outlined>* outline_;
    std::vector<size_t> openOutlined_;  // the outline's open elements
};

}  // namespace

XmlScan scanXml(std::span<const uint8_t> bytes, size_t maxNodes, size_t maxDepth) {
    return Scanner(unitsOf(bytes), maxNodes, maxDepth).run();
}

XmlPieces cutXml(std::span<const uint8_t> bytes, size_t maxNodes, size_t maxDepth,
                 size_t pieceBytes) {
    std::vector<Outlined> outline;
    XmlPieces out;
    const Units units = unitsOf(bytes);
    out.scan = Scanner(units, maxNodes, maxDepth, &outline).run();
    if (!out.scan.withinLimits || outline.empty()) return out;
    // Down from the root into the child element that holds more than half of its content, while
    // there is one.
    size_t e = 0;
    for (;;) {
        const size_t content = outline[e].contentEnd - outline[e].contentStart;
        size_t largest = 0, span = 0;
        for (size_t k = e + 1; k < outline.size() && outline[k].tagStart < outline[e].contentEnd;
             ++k) {
            if (outline[k].parent != e + 1) continue;
            const size_t s = outline[k].contentEnd - outline[k].tagStart;
            if (s > span) largest = k, span = s;
        }
        if (span * 2 <= content) break;
        e = largest;
    }
    const Outlined& element = outline[e];
    if (element.elementChildren < 2 || element.contentEnd <= element.contentStart) return out;
    out.contentStart = element.contentStart;
    out.contentEnd = element.contentEnd;
    out.elementIndex = element.node;
    if (units.width == 1) {
        size_t end = element.tagStart + 1;
        while (end < bytes.size() && !isSpace(bytes[end]) && bytes[end] != '>' && bytes[end] != '/')
            ++end;
        out.elementName.assign(reinterpret_cast<const char*>(bytes.data()) + element.tagStart + 1,
                               end - element.tagStart - 1);
    }
    out.cuts.push_back(element.contentStart);
    for (size_t k = e + 1; k < outline.size() && outline[k].tagStart < element.contentEnd; ++k) {
        if (outline[k].parent != e + 1) continue;
        if (outline[k].tagStart - out.cuts.back() >= pieceBytes)
            out.cuts.push_back(outline[k].tagStart);
    }
    if (out.cuts.back() != element.contentEnd) out.cuts.push_back(element.contentEnd);
    if (out.cuts.size() < 3) out.cuts.clear();  // one piece: nothing to cut
    return out;
}

}  // namespace engine
