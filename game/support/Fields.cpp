/*
 * Keeps one flat list of declared fields, used in two ways: the address of a slot leads to the
 * name for the node stored there, and a stable sort gives the order of the state line. add() fills
 * the list and expands an eachElement field into one entry per array slot, so the array has to be
 * declared first. put() reaches nameNode() for a non-null node, while describe(), names() and
 * namedNodes() read the sorted view.
 */
#include "game/support/Fields.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"

namespace game {

Field FieldKinds::found(std::string name, std::function<const engine::Node*()> find) {
    return {.name = std::move(name),
            .write = [find] { return fieldjson::of(find()); },
            .nodeAt = [find](size_t) { return find(); }};
}

Field FieldKinds::computed(std::string name, std::function<engine::Json()> get) {
    return {.name = std::move(name), .write = std::move(get)};
}

void Fields::add(int group, int order, std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        if (!f.eachElement) {
            entries_.push_back({group, order, f});
            continue;
        }
        const Field* array = slotsAt(f.first);
        if (!array) {
            engine::log("fields: an array is listed by element before it is declared");
            continue;
        }
        // Copied, since push_back below can reallocate entries_ and leave `array` dangling.
        const std::string base = array->name;
        for (size_t i = 0; i < f.count; ++i) {
            const auto nodeAt = f.nodeAt;
            // These entries keep count 0, so address lookups pass over them and find the array
            // itself.
            entries_.push_back({group,
                                order,
                                {.name = base + std::to_string(i + 1),
                                 .write = [nodeAt, i] { return fieldjson::of(nodeAt(i)); },
                                 .nodeAt = [nodeAt, i](size_t) { return nodeAt(i); }}});
        }
    }
}

const Field* Fields::slotsAt(const void* first) const {
    for (const Entry& e : entries_)
        if (e.field.count > 0 && e.field.first == first) return &e.field;
    return nullptr;
}

std::string Fields::slotName(const Field& f, size_t i) {
    return f.array ? f.name + std::to_string(i + 1) : f.name;
}

void Fields::nameNode(const void* slot, engine::Node* node) const {
    // Integers, because ordering pointers into unrelated objects is unspecified.
    const auto at = reinterpret_cast<std::uintptr_t>(slot);
    for (const Entry& e : entries_) {
        const Field& f = e.field;
        if (f.count == 0) continue;
        const auto first = reinterpret_cast<std::uintptr_t>(f.first);
        // The end is exclusive. With 8-byte slots, an address 16 bytes past `first` gives index 2,
        // which an array "spot" names "spot3".
        if (at < first || at >= first + f.count * f.stride) continue;
        node->setName(slotName(f, (at - first) / f.stride));
        return;
    }
    engine::log("fields: no field declares the slot of a new %s; it stays unnamed",
                node->typeName());
}

std::vector<const Fields::Entry*> Fields::inLineOrder() const {
    std::vector<const Entry*> line;
    line.reserve(entries_.size());
    for (const Entry& e : entries_)
        line.push_back(&e);
    // Stable, so fields with equal group and order stay in declared order.
    std::stable_sort(line.begin(), line.end(), [](const Entry* a, const Entry* b) {
        return a->group != b->group ? a->group < b->group : a->order < b->order;
    });
    return line;
}

void Fields::describe(engine::Json& out) const {
    for (const Entry* e : inLineOrder())
        out[e->field.name] = e->field.write();
}

std::vector<std::string> Fields::names() const {
    std::vector<std::string> out;
    for (const Entry* e : inLineOrder())
        out.push_back(e->field.name);
    return out;
}

std::vector<Fields::NamedNode> Fields::namedNodes() const {
    std::vector<NamedNode> out;
    for (const Entry* e : inLineOrder()) {
        const Field& f = e->field;
        if (!f.nodeAt) continue;
        // A found() field or an expanded element has count 0 but still holds one node, so it is
        // asked once, with an index it ignores.
        const size_t count = std::max<size_t>(f.count, 1);
        for (size_t i = 0; i < count; ++i)
            if (const engine::Node* n = f.nodeAt(i)) out.push_back({slotName(f, i), n});
    }
    return out;
}

}  // namespace game
