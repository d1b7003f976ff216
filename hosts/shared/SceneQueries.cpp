#include "hosts/shared/SceneQueries.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneSwitcher.h"
#include "engine/scene/Sprite.h"
#include "engine/services/TextureCache.h"

namespace hosts {

namespace {

// A shown match is stored in both fields, so `hidden` is null only when no node has the name.
struct Match {
    const engine::Node* shown = nullptr;   // top-most match that is shown
    const engine::Node* hidden = nullptr;  // top-most match of all
};

// Visits in drawing order (children below zero, the node, the rest), so a later match lies on
// top of an earlier one.
void visit(const engine::Node* node, bool shown, std::string_view name, Match& match) {
    // A hidden ancestor hides the whole subtree, but the walk still goes down it to find hidden
    // matches.
    shown = shown && node->visible();
    const auto& children = node->children();
    size_t i = 0;
    // Stops at the first child not below zero, so the children must already be sorted by z-order:
    // with -2, -1, 0, 3 the node itself comes between -1 and 0.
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

// The same order as visit() for any callable; `f` is passed down by reference, so what it captures
// or counts carries across the whole walk.
template <class F>
void visitInDrawingOrder(const engine::Node* node, F&& f) {
    const auto& children = node->children();
    size_t i = 0;
    for (; i < children.size() && children[i]->zOrder() < 0; ++i)
        visitInDrawingOrder(children[i].get(), f);
    f(node);
    for (; i < children.size(); ++i)
        visitInDrawingOrder(children[i].get(), f);
}

engine::Json corners(const engine::Rect& r) {
    return engine::Json::array({r.origin.x, r.origin.y, r.maxX(), r.maxY()});
}

// The world box of the sprite's inked texels (alpha above 0), or nullopt when it draws nothing.
std::optional<engine::Rect> inkBox(const engine::Sprite& sprite, const engine::Affine& m) {
    const auto& texture = sprite.texture();
    if (!texture || !texture->pixels()) return std::nullopt;
    const engine::TexelArea ink = texture->inkArea();
    const engine::Rect tr = sprite.textureRect();
    // Texels to the texture rectangle's points (a picture of a higher density has more).
    const float px =
        static_cast<float>(texture->width()) / static_cast<float>(texture->texelWidth());
    const float py =
        static_cast<float>(texture->height()) / static_cast<float>(texture->texelHeight());
    const float x0 = std::max<float>(static_cast<float>(ink.x) * px, tr.minX());
    const float x1 = std::min<float>(static_cast<float>(ink.x + ink.width) * px, tr.maxX());
    const float y0 = std::max<float>(static_cast<float>(ink.y) * py, tr.minY());
    const float y1 = std::min<float>(static_cast<float>(ink.y + ink.height) * py, tr.maxY());
    if (ink.empty() || x1 <= x0 || y1 <= y0 || !(tr.size.width > 0) || !(tr.size.height > 0))
        return std::nullopt;
    // Texels run top-down from the texture rectangle's corner; content space runs bottom-up.
    const engine::Size c = sprite.contentSize();
    const float fx = c.width / tr.size.width, fy = c.height / tr.size.height;
    const float left = (x0 - tr.minX()) * fx, right = (x1 - tr.minX()) * fx;
    const float top = c.height - (y0 - tr.minY()) * fy, bottom = c.height - (y1 - tr.minY()) * fy;
    return m.applyToRect(engine::Rect(left, bottom, right - left, top - bottom));
}

// Which picture file drew a node's quad: `file` (relative to the assets folder), `drawnFor` (the
// width-to-height ratio its art was drawn for) and `pxPerTexel`, the window pixels each of its
// texels covers along the picture's two axes (over 1: the picture is magnified). `m` is the
// transform of the quad's content of size `content`, which shows the sprite's texture rectangle.
void pictureFacts(const engine::Sprite& sprite, const engine::Affine& m, engine::Size content,
                  engine::Json& out) {
    const auto& texture = sprite.texture();
    if (!texture || texture->file().empty() || texture->texelWidth() <= 0 ||
        texture->texelHeight() <= 0)
        return;
    out["file"] = texture->file();
    out["drawnFor"] = texture->drawnFor();
    const engine::Rect tr = sprite.textureRect();
    if (!(tr.size.width > 0) || !(tr.size.height > 0)) return;
    const float pointsX =
        static_cast<float>(texture->width()) / static_cast<float>(texture->texelWidth());
    const float pointsY =
        static_cast<float>(texture->height()) / static_cast<float>(texture->texelHeight());
    out["pxPerTexel"] =
        engine::Json::array({std::hypot(m.a, m.b) * content.width / tr.size.width * pointsX,
                             std::hypot(m.c, m.d) * content.height / tr.size.height * pointsY});
}

// The plain dump of `node` (whose children's dumps are in its "children", in the same order as
// the node's own children) with the layout facts added to each node of it.
engine::Json withBoxes(const engine::Node* node, const engine::Json& plain, bool shown,
                       bool menuEnabled) {
    shown = shown && node->visible();
    const engine::Affine m = node->nodeToWorld();
    const engine::Size size = node->contentSize();
    const engine::Rect box = m.applyToRect(engine::Rect({0, 0}, size));
    const auto* menu = dynamic_cast<const engine::Menu*>(node);
    if (menu) menuEnabled = menu->isEnabled();

    engine::Json out = engine::Json::object();
    for (const auto& [key, value] : plain.items()) {
        if (key != "children") out[key] = value;
    }
    out["box"] = corners(box);
    out["shown"] = shown;
    std::optional<engine::Rect> ink;
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        ink = inkBox(*sprite, m);
        pictureFacts(*sprite, m, size, out);
    }
    if (const auto* item = dynamic_cast<const engine::MenuItem*>(node)) {
        out["tappable"] = item->isEnabled() && menuEnabled;
        if (const engine::Sprite* normal = item->normalImage()) {
            ink = inkBox(*normal, normal->nodeToWorld());
            pictureFacts(*normal, normal->nodeToWorld(), normal->contentSize(), out);
        }
    }
    if (const auto* bar = dynamic_cast<const engine::ProgressTimer*>(node); bar && bar->sprite())
        pictureFacts(*bar->sprite(), m, size, out);
    if (ink) out["ink"] = corners(*ink);
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        out["fontPx"] = label->style().size * std::hypot(m.c, m.d);

    engine::Json children = engine::Json::array();
    const engine::Json& plainChildren = plain.at("children");
    const auto& nodes = node->children();
    for (size_t i = 0; i < nodes.size() && i < plainChildren.size(); ++i)
        children.push_back(withBoxes(nodes[i].get(), plainChildren.at(i), shown, menuEnabled));
    out["children"] = std::move(children);
    return out;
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

engine::Json dumpFields(const engine::Scene* scene, bool boxes) {
    if (!scene) return engine::Json{{"scene", nullptr}, {"nodes", nullptr}};
    const engine::Layer* layer = mainLayer(scene);
    engine::Json nodes = engine::Json::object();
    scene->dump(nodes);
    // Starting with an enabled menu lets an item outside any menu be judged by its own flag.
    if (boxes) nodes = withBoxes(scene, nodes, true, true);
    return engine::Json{{"scene", layer ? layer->typeName() : scene->typeName()},
                        {"nodes", std::move(nodes)}};
}

const engine::Layer* stateLayer(const engine::Scene* scene) {
    if (!scene) return nullptr;
    const engine::Layer* top = nullptr;
    // Each hit replaces the one before, which leaves the top-most. Visibility plays no part, only
    // being modal and running.
    visitInDrawingOrder(scene, [&top](const engine::Node* node) {
        const auto* layer = dynamic_cast<const engine::Layer*>(node);
        if (layer && layer->isModal() && layer->isRunning()) top = layer;
    });
    return top ? top : mainLayer(scene);
}

engine::Json stateFields(const engine::Scene* scene) {
    const engine::Json language = scene ? engine::Json(scene->language()) : engine::Json();
    const engine::Layer* layer = stateLayer(scene);
    if (!layer)
        return engine::Json{{"layer", nullptr}, {"language", language}, {"fields", nullptr}};
    engine::Json state = engine::Json::object();
    layer->describeState(state);
    return engine::Json{
        {"layer", layer->typeName()}, {"language", language}, {"fields", std::move(state)}};
}

}  // namespace hosts
