#include "engine/backends/web/DomXmlReader.h"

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

std::optional<XmlDocument> DomXmlReader::parse(std::span<const uint8_t> bytes,
                                               const XmlLimits& limits, size_t nodes,
                                               XmlError* error) const {
    auto clampInt = [](size_t v) { return static_cast<int>(std::min<size_t>(v, 0x7fffffff)); };
    uint8_t* answer = kd_xml_read(bytes.data(), static_cast<int>(bytes.size()),
                                  clampInt(limits.maxNodes), clampInt(limits.maxDepth));
    auto fail = [&](std::string why, bool overLimit) -> std::optional<XmlDocument> {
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
    XmlDocument doc;
    const uint32_t count = block.u32();
    doc.reserve(std::min<size_t>({count, nodes, limits.maxNodes}));
    for (uint32_t i = 0; i < count && !block.bad(); ++i) {
        const auto parent = static_cast<int32_t>(block.u32());
        const bool element = block.u8() != 0;
        std::string name = block.text();
        std::string text = block.text();
        if (block.bad() || parent < 0 || static_cast<size_t>(parent) >= doc.size()) break;
        doc.add(parent, element, std::move(name), std::move(text));
    }
    const bool whole = !block.bad() && doc.size() == static_cast<size_t>(count) + 1;
    std::free(answer);
    if (!whole) return fail("the browser's parser gave a damaged answer", false);
    return doc;
}

}  // namespace engine
