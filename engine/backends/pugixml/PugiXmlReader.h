#pragma once
// XML read with pugixml's default options (CDATA, character and entity references, end-of-line
// normalisation): its elements, text and CDATA in document order. A document read later is read
// on a thread of its own, so the frames go on meanwhile.

#include <future>

#include "engine/services/XmlReader.h"

namespace engine {

class PugiXmlReader final : public XmlReader {
  public:
    PugiXmlReader() = default;
    // Waits for the reads under way.
    ~PugiXmlReader() override;
    PugiXmlReader(const PugiXmlReader&) = delete;
    PugiXmlReader& operator=(const PugiXmlReader&) = delete;

    void readLater(std::vector<uint8_t> bytes, const XmlLimits& limits, Done done) override;
    void deliverPending() override;
    void waitForPending() override;

  protected:
    // The error's offset is pugixml's, in bytes of the input.
    std::optional<XmlDocument> parse(std::span<const uint8_t> bytes, const XmlLimits& limits,
                                     size_t nodes, XmlError* error) const override;

  private:
    struct Result {
        std::optional<XmlDocument> doc;
        XmlError error;
    };
    // One a request of the base's, in the same order.
    std::deque<std::future<Result>> reads_;
};

}  // namespace engine
