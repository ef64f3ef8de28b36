// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Draws a frame of marks into the page's canvas with WebGL, from the glyph atlas, as the
// desktop window draws them: the same quads, texture rectangles, filtering and blending at the
// picture's own size. Owned by the web backend; it owns the WebGL context and its objects.
#pragma once

#include "GlyphAtlas.h"

#include <thrimble/Backend.h>

#include <string>
#include <vector>

namespace tb {
namespace detail {

class WebGlDisplay {
public:
    WebGlDisplay() = default;
    WebGlDisplay(const WebGlDisplay&) = delete;
    WebGlDisplay& operator=(const WebGlDisplay&) = delete;
    ~WebGlDisplay();

    // Makes the context on the canvas (a CSS selector) and uploads the atlas; false with the
    // reason when the browser has no WebGL or the shaders do not build.
    bool open(const std::string& canvas, const PictureShape& shape, const GlyphAtlas& atlas,
              std::string& failure);
    void close();
    bool isOpen() const { return context != 0; }

    void present(const Picture& picture);

private:
    struct Vertex {
        float x, y;
        float u, v;
        unsigned char red, green, blue, alpha;
    };

    bool buildProgram(std::string& failure);
    void addQuad(float left, float top, float right, float bottom, float u1, float v1, float u2,
                 float v2, Color color);
    void addGlyph(const Mark& mark);
    void addFill(const Mark& mark);

    int context = 0;
    PictureShape shape;
    const GlyphAtlas* atlas = nullptr;
    unsigned program = 0;
    unsigned texture = 0;
    unsigned buffer = 0;
    int scaleLocation = -1;
    int atlasSizeLocation = -1;
    std::vector<Vertex> vertices;
};

} // namespace detail
} // namespace tb
