#include "hosts/shared/SceneQueries.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneSwitcher.h"

namespace hosts {

namespace {

struct Match {
    const engine::Node* shown = nullptr;   // top-most match that is shown
    const engine::Node* hidden = nullptr;  // top-most match of all
};

// Visits in drawing order (children below zero, the node, the rest), so a later match lies on
// top of an earlier one.
void visit(const engine::Node* node, bool shown, std::string_view name, Match& match) {
    shown = shown && node->visible();
    const auto& children = node->children();
    size_t i = 0;
    for (; i < children.size() && children[i]->zOrder() < 0; ++i) {
        visit(children[i].get(), shown, name, match);
    }
    if (node->name() == name) {
        match.hidden = node;
        if (shown) match.shown = node;
    }
    for (; i < children.size(); ++i)
        visit(children[i].get(), shown, name, match);
}

}  // namespace

std::optional<engine::Vec2> findNodeCentre(const engine::Node* root, std::string_view name) {
    if (!root || name.empty()) return std::nullopt;
    Match match;
    visit(root, true, name, match);
    const engine::Node* node = match.shown ? match.shown : match.hidden;
    if (!node) return std::nullopt;
    engine::Size size = node->contentSize();
    return node->toWorld({size.width / 2, size.height / 2});
}

engine::Layer* mainLayer(const engine::Scene* scene) {
    return engine::SceneSwitcher::sceneLayer(scene);
}

engine::Json dumpFields(const engine::Scene* scene) {
    if (!scene) return engine::Json{{"scene", nullptr}, {"nodes", nullptr}};
    const engine::Layer* layer = mainLayer(scene);
    engine::Json nodes = engine::Json::object();
    scene->dump(nodes);
    return engine::Json{{"scene", layer ? layer->typeName() : scene->typeName()},
                        {"nodes", std::move(nodes)}};
}

engine::Json stateFields(const engine::Scene* scene) {
    const engine::Layer* layer = mainLayer(scene);
    if (!layer) return engine::Json{{"layer", nullptr}, {"fields", nullptr}};
    engine::Json state = engine::Json::object();
    layer->describeState(state);
    return engine::Json{{"layer", layer->typeName()}, {"fields", std::move(state)}};
}

}  // namespace hosts
