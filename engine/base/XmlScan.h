#pragma once
// A first look at XML bytes before a parser builds a tree of them: how many nodes the tree would
// hold (elements, runs of text that are not only white space, CDATA sections) and how deeply
// its elements nest, stopping as soon as either passes its limit. Parsers build their whole tree
// before anyone can count it (an 8 MiB feed of empty elements is two million nodes), so the
// readers count here first. Markup is read as XML reads it (comments, CDATA, processing
// instructions, the doctype and its internal subset, quoted attribute values), in the encoding
// its first bytes show (UTF-8, UTF-16 or UTF-32, with or without a byte order mark), but the
// document is not checked: the parser after it does that. For a well-formed document the counts
// are the tree's; for any other they are no smaller than what a parser could make of it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct XmlScan {
    bool withinLimits = true;
    size_t nodes = 0;      // counted up to where the scan stopped
    size_t depth = 0;      // the deepest nesting of elements seen
    size_t stoppedAt = 0;  // the byte offset where a limit was passed
    std::string problem;   // which: "more than N nodes", "elements nested more than N deep"
};

XmlScan scanXml(std::span<const uint8_t> bytes, size_t maxNodes, size_t maxDepth);

// Where a large document may be cut into smaller ones that a parser reads one at a time: the
// element whose children hold the bulk of it (from the root down into the child that holds more
// than half of an element's content, while there is one), and the byte offsets of its children. Document k of the pieces is the
// bytes before the element's content, then the children [cuts[k], cuts[k + 1]), then the bytes
// from the element's end tag on; each parses to the same tree but for that element's children,
// which are the pieces' children in turn. Empty `cuts` when the document has no such element.
struct XmlPieces {
    XmlScan scan;              // the same first look, limits and all
    size_t contentStart = 0;   // just after the element's start tag
    size_t contentEnd = 0;     // where its end tag starts
    size_t elementIndex = 0;   // the element's place among the tree's nodes, in document order
    std::string elementName;   // as the bytes spell it (UTF-8 documents; else empty)
    std::vector<size_t> cuts;  // contentStart, where children begin, ..., contentEnd
};

// The pieces of at least `pieceBytes` each (a child larger than that is a piece of its own).
XmlPieces cutXml(std::span<const uint8_t> bytes, size_t maxNodes, size_t maxDepth,
                 size_t pieceBytes);

}  // namespace engine
