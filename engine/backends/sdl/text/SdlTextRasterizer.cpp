#include "engine/backends/sdl/text/SdlTextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

SdlTextRasterizer::SdlTextRasterizer(FontFaces faces) : faces_(std::move(faces)) {
    if (faces_.regular.empty()) {
        // A font found relative to whatever the working folder is would be a different font.
        log("text: no fonts given; labels are drawn without text");
        return;
    }
    // TTF_Init counts its callers, so several rasterisers (and other code) can share it.
    if (TTF_Init() == 0) {
        ready_ = true;
    } else {
        log("text: SDL_ttf does not start: %s", TTF_GetError());
    }
}

SdlTextRasterizer::~SdlTextRasterizer() {
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    if (ready_) TTF_Quit();
}

std::string SdlTextRasterizer::fontFileFor(const std::string& fontName) const {
    return wantsBoldFace(fontName) && !faces_.bold.empty() ? faces_.bold : faces_.regular;
}

TTF_Font* SdlTextRasterizer::font(const std::string& file, int size) {
    auto key = std::make_pair(file, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) log("text: cannot open font %s: %s", file.c_str(), TTF_GetError());
    fonts_.emplace(key, font);
    return font;
}

std::optional<Image> SdlTextRasterizer::render(const std::string& text, const TextStyle& style) {
    if (!ready_) return std::nullopt;
    // Clamped as a float: the size grows with the window, which the host gives, and a float
    // out of an int's range (or NaN) has no int to become.
    const float points = style.size >= 1 ? std::min(style.size, float{kMaxFontSize}) : 1.0f;
    const int size = static_cast<int>(std::lround(points));
    std::string file = fontFileFor(style.font);
    TTF_Font* f = font(file, size);
    if (!f && wantsBoldFace(style.font)) {
        file = faces_.regular;  // bold missing: regular
        f = font(file, size);
    }
    if (!f) return std::nullopt;
    for (char32_t c : utf32(text)) {
        if (c >= 0x20 && !TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) {
            missing_.found(file.substr(file.find_last_of('/') + 1), c);
            break;
        }
    }

    const int boxWidth = textBoxSide(style.boxWidth);
    const int boxHeight = textBoxSide(style.boxHeight);
    // Lines are aligned among themselves inside the rendered block, and the block in the box.
    TTF_SetFontWrappedAlign(f, style.align == TextAlign::Right    ? TTF_WRAPPED_ALIGN_RIGHT
                               : style.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                  : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Surface* rendered = nullptr;
    if (!text.empty()) {
        // Wrap length 0 still breaks lines at '\n'.
        rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(boxWidth));
        if (!rendered) log("text: cannot render \"%s\": %s", text.c_str(), TTF_GetError());
    }
    SDL_Surface* rgba = nullptr;
    if (rendered) {
        rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
    }
    const int textWidth = rgba ? rgba->w : 0;
    const int textHeight = rgba ? rgba->h : TTF_FontHeight(f);

    Image image = labelCanvas(boxWidth, boxHeight, textWidth, textHeight);
    if (!rgba) return image;

    int x = 0;
    if (style.align == TextAlign::Center) x = (image.width - textWidth) / 2;
    if (style.align == TextAlign::Right) x = image.width - textWidth;
    int y = 0;
    if (style.valign == TextVAlign::Center) y = (image.height - textHeight) / 2;
    if (style.valign == TextVAlign::Bottom) y = image.height - textHeight;
    // Text larger than the box is cut at the box's edges.
    const int srcX = std::max(0, -x), srcY = std::max(0, -y);
    const int dstX = std::max(0, x), dstY = std::max(0, y);
    const int w = std::min(textWidth - srcX, image.width - dstX);
    const int h = std::min(textHeight - srcY, image.height - dstY);
    if (w > 0 && h > 0) {
        SDL_LockSurface(rgba);
        for (int row = 0; row < h; ++row) {
            const auto* src = static_cast<const uint8_t*>(rgba->pixels) +
                              static_cast<size_t>(srcY + row) * rgba->pitch + srcX * 4;
            std::memcpy(image.pixel(dstX, dstY + row), src, static_cast<size_t>(w) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
