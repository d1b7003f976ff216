#pragma once
// A screen's named fields, declared once. The declaration is what names the nodes made into the
// fields (and so what a dump shows and what `@name` finds) and what writes the headless player's
// `state` line: every field by its name, node references as the node's name (or null), points
// and sizes as [x, y], arrays as JSON arrays.
//
// A screen declares its fields as it is constructed, before it makes any node:
//
//     fields_.declare({value("winSize", winSize), node("logo", logo)});
//
// and makes every node of a field through put(), which names the node after its field (an array
// field's element i after the field and i + 1: "spot1" .. "spot4"). The fields refer to the
// screen's own members, so a field list lives exactly as long as its screen and is never copied.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Json.h"
#include "engine/scene/Node.h"

namespace game {

namespace fieldjson {
// Flags, counters, scales and texts as they are.
template <class T>
concept Plain = std::is_arithmetic_v<T> || std::is_same_v<T, std::string>;
template <Plain T>
engine::Json of(const T& v) {
    return engine::Json(v);
}
inline engine::Json of(engine::Vec2 p) {
    return engine::Json::array({p.x, p.y});
}
inline engine::Json of(engine::Size s) {
    return engine::Json::array({s.width, s.height});
}
// A node reference: the node's name, or null.
inline engine::Json of(const engine::Node* node) {
    return node ? engine::Json(node->name()) : engine::Json();
}
template <class T, size_t N>
engine::Json of(const std::array<T, N>& values) {
    engine::Json out = engine::Json::array();
    for (const T& v : values)
        out.push_back(of(v));
    return out;
}
}  // namespace fieldjson

// One field of a declaration; made by the kinds of FieldKinds below.
struct Field {
    std::string name{};
    std::function<engine::Json()> write{};
    // Slot fields: `count` node slots of `stride` bytes from `first` (an array when `array`).
    const void* first = nullptr;
    size_t count = 0;
    size_t stride = 0;
    bool array = false;
    // The node the field holds (element i of an array), if it must carry the field's name.
    std::function<const engine::Node*(size_t)> nodeAt{};
    // Stands for one field per element of the array at `first`, named after its element.
    bool eachElement = false;
};

class Fields {
  public:
    Fields() = default;
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    // Declares fields in the order given.
    Fields& declare(std::initializer_list<Field> fields) { return at(0, 0, fields); }
    // Declares fields at a place of the state line: in a group of the line, then in an order
    // inside the group, then in declared order. Only a screen whose line several owners write
    // needs it; declare() puts everything in group 0, order 0.
    template <class Group>
    Fields& at(Group group, std::initializer_list<Field> fields) {
        return at(group, 0, fields);
    }
    template <class Group>
    Fields& at(Group group, int order, std::initializer_list<Field> fields) {
        add(static_cast<int>(group), order, fields);
        return *this;
    }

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
        Field field;
    };

    void add(int group, int order, std::initializer_list<Field> fields);
    const Field* slotsAt(const void* first) const;
    void nameNode(const void* slot, engine::Node* node) const;
    // The entries in the line's order.
    std::vector<const Entry*> inLineOrder() const;
    // The name the node in slot i of a field must carry.
    static std::string slotName(const Field& f, size_t i);

    std::vector<Entry> entries_;
};

// The kinds of field a declaration lists; screens and the room's tasks declare with them.
struct FieldKinds {
    // A node kept in a field: the node put() into it carries the field's name.
    template <class N>
    static Field node(std::string name, N*& slot) {
        return {.name = std::move(name),
                .write = [&slot] { return fieldjson::of(slot); },
                .first = &slot,
                .count = 1,
                .stride = sizeof(N*),
                .nodeAt = [&slot](size_t) { return slot; }};
    }
    // An array of nodes: element i carries the field's name and i + 1.
    template <class N, size_t K>
    static Field nodes(std::string name, std::array<N*, K>& slots) {
        return {.name = std::move(name),
                .write = [&slots] { return fieldjson::of(slots); },
                .first = slots.data(),
                .count = K,
                .stride = sizeof(N*),
                .array = true,
                .nodeAt = [&slots](size_t i) { return slots[i]; }};
    }
    // The elements of an array of nodes declared before, once more as fields of their own, each by
    // its element's name ("spot1" .. "spot4").
    template <class N, size_t K>
    static Field eachOf(const std::array<N*, K>& slots) {
        return {.first = slots.data(),
                .count = K,
                .nodeAt = [&slots](size_t i) { return slots[i]; },
                .eachElement = true};
    }
    // A node kept in a field whose nodes are named otherwise (every tool is "tool").
    template <class N>
    static Field shows(std::string name, N* const& slot) {
        return {.name = std::move(name), .write = [&slot] { return fieldjson::of(slot); }};
    }
    // A node the screen finds when asked instead of keeping it; it carries the field's name.
    static Field found(std::string name, std::function<const engine::Node*()> find);
    // A plain value kept in a field.
    template <class V>
    static Field value(std::string name, const V& v) {
        return {.name = std::move(name), .write = [&v] { return fieldjson::of(v); }};
    }
    // A value worked out when the line is written.
    static Field computed(std::string name, std::function<engine::Json()> get);
};

}  // namespace game
