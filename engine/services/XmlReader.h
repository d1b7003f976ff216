#pragma once
// XML read into a tree of elements and text, as the particle files and the promotion feed need
// it: names, text and children in document order. The reader is a service because the library
// under it differs by platform (pugixml natively, the browser's DOMParser on the web).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/XmlScan.h"

namespace engine {

class XmlDocument;

// A node of a parsed document: an element, or a text node (text or CDATA). A default (null)
// node answers every question with nothing, so lookups chain without checks.
class XmlNode {
  public:
    XmlNode() = default;
    explicit operator bool() const { return doc_ != nullptr; }
    bool isElement() const;
    // An element's name; "" for a text node.
    std::string_view name() const;
    // A text node's own text; an element's first text child's (text or CDATA), "" if it has none.
    std::string_view text() const;
    // The first child element of that name.
    XmlNode child(std::string_view name) const;
    // The first child of any kind.
    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    // The next sibling element of that name.
    XmlNode nextSibling(std::string_view name) const;

  private:
    friend class XmlDocument;
    XmlNode(const XmlDocument* doc, int32_t index) : doc_(doc), index_(index) {}
    const XmlDocument* doc_ = nullptr;
    int32_t index_ = 0;
};

// The nodes live in one array, linked by index: building, walking and freeing a document never
// recurses, however deeply its input nests.
class XmlDocument {
  public:
    XmlDocument() { entries_.push_back(Entry{}); }
    // The document node: its children are the top-level elements.
    XmlNode root() const { return XmlNode(this, 0); }
    // For readers: appends a node as the last child of `parent` (0 = the document) and returns
    // its index.
    int32_t add(int32_t parent, bool element, std::string name, std::string text);
    // The index of a node's parent (the document's own: 0).
    int32_t parentOf(int32_t index) const { return entries_[static_cast<size_t>(index)].parent; }
    size_t size() const { return entries_.size(); }
    // Room for this many nodes besides the document, so the array is not regrown (and briefly
    // held twice) as they are added.
    void reserve(size_t nodes) { entries_.reserve(nodes + 1); }

  private:
    friend class XmlNode;
    struct Entry {
        std::string name;
        std::string text;
        bool element = true;
        int32_t parent = 0;
        int32_t firstChild = -1;
        int32_t lastChild = -1;
        int32_t next = -1;
    };
    std::vector<Entry> entries_;
};

// Why bytes did not parse: the library's description, and the byte offset where it knows one.
struct XmlError {
    std::string description;
    std::optional<std::ptrdiff_t> offset;
    bool overLimit = false;  // the input passed an XmlLimits; nothing of it was built
};

// The most a reader takes from one source: a larger or busier input is refused before its tree
// is built, so what it costs is its bytes. Each source sets its own (particle files, the feed).
struct XmlLimits {
    size_t maxBytes = size_t{8} << 20;
    size_t maxNodes = 100000;  // elements and text nodes
    size_t maxDepth = 64;      // elements inside one another
};

class XmlReader {
  public:
    using Done = std::function<void(std::optional<XmlDocument> doc, const XmlError& error)>;

    virtual ~XmlReader() = default;
    // The document in `bytes` (the encoding detected as the library does), or nullopt with
    // *error filled in (error may be null). Comments, processing instructions and the doctype
    // are left out, and so is text that is only white space. Input past the limits is refused
    // with error->overLimit: the bytes are measured and their nodes and depth counted
    // (scanXml) before the library builds anything.
    std::optional<XmlDocument> read(std::span<const uint8_t> bytes, const XmlLimits& limits,
                                    XmlError* error) const;
    std::optional<XmlDocument> read(std::span<const uint8_t> bytes, XmlError* error) const {
        return read(bytes, XmlLimits{}, error);
    }

    // For a document that may take longer than a frame to read: read as read() reads it, but off
    // the main thread or in slices between frames, as the reader can. `done` runs on the main
    // thread from deliverPending() at the start of a later frame, never within this call;
    // requests finish in the order they were made. This base reads each at the start of the
    // next frame.
    virtual void readLater(std::vector<uint8_t> bytes, const XmlLimits& limits, Done done);
    // Called by the engine at the start of every frame: works on the requests under way and
    // runs the handlers of those that are done.
    virtual void deliverPending();
    // Requests not delivered yet.
    size_t pendingCount() const { return requests_.size(); }
    // Blocks until every request made so far will be delivered by the next deliverPending()
    // (the headless player, before each frame, so its traces repeat however slow the machine).
    virtual void waitForPending() {}

