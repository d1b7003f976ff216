#pragma once
// XML read with the browser's DOMParser (DomXmlReader.js), into the same tree as the native
// reader makes (tests/fixtures/xml/reader-cases.json holds both to it): elements, text and
// CDATA in document order; comments, processing instructions, the doctype and text that is
// only white space left out. The bytes are UTF-8 (or UTF-16 with its byte order mark); bytes
// that are not become U+FFFD. The browser's parser is stricter than pugixml about some
// documents (an entity it does not know, a namespace prefix never declared, text after the
// root element): those do not parse, and the error has no byte offset. The limits are checked
// on the bytes before the browser parses them, and again on its tree as it is walked (the
// browser expands entities the bytes only name).

#include <deque>
#include <string>
#include <vector>

#include "engine/services/XmlReader.h"

namespace engine {

class DomXmlReader final : public XmlReader {
  public:
    // A document read later is read in pieces, a few milliseconds of the browser's parser a
    // frame (it cannot stop part way, nor run off the page's thread): the element whose children
    // hold the bulk of it is cut between children (cutXml), each piece parsed as a document of
    // its own with everything around the element, and the pieces' children joined in order.
    void readLater(std::vector<uint8_t> bytes, const XmlLimits& limits, Done done) override;
    void deliverPending() override;

    // A piece holds this many bytes of children at least; the browser reads one in 2-4 ms.
    static constexpr size_t kPieceBytes = 64 * 1024;
    // What a frame gives to reading, after the first piece.
    static constexpr double kSliceMs = 4;

  protected:
    std::optional<XmlDocument> parse(std::span<const uint8_t> bytes, const XmlLimits& limits,
                                     size_t nodes, XmlError* error) const override;

  private:
    struct Node {
        int32_t parent = 0;
        bool element = false;
        std::string name, text;
    };
    struct Slicing {
        std::vector<uint8_t> bytes;
        XmlLimits limits;
        bool started = false;
        XmlPieces pieces;
        size_t next = 0;  // the next piece
        XmlDocument doc;
        std::optional<XmlError> error;
        bool done = false;  // read (or failed); delivered in the next frame
    };
    // The browser's tree of `bytes` as nodes in document order.
    static std::optional<std::vector<Node>> browserNodes(std::span<const uint8_t> bytes,
                                                         const XmlLimits& limits, XmlError* error);
    // One slice of the job; true when it is done (job.error set if it failed).
    bool step(Slicing& job) const;
    std::deque<Slicing> jobs_;  // one a request of the base's, in the same order
};

}  // namespace engine
