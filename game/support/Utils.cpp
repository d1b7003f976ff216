/*
 * Maps design coordinates onto the window and rescales nodes to suit it. The arithmetic sits in
 * plain functions that take the window as an argument, so the same formulas serve the running
 * window and the design window. The order of the scaling calls counts: makeMultiResolution and
 * makeFullSize set a scale outright, while the fitBoard calls and growToFinger multiply the scale
 * they find and so must come after.
 */
#include "game/support/Utils.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ServiceAccess.h"
#include "engine/scene/Sprite.h"

namespace game {

namespace {
engine::Size window() {
    return engine::windowSize();
}

// One tall phone size is laid out as if it were 960 high.
float effectiveHeightOf(float h) {
    return h == 1136.0f ? 960.0f : h;
}

// The precision steps are part of the layout: positions must land on the same pixels as the
// design tables were measured with.
float widthIn(float x, float windowWidth) {
    const float percent = x * 100.0f;
    // Half the design width, 364, gives 36400, then 0.5, so 384 in a window 768 wide.
    const double fraction = static_cast<double>(percent) / 728.0 / 100.0;
    return static_cast<float>(fraction) * windowWidth;
}

float heightIn(float y, float effectiveHeight) {
    const float percent = y * 100.0f * (1.0f / 1024.0f);
    const double fraction = static_cast<double>(percent) / 100.0;
    return static_cast<float>(fraction) * effectiveHeight;
}

// (fx + fy) / 2 for a bounding box of bw x bh (both positive) in the window.
float meanScale(float bw, float bh, engine::Size win) {
    // The box cancels out but for rounding: a 768 x 1024 window gives (768/728 + 1) / 2, about
    // 1.027, whatever the picture's size. The result is therefore a scale to set, not a factor on
    // the present one.
    const float fx = widthIn(bw, win.width) / bw;
    const float fy = heightIn(bh, effectiveHeightOf(win.height)) / bh;
    return (fx + fy) * 0.5f;
}
}  // namespace

float Utils::effectiveHeight() {
    return effectiveHeightOf(window().height);
}

float Utils::getWidth(float x) {
    return widthIn(x, window().width);
}

float Utils::getHeight(float y) {
    return heightIn(y, effectiveHeight());
}

float Utils::getWidthAtDesign(float x) {
    return widthIn(x, kDesignWindow.width);
}

float Utils::getHeightAtDesign(float y) {
    return heightIn(y, kDesignWindow.height);
}

float Utils::scaleOverDesign() {
    // A 728-wide window counts as 1 because makeMultiResolution leaves nodes alone there. At 640 x
    // 960 the quotient is about 0.908 / 1.027 = 0.884.
    const auto pictureScale = [](engine::Size win) {
        return win.width == 728.0f ? 1.0f : meanScale(kDesignWidth, kDesignHeight, win);
    };
    return pictureScale(window()) / pictureScale(kDesignWindow);
}

float Utils::multiResolutionScaleIn(const engine::Node* node, engine::Size win) {
    if (!node) return 1.0f;
    if (win.width == 728.0f) return node->scaleX();
    const engine::Size box = node->boundingBox().size;
    if (!(box.width > 0) || !(box.height > 0)) return node->scaleX();
    return meanScale(box.width, box.height, win);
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
    node->setScale(meanScale(bw, bh, window()));
}

void Utils::fitToWidth(engine::Node* node) {
    if (!node) return;
    const engine::Size win = window();
    const float h = effectiveHeight();
    // The 3:4 test, cross-multiplied: 640 x 960 gives 2560 < 2880 and is fitted; 768 x 1024 gives
    // 3072 on both sides and is left alone.
    if (!(win.width * 4.0f < h * 3.0f)) return;
    node->setScale(multiResolutionScaleIn(node, {win.width, win.width * (1024.0f / 768.0f)}));
}

void Utils::fitBoardToWidth(engine::Node* node, float share) {
    if (!node) return;
    const float widest = share * window().width;
    const float width = node->boundingBox().size.width;
    if (width > widest) node->setScale(node->scale() * widest / width);
}

void Utils::fitBoardToWindow(engine::Node* node, float share) {
    if (!node) return;
    const engine::Size box = node->boundingBox().size;
    if (!(box.width > 0) || !(box.height > 0)) return;
    const engine::Size win = window();
    // The 1 in the minimum lets a board only shrink. In a 640 x 960 window a 700 x 900 board gets
    // min(1, 614.4/700, 921.6/900), about 0.878, so the width decides.
    const float fit =
        std::min({1.0f, share * win.width / box.width, share * win.height / box.height});
    if (fit < 1.0f) node->setScale(node->scale() * fit);
}

void Utils::growToFinger(engine::Node* node, float drawnAt) {
    if (!node || !(drawnAt > 0)) return;
    // The content size is unscaled, so the node's scale and drawnAt both go in: 60 high at 0.5 is
    // drawn 30 high, and the scale becomes 0.5 * 48 / 30 = 0.8.
    const float height = node->contentSize().height * node->scaleY() * drawnAt;
    if (height > 0 && height < kFingerPx) node->setScale(node->scale() * kFingerPx / height);
}

void Utils::widenToFinger(engine::MenuItem* item, float drawnAt) {
    if (!item || !item->normalImage() || !(drawnAt > 0)) return;
    const float sx = std::abs(item->scaleX()) * drawnAt;
    const float sy = std::abs(item->scaleY()) * drawnAt;
    if (!(sx > 0) || !(sy > 0)) return;
    // The touch area is in the item's own units, hence the division by scale: a 40 x 120 picture
    // at 0.5 gets an area of 96 x 120 and an inset of (28, 0). Measuring the picture, not the
    // item's content, keeps a repeated call from adding to an area already widened.
    const engine::Size picture = item->normalImage()->contentSize();
    const engine::Size touch{std::max(picture.width, kFingerPx / sx),
                             std::max(picture.height, kFingerPx / sy)};
    if (touch == picture) return;
    item->setContentSize(touch);
    const engine::Vec2 inset{0.5f * (touch.width - picture.width),
                             0.5f * (touch.height - picture.height)};
    item->normalImage()->setPosition(inset);
    if (engine::Sprite* selected = item->selectedImage()) selected->setPosition(inset);
}

engine::Size Utils::pictureSize(const engine::MenuItem* item) {
    if (!item) return {};
    const engine::Sprite* normal = item->normalImage();
    // Content that differs from the picture's size marks an item widenToFinger has grown; its
    // bounding box would be the touch area.
    if (!normal || normal->contentSize() == item->contentSize()) return item->boundingBox().size;
    return {normal->contentSize().width * std::abs(item->scaleX()),
            normal->contentSize().height * std::abs(item->scaleY())};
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
    // The quotient replaces the x scale: a 64-wide picture fills a 640 window at scale 10,
    // provided it was measured at scale 1.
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
