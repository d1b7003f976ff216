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

namespace engine {

struct XmlScan {
    bool withinLimits = true;
    size_t nodes = 0;      // counted up to where the scan stopped
    size_t depth = 0;      // the deepest nesting of elements seen
    size_t stoppedAt = 0;  // the byte offset where a limit was passed
    std::string problem;   // which: "more than N nodes", "elements nested more than N deep"
};

XmlScan scanXml(std::span<const uint8_t> bytes, size_t maxNodes, size_t maxDepth);

}  // namespace engine
