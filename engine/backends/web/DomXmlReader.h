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

#include "engine/services/XmlReader.h"

namespace engine {

class DomXmlReader final : public XmlReader {
  protected:
    std::optional<XmlDocument> parse(std::span<const uint8_t> bytes, const XmlLimits& limits,
                                     size_t nodes, XmlError* error) const override;
};

}  // namespace engine
