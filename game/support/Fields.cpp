#include "game/support/Fields.h"

#include <algorithm>
#include <cstdint>

#include "engine/services/Log.h"

namespace game {

Fields& Fields::add(std::string name, std::function<engine::Json()> write) {
    Entry e;
    e.group = group_;
    e.order = order_;
    e.name = std::move(name);
    e.write = std::move(write);
    entries_.push_back(std::move(e));
    return *this;
}

Fields& Fields::addSlots(std::string name, const void* first, size_t count, size_t stride,
                         bool array, std::function<const engine::Node*(size_t)> nodeAt,
                         std::function<engine::Json()> write) {
    add(std::move(name), std::move(write));
    Entry& e = entries_.back();
    e.first = first;
    e.count = count;
    e.stride = stride;
    e.array = array;
    e.nodeAt = std::move(nodeAt);
    e.namesNodes = true;
    return *this;
}

void Fields::addView(std::string name, std::function<const engine::Node*()> node) {
    add(std::move(name), [node] { return fieldjson::of(node()); });
    Entry& e = entries_.back();
    e.nodeAt = [node](size_t) { return node(); };
    e.namesNodes = true;
}

Fields& Fields::found(std::string name, std::function<const engine::Node*()> find) {
    addView(std::move(name), std::move(find));
    return *this;
}

Fields& Fields::computed(std::string name, std::function<engine::Json()> get) {
    return add(std::move(name), std::move(get));
}

const std::string& Fields::nameOfSlots(const void* first) const {
    for (const Entry& e : entries_)
        if (e.count > 0 && e.first == first) return e.name;
    static const std::string none = "undeclared";
    engine::log("fields: an array is listed by element before it is declared");
    return none;
}

std::string Fields::slotName(const Entry& e, size_t i) {
    return e.array ? e.name + std::to_string(i + 1) : e.name;
}

void Fields::nameNode(const void* slot, engine::Node* node) const {
    const auto at = reinterpret_cast<std::uintptr_t>(slot);
    for (const Entry& e : entries_) {
        if (e.count == 0) continue;
        const auto first = reinterpret_cast<std::uintptr_t>(e.first);
        if (at < first || at >= first + e.count * e.stride) continue;
        node->setName(slotName(e, (at - first) / e.stride));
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
    std::stable_sort(line.begin(), line.end(), [](const Entry* a, const Entry* b) {
        return a->group != b->group ? a->group < b->group : a->order < b->order;
    });
    return line;
}

void Fields::describe(engine::Json& out) const {
    for (const Entry* e : inLineOrder())
        out.set(e->name, e->write());
}

std::vector<std::string> Fields::names() const {
    std::vector<std::string> out;
    for (const Entry* e : inLineOrder())
        out.push_back(e->name);
    return out;
}

std::vector<Fields::NamedNode> Fields::namedNodes() const {
    std::vector<NamedNode> out;
    for (const Entry* e : inLineOrder()) {
        if (!e->namesNodes) continue;
        const size_t count = std::max<size_t>(e->count, 1);
        for (size_t i = 0; i < count; ++i)
            if (const engine::Node* n = e->nodeAt(i)) out.push_back({slotName(*e, i), n});
    }
    return out;
}

}  // namespace game
