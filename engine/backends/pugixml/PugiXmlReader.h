#pragma once
// XML read with pugixml's default options (CDATA, character and entity references, end-of-line
// normalisation): its elements, text and CDATA in document order.

#include "engine/services/XmlReader.h"

namespace engine {

class PugiXmlReader final : public XmlReader {
  protected:
    // The error's offset is pugixml's, in bytes of the input.
    std::optional<XmlDocument> parse(std::span<const uint8_t> bytes, const XmlLimits& limits,
                                     size_t nodes, XmlError* error) const override;
};

}  // namespace engine