  protected:
    struct Request {
        std::vector<uint8_t> bytes;
        XmlLimits limits;
        Done done;
    };
    // Delivers the oldest request with its result and forgets it.
    void deliverFirst(std::optional<XmlDocument> doc, const XmlError& error);
    std::deque<Request> requests_;

    // The library's reading of bytes that passed the first look, which counted `nodes` in them.
    // It stops at the limits too while it builds, for what the bytes alone did not show (an
    // entity's replacement text).
    virtual std::optional<XmlDocument> parse(std::span<const uint8_t> bytes,
                                             const XmlLimits& limits, size_t nodes,
                                             XmlError* error) const = 0;
};

inline std::optional<XmlDocument> XmlReader::read(std::span<const uint8_t> bytes,
                                                  const XmlLimits& limits, XmlError* error) const {
    auto refuse = [&](std::string why, size_t at) -> std::optional<XmlDocument> {
        if (error) *error = XmlError{std::move(why), static_cast<std::ptrdiff_t>(at), true};
        return std::nullopt;
    };
    if (bytes.size() > limits.maxBytes)
        return refuse(std::to_string(bytes.size()) + " bytes, over the limit of " +
                          std::to_string(limits.maxBytes),
                      limits.maxBytes);
    const XmlScan scan = scanXml(bytes, limits.maxNodes, limits.maxDepth);
    if (!scan.withinLimits) return refuse(scan.problem, scan.stoppedAt);
    return parse(bytes, limits, scan.nodes, error);
}

inline void XmlReader::readLater(std::vector<uint8_t> bytes, const XmlLimits& limits, Done done) {
    requests_.push_back(Request{std::move(bytes), limits, std::move(done)});
}

inline void XmlReader::deliverPending() {
    // Only what was asked before this frame: a handler that asks again waits for the next.
    for (size_t n = requests_.size(); n > 0; --n) {
        XmlError error;
        std::optional<XmlDocument> doc =
            read(requests_.front().bytes, requests_.front().limits, &error);
        deliverFirst(std::move(doc), error);
    }
}

inline void XmlReader::deliverFirst(std::optional<XmlDocument> doc, const XmlError& error) {
    Done done = std::move(requests_.front().done);
    requests_.pop_front();
    if (done) done(std::move(doc), error);
}

inline int32_t XmlDocument::add(int32_t parent, bool element, std::string name, std::string text) {
    const auto index = static_cast<int32_t>(entries_.size());
    entries_.push_back(Entry{std::move(name), std::move(text), element, parent});
    Entry& p = entries_[static_cast<size_t>(parent)];
    if (p.lastChild < 0)
        p.firstChild = index;
    else
        entries_[static_cast<size_t>(p.lastChild)].next = index;
    p.lastChild = index;
    return index;
}

inline bool XmlNode::isElement() const {
    return doc_ && doc_->entries_[static_cast<size_t>(index_)].element;
}

inline std::string_view XmlNode::name() const {
    return doc_ ? std::string_view(doc_->entries_[static_cast<size_t>(index_)].name)
                : std::string_view();
}

inline std::string_view XmlNode::text() const {
    if (!doc_) return {};
    const auto& entry = doc_->entries_[static_cast<size_t>(index_)];
    if (!entry.element) return entry.text;
    for (int32_t c = entry.firstChild; c >= 0; c = doc_->entries_[static_cast<size_t>(c)].next) {
        const auto& child = doc_->entries_[static_cast<size_t>(c)];
        if (!child.element) return child.text;
    }
    return {};
}

inline XmlNode XmlNode::firstChild() const {
    if (!doc_) return {};
    const int32_t c = doc_->entries_[static_cast<size_t>(index_)].firstChild;
    return c >= 0 ? XmlNode(doc_, c) : XmlNode();
}

inline XmlNode XmlNode::nextSibling() const {
    if (!doc_ || index_ == 0) return {};
    const int32_t n = doc_->entries_[static_cast<size_t>(index_)].next;
    return n >= 0 ? XmlNode(doc_, n) : XmlNode();
}

inline XmlNode XmlNode::child(std::string_view name) const {
    for (XmlNode c = firstChild(); c; c = c.nextSibling())
        if (c.isElement() && c.name() == name) return c;
    return {};
}

inline XmlNode XmlNode::nextSibling(std::string_view name) const {
    for (XmlNode n = nextSibling(); n; n = n.nextSibling())
        if (n.isElement() && n.name() == name) return n;
    return {};
}

}  // namespace engine
