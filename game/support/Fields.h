#pragma once
// A screen's named fields, declared once. The declaration is what names the nodes made into the
// fields (and so what a dump shows and what `@name` finds) and what writes the headless player's
// `state` line: every field by its name, node references as the node's name (or null), points
// and sizes as [x, y], arrays as JSON arrays.
//
// A screen declares its fields as it is constructed, before it makes any node, and makes every
// node of a field through put(), which names the node after its field (an array field's element
// i after the field and i + 1: "germ1" .. "germ4"). The entries refer to the screen's own
// members, so a field list lives exactly as long as its screen and is never copied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/services/Json.h"

namespace game {

namespace fieldjson {
inline engine::Json of(bool v) {
    return engine::Json(v);
}
inline engine::Json of(int32_t v) {
    return engine::Json(v);
}
inline engine::Json of(uint32_t v) {
    return engine::Json(v);
}
inline engine::Json of(float v) {
    return engine::Json(v);
}
inline engine::Json of(const std::string& v) {
    return engine::Json(v);
}
inline engine::Json of(engine::Vec2 p) {
    return engine::Json::array().push(p.x).push(p.y);
}
inline engine::Json of(engine::Size s) {
    return engine::Json::array().push(s.width).push(s.height);
}
template <class T, size_t N>
engine::Json of(const std::array<T, N>& values) {
    engine::Json out = engine::Json::array();
    for (const T& v : values)
        out.push(of(v));
    return out;
}
// A node reference: the node's name, or null.
inline engine::Json of(const engine::Node* node) {
    return node ? engine::Json(node->name()) : engine::Json();
}
}  // namespace fieldjson

class Fields {
  public:
    Fields() = default;
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // Where the fields declared next stand in the state line: in a group of the line, then in
    // an order inside the group, then in declared order. Only a screen whose line is written by
    // several owners needs it; by default everything is group 0, order 0.
    template <class Group>
    Fields& at(Group group, int order = 0) {
        group_ = static_cast<int>(group);
        order_ = order;
        return *this;
    }

    // A node kept in a field: the node put() into it carries the field's name.
    template <class N>
    Fields& node(std::string name, N*& slot) {
        return addSlots(
            std::move(name), &slot, 1, sizeof(N*), false, [&slot](size_t) { return slot; },
            [&slot] { return fieldjson::of(slot); });
    }
    // An array of nodes: element i carries the field's name and i + 1.
    template <class N, size_t K>
    Fields& nodes(std::string name, std::array<N*, K>& slots) {
        return addSlots(
            std::move(name), slots.data(), K, sizeof(N*), true,
            [&slots](size_t i) { return slots[i]; },
            [&slots] {
                engine::Json out = engine::Json::array();
                for (const N* n : slots)
                    out.push(fieldjson::of(n));
                return out;
            });
    }
    // The elements of an array of nodes declared before, once more as fields of their own,
    // each by its element's name ("germ1" .. "germ4"), at the current place of the line.
    template <class N, size_t K>
    Fields& eachOf(const std::array<N*, K>& slots) {
        const std::string base = nameOfSlots(slots.data());
        for (size_t i = 0; i < K; ++i)
            addView(base + std::to_string(i + 1), [&slots, i] { return slots[i]; });
        return *this;
    }
    // A node kept in a field whose nodes are named otherwise (every tool is "tool").
    template <class N>
    Fields& shows(std::string name, N* const& slot) {
        return add(std::move(name), [&slot] { return fieldjson::of(slot); });
    }
    // A node the screen finds when asked instead of keeping it; it carries the field's name.
    Fields& found(std::string name, std::function<const engine::Node*()> find);
    // A plain value kept in a field.
    template <class V>
    Fields& value(std::string name, const V& v) {
        return add(std::move(name), [&v] { return fieldjson::of(v); });
    }
    // A value worked out when the line is written.
    Fields& computed(std::string name, std::function<engine::Json()> get);

    // Stores the node in the field and names it after the field. A slot that no field declares
    // is logged and its node left unnamed.
    template <class N>
    N* put(N*& slot, std::type_identity_t<N>* node) {
        slot = node;
        if (node) nameNode(&slot, node);
        return node;
    }

    // The state line: every field by its name, in the line's order.
    void describe(engine::Json& out) const;

    // What the declaration promises, for the checks: the fields' names in the line's order, and
    // every node a field holds now with the name it must carry.
    struct NamedNode {
        std::string name;
        const engine::Node* node;
    };
    std::vector<std::string> names() const;
    std::vector<NamedNode> namedNodes() const;

  private:
    struct Entry {
        int group;
        int order;
        std::string name;
        std::function<engine::Json()> write;
        // Slot fields: `count` slots of `stride` bytes from `first`; views and found fields
        // have count 0 but still name the node they show.
        const void* first = nullptr;
        size_t count = 0;
        size_t stride = 0;
        bool array = false;
        std::function<const engine::Node*(size_t)> nodeAt;
        bool namesNodes = false;
    };

    Fields& add(std::string name, std::function<engine::Json()> write);
    Fields& addSlots(std::string name, const void* first, size_t count, size_t stride, bool array,
                     std::function<const engine::Node*(size_t)> nodeAt,
                     std::function<engine::Json()> write);
    void addView(std::string name, std::function<const engine::Node*()> node);
    const std::string& nameOfSlots(const void* first) const;
    void nameNode(const void* slot, engine::Node* node) const;
    // The entries in the line's order.
    std::vector<const Entry*> inLineOrder() const;
    // The name the node in slot i of an entry must carry.
    static std::string slotName(const Entry& e, size_t i);

    std::vector<Entry> entries_;
    int group_ = 0;
    int order_ = 0;
};

}  // namespace game
