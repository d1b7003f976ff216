#include "engine/backends/pugixml/PugiXmlReader.h"

#include <pugixml.hpp>

namespace engine {

std::optional<XmlDocument> PugiXmlReader::read(std::span<const uint8_t> bytes,
                                               XmlError* error) const {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        if (error) *error = XmlError{parsed.description(), parsed.offset};
        return std::nullopt;
    }
    // Walked without recursion: a document may nest as deep as its bytes allow.
    XmlDocument out;
    int32_t parent = 0;  // the index of `node`'s parent in `out`
    pugi::xml_node node = doc.first_child();
    while (node) {
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_element) {
            const int32_t index = out.add(parent, true, node.name(), "");
            if (node.first_child()) {
                parent = index;
                node = node.first_child();
                continue;
            }
        } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            out.add(parent, false, "", node.value());
        }
        // Up to the nearest ancestor with a next sibling.
        while (!node.next_sibling()) {
            node = node.parent();
            if (!node || node.type() == pugi::node_document) return out;
            parent = out.parentOf(parent);
        }
        node = node.next_sibling();
    }
    return out;
}

}  // namespace engine
