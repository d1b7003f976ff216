#include "engine/backends/pugixml/PugiXmlReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <string>

namespace engine {

PugiXmlReader::~PugiXmlReader() {
    waitForPending();
}

void PugiXmlReader::readLater(std::vector<uint8_t> bytes, const XmlLimits& limits, Done done) {
    requests_.push_back(Request{{}, limits, std::move(done)});
    // read() touches nothing of the reader but its (const) parse: reads may run side by side.
    reads_.push_back(std::async(std::launch::async, [this, bytes = std::move(bytes), limits] {
        Result r;
        r.doc = read(bytes, limits, &r.error);
        return r;
    }));
}

void PugiXmlReader::deliverPending() {
    // In order, and only what was asked before this frame.
    for (size_t n = reads_.size(); n > 0; --n) {
        if (reads_.front().wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        Result r = reads_.front().get();
        reads_.pop_front();
        deliverFirst(std::move(r.doc), r.error);
    }
}

void PugiXmlReader::waitForPending() {
    for (auto& read : reads_)
        read.wait();
}

std::optional<XmlDocument> PugiXmlReader::parse(std::span<const uint8_t> bytes,
                                                const XmlLimits& limits, size_t nodes,
                                                XmlError* error) const {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        if (error) *error = XmlError{parsed.description(), parsed.offset};
        return std::nullopt;
    }
    // Walked without recursion: a document may nest as deep as its limits allow. The first
    // look counted the nodes; they are counted again as they come, which pugixml's tree of the
    // same bytes cannot pass, but the limits hold here whatever the count said.
    XmlDocument out;
    out.reserve(std::min(nodes, limits.maxNodes));
    auto over = [&](std::string why) -> std::optional<XmlDocument> {
        if (error) *error = XmlError{std::move(why), std::nullopt, true};
        return std::nullopt;
    };
    int32_t parent = 0;  // the index of `node`'s parent in `out`
    size_t depth = 1;    // of `node`
    pugi::xml_node node = doc.first_child();
    while (node) {
        const pugi::xml_node_type type = node.type();
        const bool element = type == pugi::node_element;
        if (element || type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (out.size() > limits.maxNodes)
                return over("more than " + std::to_string(limits.maxNodes) + " nodes");
            const int32_t index = element ? out.add(parent, true, node.name(), "")
                                          : out.add(parent, false, "", node.value());
            if (element && depth > limits.maxDepth)
                return over("elements nested more than " + std::to_string(limits.maxDepth) +
                            " deep");
            if (element && node.first_child()) {
                parent = index;
                node = node.first_child();
                ++depth;
                continue;
            }
        }
        // Up to the nearest ancestor with a next sibling.
        while (!node.next_sibling()) {
            node = node.parent();
            if (!node || node.type() == pugi::node_document) return out;
            parent = out.parentOf(parent);
            --depth;
        }
        node = node.next_sibling();
    }
    return out;
}

}  // namespace engine
