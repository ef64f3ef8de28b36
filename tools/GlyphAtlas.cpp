// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// thrimble-glyph-atlas FONT OUT: rasterises every byte's glyph of a font as the desktop draws it
// (bold, character size 24) into one atlas, for a display that has no font library to draw
// with. FreeType is driven as SFML 2.5's font drives it (its load flags, its emboldening, its
// one-texel padding and its metrics for the quad), so that a glyph drawn from the atlas puts
// down the desktop window's pixels; only the glyphs' places in the atlas differ.
//
// OUT, little-endian: "TBGLYPH1", then character size, atlas width and height (32-bit each);
// 256 records, one a byte value, of a 32-bit flag (1: the glyph has a quad), the glyph's bounds
// (left, top, width, height as 32-bit floats, in pixels from the pen on the baseline) and its
// texture rectangle (left, top, width, height as 32-bit integers); then the atlas's coverage,
// one byte a texel, row by row. The texels (0, 0) to (1, 1) are fully covered, for filling
// cells from the same texture.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned characterSize = 24;
constexpr int atlasWidth = 512;
// Transparent texels around each glyph, so that filtering at its edges reads nothing else.
constexpr int padding = 1;

struct Record {
    std::uint32_t hasQuad = 0;
    float bounds[4] = {0, 0, 0, 0};
    std::int32_t texture[4] = {0, 0, 0, 0};
};

// A glyph's coverage before it has a place in the atlas.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> coverage;
};

// Rows of glyphs left to right, a new row when one is full.
class Packer {
public:
    Packer() : texels(atlasWidth * 8, 0) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                texels[y * atlasWidth + x] = 255;
        rowTop = 3; // below the covered corner, as SFML leaves it
    }

    // Places the bitmap with its padding; returns the rectangle of the bitmap itself.
    void place(const Bitmap& bitmap, std::int32_t rect[4]) {
        const int width = bitmap.width + 2 * padding;
        const int height = bitmap.height + 2 * padding;
        if (rowLeft + width > atlasWidth) {
            rowTop += rowHeight;
            rowLeft = 0;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, height);
        grow(rowTop + rowHeight);
        rect[0] = rowLeft + padding;
        rect[1] = rowTop + padding;
        rect[2] = bitmap.width;
        rect[3] = bitmap.height;
        for (int y = 0; y < bitmap.height; ++y) {
            std::copy_n(&bitmap.coverage[y * bitmap.width], bitmap.width,
                        &texels[(rect[1] + y) * atlasWidth + rect[0]]);
        }
        rowLeft += width;
    }

    int height() const { return static_cast<int>(texels.size()) / atlasWidth; }
    const std::vector<unsigned char>& coverage() const { return texels; }

private:
    // Heights in powers of two, as textures are happiest with.
    void grow(int rows) {
        int size = height();
        while (size < rows)
            size *= 2;
        texels.resize(static_cast<std::size_t>(size) * atlasWidth, 0);
    }

    std::vector<unsigned char> texels;
    int rowLeft = 0;
    int rowTop = 0;
    int rowHeight = 0;
};

void put32(std::ofstream& out, std::uint32_t value) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.write(reinterpret_cast<const char*>(bytes), 4);
}

void putFloat(std::ofstream& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put32(out, bits);
}

// Whether the desktop draws a quad for the byte: all but the white space do. SFML widens a byte
// through the classic locale, where the bytes from 128 on have no character and so no glyph;
// they keep the empty glyph's small quad.
bool hasQuad(int byte) {
    return byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r';
}

// The glyph emboldened by one pixel on its outline and rasterised, with the unemboldened
// metrics that SFML gives the quad; false when the font has nothing to draw.
bool rasterise(FT_Face face, FT_ULong codePoint, Bitmap& bitmap, float bounds[4]) {
    if (FT_Load_Char(face, codePoint, FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT) != 0)
        return false;
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return false;
    if (glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, 1 << 6);
    FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    const FT_Bitmap& source = reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap;
    bitmap.width = static_cast<int>(source.width);
    bitmap.height = static_cast<int>(source.rows);
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, 0);
    for (int y = 0; y < bitmap.height; ++y) {
        const unsigned char* row = source.buffer + y * source.pitch;
        for (int x = 0; x < bitmap.width; ++x) {
            const bool mono = source.pixel_mode == FT_PIXEL_MODE_MONO;
            bitmap.coverage[y * bitmap.width + x] =
                mono ? ((row[x / 8] & (1 << (7 - x % 8))) ? 255 : 0) : row[x];
        }
    }
    FT_Done_Glyph(glyph);
    if (bitmap.width == 0 || bitmap.height == 0)
        return false;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    bounds[0] = static_cast<float>(metrics.horiBearingX) / 64.0f;
    bounds[1] = -static_cast<float>(metrics.horiBearingY) / 64.0f;
    bounds[2] = static_cast<float>(metrics.width) / 64.0f;
    bounds[3] = static_cast<float>(metrics.height) / 64.0f;
    return true;
}

bool write(const std::string& fileName, const std::vector<Record>& records, const Packer& atlas) {
    std::ofstream out(fileName, std::ios::binary);
    out.write("TBGLYPH1", 8);
    put32(out, characterSize);
    put32(out, atlasWidth);
    put32(out, static_cast<std::uint32_t>(atlas.height()));
    for (const Record& record : records) {
        put32(out, record.hasQuad);
        for (float value : record.bounds)
            putFloat(out, value);
        for (std::int32_t value : record.texture)
            put32(out, static_cast<std::uint32_t>(value));
    }
    out.write(reinterpret_cast<const char*>(atlas.coverage().data()),
              static_cast<std::streamsize>(atlas.coverage().size()));
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: thrimble-glyph-atlas FONT OUT\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, characterSize) != 0) {
        std::fprintf(stderr, "thrimble-glyph-atlas: cannot read the font %s\n", argv[1]);
        return 1;
    }
    std::vector<Record> records(256);
    Packer atlas;
    for (int byte = 0; byte < 256; ++byte) {
        Record& record = records[byte];
        if (!hasQuad(byte))
            continue;
        // A glyph with no pixels keeps zero bounds and rectangle: the desktop still draws its
        // padded quad, a dot from the covered corner.
        record.hasQuad = 1;
        Bitmap bitmap;
        if (byte < 128 && rasterise(face, static_cast<FT_ULong>(byte), bitmap, record.bounds))
            atlas.place(bitmap, record.texture);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!write(argv[2], records, atlas)) {
        std::fprintf(stderr, "thrimble-glyph-atlas: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
