#include "engine/backends/web/DomXmlReader.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// The document's nodes in document order, parents before their children (0 the document), as
// one malloc'ed block of little-endian fields (DomXmlReader.js writes it):
//   u32 bytes of what follows
//   u32 status: 0 read, 1 not XML, 2 over the limits
//   status 0: u32 count, then count x {i32 parent, u8 element, u32 name bytes, name,
//             u32 text bytes, text}
//   otherwise: u32 bytes, the message (UTF-8)
// Null when no memory could be had. Far leaner than JSON: a text node costs its bytes and 13.
extern "C" uint8_t* kd_xml_read(const uint8_t* bytes, int size, int maxNodes, int maxDepth);

namespace engine {

namespace {

// Reads the block's fields in order; a field past its end reads as nothing and marks it bad.
class Block {
  public:
    Block(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool bad() const { return bad_; }
    uint32_t u32() {
        if (end_ - p_ < 4) return fail<uint32_t>();
        uint32_t v;
        std::memcpy(&v, p_, 4);
        p_ += 4;
        return v;
    }
    uint8_t u8() {
        if (end_ - p_ < 1) return fail<uint8_t>();
        return *p_++;
    }
    std::string text() {
        const uint32_t n = u32();
        if (bad_ || static_cast<size_t>(end_ - p_) < n) return fail<std::string>();
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }

  private:
    template <typename T>
    T fail() {
        bad_ = true;
        p_ = end_;
        return T{};
    }
    const uint8_t* p_;
    const uint8_t* end_;
    bool bad_ = false;
};

}  // namespace

std::optional<std::vector<DomXmlReader::Node>> DomXmlReader::browserNodes(
    std::span<const uint8_t> bytes, const XmlLimits& limits, XmlError* error) {
    auto clampInt = [](size_t v) { return static_cast<int>(std::min<size_t>(v, 0x7fffffff)); };
    uint8_t* answer = kd_xml_read(bytes.data(), static_cast<int>(bytes.size()),
                                  clampInt(limits.maxNodes), clampInt(limits.maxDepth));
    auto fail = [&](std::string why, bool overLimit) -> std::optional<std::vector<Node>> {
        if (error) *error = XmlError{std::move(why), std::nullopt, overLimit};
        return std::nullopt;
    };
    if (!answer) return fail("the browser's parser gave no answer", false);
    uint32_t total;
    std::memcpy(&total, answer, 4);
    Block block(answer + 4, total);
    const uint32_t status = block.u32();
    if (status != 0) {
        std::string why = block.text();
        std::free(answer);
        return fail(why.empty() ? std::string("not XML") : why, status == 2);
    }
    std::vector<Node> nodes;
    const uint32_t count = block.u32();
    nodes.reserve(std::min<size_t>(count, limits.maxNodes));
    for (uint32_t i = 0; i < count && !block.bad(); ++i) {
        Node n;
        n.parent = static_cast<int32_t>(block.u32());
        n.element = block.u8() != 0;
        n.name = block.text();
        n.text = block.text();
        // Parents come before their children; 0 is the document.
        if (block.bad() || n.parent < 0 || static_cast<size_t>(n.parent) > nodes.size()) break;
        nodes.push_back(std::move(n));
    }
    const bool whole = !block.bad() && nodes.size() == count;
    std::free(answer);
    if (!whole) return fail("the browser's parser gave a damaged answer", false);
    return nodes;
}

std::optional<XmlDocument> DomXmlReader::parse(std::span<const uint8_t> bytes,
                                               const XmlLimits& limits, size_t nodes,
                                               XmlError* error) const {
    std::optional<std::vector<Node>> read = browserNodes(bytes, limits, error);
    if (!read) return std::nullopt;
    XmlDocument doc;
    doc.reserve(std::min(nodes, read->size()));
    for (Node& n : *read)
        doc.add(n.parent, n.element, std::move(n.name), std::move(n.text));
    return doc;
}

// --- read in slices ---------------------------------------------------------------------------

void DomXmlReader::readLater(std::vector<uint8_t> bytes, const XmlLimits& limits, Done done) {
    requests_.push_back(Request{{}, limits, std::move(done)});
    Slicing job;
    job.bytes = std::move(bytes);
    job.limits = limits;
    jobs_.push_back(std::move(job));
}

void DomXmlReader::deliverPending() {
    const double start = emscripten_get_now();
    // Only what was asked before this frame; a frame gives the first job's slices kSliceMs,
    // and at least one.
    for (size_t n = jobs_.size(); n > 0; --n) {
        Slicing& job = jobs_.front();
        // A job read to its end in a frame is handed over at the start of the next, so the
        // handler has a frame of its own.
        if (!job.done) {
            do {
                job.done = step(job);
            } while (!job.done && emscripten_get_now() - start < kSliceMs);
            return;
        }
        std::optional<XmlDocument> doc =
            job.error ? std::nullopt : std::optional<XmlDocument>(std::move(job.doc));
        const XmlError error = job.error.value_or(XmlError{});
        jobs_.pop_front();
        deliverFirst(std::move(doc), error);
        return;
    }
}

bool DomXmlReader::step(Slicing& job) const {
    auto fail = [&](XmlError error) {
        job.error = std::move(error);
        return true;
    };
    const std::span<const uint8_t> all(job.bytes);
    if (!job.started) {
        // The first slice: the limits, and where the document can be cut.
        job.started = true;
        if (all.size() > job.limits.maxBytes)
            return fail(XmlError{std::to_string(all.size()) + " bytes, over the limit of " +
                                     std::to_string(job.limits.maxBytes),
                                 static_cast<std::ptrdiff_t>(job.limits.maxBytes), true});
        job.pieces = cutXml(all, job.limits.maxNodes, job.limits.maxDepth, kPieceBytes);
        if (!job.pieces.scan.withinLimits)
            return fail(XmlError{job.pieces.scan.problem,
                                 static_cast<std::ptrdiff_t>(job.pieces.scan.stoppedAt), true});
        if (job.pieces.cuts.empty()) {
            // Nothing to cut it at: read whole.
            XmlError error;
            std::optional<XmlDocument> doc = parse(all, job.limits, job.pieces.scan.nodes, &error);
            if (!doc) return fail(error);
            job.doc = std::move(*doc);
            return true;
        }
        job.doc.reserve(job.pieces.scan.nodes);
        return false;
    }
    // One piece: the bytes before the element's content, some of its children, the rest.
    const XmlPieces& p = job.pieces;
    const size_t k = job.next++;
    std::vector<uint8_t> piece;
    piece.reserve(p.contentStart + (p.cuts[k + 1] - p.cuts[k]) + (all.size() - p.contentEnd));
    piece.insert(piece.end(), all.begin(),
                 all.begin() + static_cast<std::ptrdiff_t>(p.contentStart));
    piece.insert(piece.end(), all.begin() + static_cast<std::ptrdiff_t>(p.cuts[k]),
                 all.begin() + static_cast<std::ptrdiff_t>(p.cuts[k + 1]));
    piece.insert(piece.end(), all.begin() + static_cast<std::ptrdiff_t>(p.contentEnd), all.end());
    XmlError error;
    std::optional<std::vector<Node>> nodes = browserNodes(piece, job.limits, &error);
    if (!nodes) return fail(error);
    // The element stands at the same place in every piece: the bytes before it are the same.
    const size_t e = p.elementIndex;
    if (e == 0 || e > nodes->size() || !(*nodes)[e - 1].element ||
        (!p.elementName.empty() && (*nodes)[e - 1].name != p.elementName))
        return fail(XmlError{"the document could not be read in pieces", std::nullopt, false});
    if (k == 0) {
        for (Node& n : *nodes)
            job.doc.add(n.parent, n.element, std::move(n.name), std::move(n.text));
    } else {
        // Only the element's descendants, which follow it: their parents mapped into the tree.
        std::vector<int32_t> mapped(nodes->size() + 1, -1);
        mapped[e] = static_cast<int32_t>(e);
        for (size_t i = e + 1; i <= nodes->size(); ++i) {
            Node& n = (*nodes)[i - 1];
            const int32_t parent = mapped[static_cast<size_t>(n.parent)];
            if (parent < 0) break;  // past the element's subtree
            mapped[i] = job.doc.add(parent, n.element, std::move(n.name), std::move(n.text));
        }
    }
    if (job.doc.size() > job.limits.maxNodes + 1)
        return fail(XmlError{"more than " + std::to_string(job.limits.maxNodes) + " nodes",
                             std::nullopt, true});
    return job.next + 1 >= p.cuts.size();
}

}  // namespace engine
