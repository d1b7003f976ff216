#include "game/support/Utils.h"

#include "engine/base/Log.h"
#include "engine/scene/ServiceAccess.h"

namespace game {

namespace {
engine::Size window() {
    return engine::windowSize();
}
}  // namespace

float Utils::effectiveHeight() {
    // One tall phone size is laid out as if it were 960 high.
    const float h = window().height;
    return h == 1136.0f ? 960.0f : h;
}

float Utils::getWidth(float x) {
    // The precision steps are part of the layout: positions must land on the same pixels as
    // the design tables were measured with.
    const float percent = x * 100.0f;
    const double fraction = static_cast<double>(percent) / 728.0 / 100.0;
    return static_cast<float>(fraction) * window().width;
}

float Utils::getHeight(float y) {
    const float percent = y * 100.0f * (1.0f / 1024.0f);
    const double fraction = static_cast<double>(percent) / 100.0;
    return static_cast<float>(fraction) * effectiveHeight();
}

void Utils::makeMultiResolution(engine::Node* node) {
    if (!node) return;
    if (window().width == 728.0f) return;
    const engine::Rect box = node->boundingBox();
    const float bw = box.size.width;
    const float bh = box.size.height;
    engine::log("%f   %f   %f   %f", bw, bh, node->scaleX(), node->scaleY());
    if (!(bw > 0) || !(bh > 0)) {
        // An empty picture would divide by zero; leave such a node as it is.
        engine::log("makeMultiResolution: node '%s' has an empty picture, scale left alone",
                    node->name().c_str());
        return;
    }
    const float fx = getWidth(bw) / bw;
    const float fy = getHeight(bh) / bh;
    node->setScale((fx + fy) * 0.5f);
}

void Utils::makeFullSize(engine::Node* node) {
    if (!node) return;
    const engine::Size win = window();
    const float bw = node->boundingBox().size.width;
    if (!(bw > 0)) {
        engine::log("makeFullSize: node '%s' has an empty picture, scale left alone",
                    node->name().c_str());
        return;
    }
    node->setScaleX(win.width / bw);
    const float bh = node->boundingBox().size.height;
    if (!(bh > 0)) {
        engine::log("makeFullSize: node '%s' has an empty picture, scale left alone",
                    node->name().c_str());
        return;
    }
    node->setScaleY(win.height / bh);
}

}  // namespace game
