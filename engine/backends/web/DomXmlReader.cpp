/*
 * Has the page parse the XML, then rebuilds the tree from its JSON answer. Nodes are added in the
 * order they are listed, so each parent index can be checked against the nodes already in the
 * document.
 */
#include "engine/backends/web/DomXmlReader.h"

#include <cstdlib>

#include "engine/base/Json.h"

// The document as JSON: {"nodes": [[parent, element (0/1), name, text], ...]} in document
// order (parents before their children, 0 the document), or {"error": "..."}. Malloc'ed.
extern "C" char* kd_xml_read(const uint8_t* bytes, int size);

namespace engine {

std::optional<XmlDocument> DomXmlReader::read(std::span<const uint8_t> bytes,
                                              XmlError* error) const {
    char* answer = kd_xml_read(bytes.data(), static_cast<int>(bytes.size()));
    // Parsing without exceptions turns a null or malformed answer into a value that is not an
    // object, which the first check below reports as a failure.
    const Json result = Json::parse(answer ? answer : "", nullptr, false);
    std::free(answer);
    auto fail = [&](std::string why) -> std::optional<XmlDocument> {
        if (error) *error = XmlError{std::move(why), std::nullopt};
        return std::nullopt;
    };
    if (!result.is_object()) return fail("the browser's parser gave no answer");
    if (result.contains("error")) return fail(result.value("error", std::string("not XML")));
    const Json& nodes = result.value("nodes", Json::array());
    XmlDocument doc;
    for (const Json& node : nodes) {
        if (!node.is_array() || node.size() != 4 || !node[0].is_number_integer()) continue;
        const auto parent = node[0].get<int64_t>();
        // A node may hang only under one added before it. With 3 nodes in doc, parents 0 to 2 are
        // accepted and 3 is skipped.
        if (parent < 0 || parent >= static_cast<int64_t>(doc.size())) continue;
        doc.add(static_cast<int32_t>(parent), node[1].get<int>() != 0,
                node[2].is_string() ? node[2].get<std::string>() : "",
                node[3].is_string() ? node[3].get<std::string>() : "");
    }
    return doc;
}

}  // namespace engine
