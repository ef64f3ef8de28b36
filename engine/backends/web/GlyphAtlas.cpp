// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "GlyphAtlas.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tb {
namespace detail {

namespace {

// Reads a glyph atlas file whole into memory, checks its signature and its exact length, then
// unpacks 256 glyph records and the coverage bytes behind them. The header is eight signature
// bytes and three 32-bit integers, 20 bytes in all.
constexpr std::size_t headerSize = 8 + 3 * 4;
// A flag, four floats and four integers of four bytes each, so the texels start at 20 + 256 * 36 =
// 9236.
constexpr std::size_t recordSize = 9 * 4;

// Takes the lowest byte first whatever the machine's own byte order: 1, 2, 0, 0 gives 513.
std::uint32_t read32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

float readFloat(const unsigned char* bytes) {
    const std::uint32_t bits = read32(bytes);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int readInt(const unsigned char* bytes) {
    return static_cast<std::int32_t>(read32(bytes));
}

} // namespace

bool GlyphAtlas::load(const std::string& fileName, std::string& failure) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) {
        failure = "the glyph atlas " + fileName + " is missing";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The length is tested first, so that the signature, the header and all the records can be
    // read without further bounds checks.
    if (bytes.size() < headerSize + 256 * recordSize ||
        std::memcmp(bytes.data(), "TBGLYPH1", 8) != 0) {
        failure = "the glyph atlas " + fileName + " is not one";
        return false;
    }
    size = readInt(&bytes[8]);
    texelsAcross = readInt(&bytes[12]);
    texelsDown = readInt(&bytes[16]);
    const std::size_t texelStart = headerSize + 256 * recordSize;
    // The signs are tested before the product, where a negative would turn into a huge size_t. An
    // atlas of 512 by 256 must be 9236 + 131072 = 140308 bytes long; a longer file fails too.
    if (texelsAcross <= 0 || texelsDown <= 0 ||
        bytes.size() != texelStart + static_cast<std::size_t>(texelsAcross) * texelsDown) {
        failure = "the glyph atlas " + fileName + " is cut short";
        return false;
    }
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const unsigned char* record = &bytes[headerSize + i * recordSize];
        Glyph& glyph = glyphs[i];
        glyph.hasQuad = read32(record) != 0;
        glyph.left = readFloat(record + 4);
        glyph.top = readFloat(record + 8);
        glyph.width = readFloat(record + 12);
        glyph.height = readFloat(record + 16);
        glyph.textureLeft = readInt(record + 20);
        glyph.textureTop = readInt(record + 24);
        glyph.textureWidth = readInt(record + 28);
        glyph.textureHeight = readInt(record + 32);
    }
    texels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(texelStart), bytes.end());
    return true;
}

} // namespace detail
} // namespace tb
