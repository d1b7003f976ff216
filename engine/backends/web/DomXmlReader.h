#pragma once
// XML read with the browser's DOMParser (DomXmlReader.js), into the same tree as the native
// reader makes (tests/fixtures/xml/reader-cases.json holds both to it): elements, text and
// CDATA in document order; comments, processing instructions, the doctype and text that is
// only white space left out. The bytes are UTF-8 (or UTF-16 with its byte order mark); bytes
// that are not become U+FFFD. The browser's parser is stricter than pugixml about some
// documents (an entity it does not know, a namespace prefix never declared, text after the
// root element): those do not parse, and the error has no byte offset.

#include "engine/services/XmlReader.h"

namespace engine {

class DomXmlReader final : public XmlReader {
  public:
    std::optional<XmlDocument> read(std::span<const uint8_t> bytes, XmlError* error) const override;
};

}  // namespace engine
