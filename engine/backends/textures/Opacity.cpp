/*
 * Scans the alpha bytes of an RGBA image for three answers, which opacityOf() combines. A fully
 * opaque image needs one scan, since both areas are then the whole picture; otherwise the opaque
 * rectangle and the ink box are searched for separately. Images with no texels or too few bytes
 * count as not opaque, with empty areas.
 */
#include "engine/backends/textures/Opacity.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

bool everyAlphaOpaque(const Image& image) {
    const size_t count = static_cast<size_t>(std::max(image.width, 0)) * std::max(image.height, 0);
    if (count == 0 || image.rgba.size() < count * 4) return false;
    const uint8_t* p = image.rgba.data();
    // Alpha is the fourth byte of each texel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < count * 4; i += 4) {
        if (p[i] != 255) return false;
    }
    return true;
}

TexelArea largestOpaqueArea(const Image& image) {
    TexelArea best;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return best;
    // Row by row, the height of the opaque run ending at each column; the largest rectangle
    // under that histogram (a stack of rising bars) ending at this row.
    std::vector<int> run(static_cast<size_t>(w) + 1, 0);
    std::vector<int> stack;
    stack.reserve(static_cast<size_t>(w) + 1);
    int64_t bestArea = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* alpha = &image.rgba[static_cast<size_t>(y) * w * 4 + 3];
        for (int x = 0; x < w; ++x)
            run[x] = alpha[static_cast<size_t>(x) * 4] == 255 ? run[x] + 1 : 0;
        stack.clear();
        // The extra column at x == w has height 0, which pops every bar still on the stack, so
        // rectangles that reach the right edge are measured too.
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? run[x] : 0;
            // A bar is measured once a bar no taller ends it. With runs 2, 3, 1, column 2 pops the
            // 3 (area 3 x 1), then the 2, which reaches back to column 0 (area 2 x 2 = 4, the
            // best); the final 0 pops the 1 (area 1 x 3).
            while (!stack.empty() && run[stack.back()] >= height) {
                const int top = run[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const int64_t area = static_cast<int64_t>(top) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = TexelArea{left, y - top + 1, x - left, top};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

TexelArea inkBox(const Image& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return {};
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* alpha = &image.rgba[static_cast<size_t>(y) * w * 4 + 3];
        for (int x = 0; x < w; ++x) {
            if (alpha[static_cast<size_t>(x) * 4] == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            // Rows are visited from the top down, so the latest row with ink is the lowest.
            maxY = y;
        }
    }
    if (maxX < 0) return {};
    return TexelArea{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Opacity opacityOf(const Image& image, int width, int height) {
    Opacity o;
    o.opaque = everyAlphaOpaque(image);
    const TexelArea whole{0, 0, image.width, image.height};
    o.opaqueArea = o.opaque ? whole : largestOpaqueArea(image);
    o.inkArea = o.opaque ? whole : inkBox(image);
    // The opaque flag is kept here, because it holds for every texel whatever the size; only the
    // areas depend on matching coordinates.
    if (image.width != width || image.height != height) {
        o.opaqueArea = {};
        o.inkArea = TexelArea{0, 0, width, height};
    }
    return o;
}

}  // namespace engine
