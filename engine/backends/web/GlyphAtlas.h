// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The glyphs of the game's font as the desktop draws them, rasterised when the game was built
// (tools/GlyphAtlas.cpp), for a display that has no font library. The atlas owns its records
// and its texels; the WebGL display uploads the texels once and keeps the records.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tb {
namespace detail {

class GlyphAtlas {
public:
    // One byte's glyph: its quad around the pen on the baseline, in pixels, and where its
    // pixels stand in the atlas, in texels.
    struct Glyph {
        bool hasQuad = false;
        float left = 0;
        float top = 0;
        float width = 0;
        float height = 0;
        int textureLeft = 0;
        int textureTop = 0;
        int textureWidth = 0;
        int textureHeight = 0;
    };

    // Reads the file; false with the reason in `failure` when it is missing or damaged.
    bool load(const std::string& fileName, std::string& failure);

    const Glyph& glyph(char character) const {
        return glyphs[static_cast<unsigned char>(character)];
    }
    int characterSize() const { return size; }
    int width() const { return texelsAcross; }
    int height() const { return texelsDown; }
    // One coverage byte a texel, row by row from the top.
    const std::vector<unsigned char>& coverage() const { return texels; }

private:
    std::array<Glyph, 256> glyphs{};
    int size = 0;
    int texelsAcross = 0;
    int texelsDown = 0;
    std::vector<unsigned char> texels;
};

} // namespace detail
} // namespace tb
