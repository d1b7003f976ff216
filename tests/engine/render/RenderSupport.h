#pragma once
// Helpers for renderer tests: quads built from rectangles and transforms, pictures of solid
// blocks, and pixel look-ups in window coordinates (y up) on read-back frames.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/backends/textures/ImageTexture.h"
#include "engine/base/DrawList.h"
#include "engine/base/Geometry.h"
#include "engine/services/Image.h"
#include "engine/services/TextureCache.h"

namespace engine::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// The pixel whose centre is (x + 0.5, y + 0.5) in window coordinates, origin bottom-left.
inline Rgba at(const Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(const Rgba& a, const Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// A w x h rectangle of the node's space at the origin, under a transform, with texture
// coordinates covering the whole picture.
inline void addRect(DrawList& list, Texture* texture, const Affine& transform, float w, float h,
                    Color4 colour, Blend blend = Blend::Alpha) {
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transform.apply(corners[i]);
        v[i] = Vertex{p.x, p.y, uv[i][0], uv[i][1], colour.r, colour.g, colour.b, colour.a};
    }
    list.addQuad(texture, blend, v);
}

inline void addRect(DrawList& list, Texture* texture, Rect r, Color4 colour,
                    Blend blend = Blend::Alpha) {
    Affine t;
    t.tx = r.origin.x;
    t.ty = r.origin.y;
    addRect(list, texture, t, r.size.width, r.size.height, colour, blend);
}

inline Affine translate(float x, float y) {
    return {1, 0, 0, 1, x, y};
}
inline Affine scale(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}
// Clockwise degrees, as nodes turn.
inline Affine rotate(float degrees) {
    const float r = -degrees * 3.14159265358979f / 180.0f;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

// A picture split into four blocks of solid colours: top-left, top-right, bottom-left,
// bottom-right (each block side x side pixels).
inline Image quadrants(int side, Rgba tl, Rgba tr, Rgba bl, Rgba br) {
    Image image;
    image.width = image.height = side * 2;
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgba c = y < side ? (x < side ? tl : tr) : (x < side ? bl : br);
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
    }
    return image;
}

inline Image solid(int w, int h, Rgba c) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = static_cast<uint8_t>(c.r);
        image.rgba[i + 1] = static_cast<uint8_t>(c.g);
        image.rgba[i + 2] = static_cast<uint8_t>(c.b);
        image.rgba[i + 3] = static_cast<uint8_t>(c.a);
    }
    return image;
}

// The box of pixels whose alpha exceeds a threshold (image rows, top to bottom); empty if none.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int pixels = 0;
    bool empty() const { return pixels == 0; }
    float centreX() const { return (minX + maxX) / 2.0f; }
    float centreY() const { return (minY + maxY) / 2.0f; }
};

inline Ink inkOf(const Image& image, int threshold = 64) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.pixel(x, y)[3] > threshold) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.pixels;
            }
        }
    }
    return ink;
}

}  // namespace engine::test
