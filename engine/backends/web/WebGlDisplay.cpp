// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "WebGlDisplay.h"

#include <GLES2/gl2.h>
#include <emscripten/html5.h>

#include <cstddef>

namespace tb {
namespace detail {

namespace {

// Positions in the picture's pixels, texture coordinates in the atlas's texels, as SFML's
// vertices carry them; the shader divides.
const char* const vertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
attribute vec4 color;
uniform vec2 pictureSize;
uniform vec2 atlasSize;
varying vec2 coordinate;
varying vec4 tint;
void main() {
    gl_Position = vec4(position.x / pictureSize.x * 2.0 - 1.0,
                       1.0 - position.y / pictureSize.y * 2.0, 0.0, 1.0);
    coordinate = texel / atlasSize;
    tint = color;
}
)";

// High precision where there is any: at medium a texture coordinate over 512 texels is off by
// up to a quarter texel, which shifts the filtered edges of every glyph.
const char* const fragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D atlas;
varying vec2 coordinate;
varying vec4 tint;
void main() {
    gl_FragColor = vec4(tint.rgb, tint.a * texture2D(atlas, coordinate).a);
}
)";

// Has no alpha, since marks and background are drawn opaque.
struct Rgb {
    unsigned char red, green, blue;
};

// SFML's named colours, in which the desktop draws the engine's; any other code is white.
Rgb rgbOf(Color color) {
    switch (color) {
    case Color::Black:
        return {0, 0, 0};
    case Color::Red:
        return {255, 0, 0};
    case Color::Green:
        return {0, 255, 0};
    case Color::Yellow:
        return {255, 255, 0};
    case Color::Blue:
        return {0, 0, 255};
    case Color::Magenta:
        return {255, 0, 255};
    case Color::Cyan:
        return {0, 255, 255};
    default:
        return {255, 255, 255};
    }
}

// Returns 0 on failure, with the compiler's message in `failure` and the shader deleted again. GL
// never gives 0 to a real shader, so callers can test for it.
unsigned compile(GLenum type, const char* source, std::string& failure) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    char log[512] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    failure = std::string("a shader did not compile: ") + log;
    glDeleteShader(shader);
    return 0;
}

} // namespace

WebGlDisplay::~WebGlDisplay() {
    close();
}

bool WebGlDisplay::open(const std::string& canvas, const PictureShape& pictureShape,
                        const GlyphAtlas& glyphs, std::string& failure) {
    // Frees the context of an earlier open, whose handle would be overwritten below.
    close();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // An opaque canvas, as a window is; its pixels kept after each frame so that a test or a
    // screenshot may read the picture between frames.
    attributes.alpha = EM_FALSE;
    // Marks are flat and painted in the picture's order, so neither a depth nor a stencil buffer
    // is needed.
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE made =
        emscripten_webgl_create_context(canvas.c_str(), &attributes);
    // Handles are positive; zero and negative values are failures.
    if (made <= 0) {
        failure = "this browser gives the page no WebGL, which the game draws with";
        return false;
    }
    context = static_cast<int>(made);
    emscripten_webgl_make_context_current(made);
    // Both are set before buildProgram, which hands their sizes to the shaders. Only the atlas's
    // address is kept, so the atlas must outlive the open display.
    shape = pictureShape;
    atlas = &glyphs;
    if (!buildProgram(failure)) {
        close();
        return false;
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The coverage rows follow each other without padding. GL's default alignment of 4 would
    // expect a row of 510 texels to take 512 bytes and shear the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, glyphs.width(), glyphs.height(), 0, GL_ALPHA,
                 GL_UNSIGNED_BYTE, glyphs.coverage().data());
    // SFML's font pages are smooth and clamped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping is also what lets WebGL 1 sample an atlas whose sides are not powers of two,
    // together with filters that use no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenBuffers(1, &buffer);
    glViewport(0, 0, shape.pixelsAcross, shape.pixelsDown);
    glEnable(GL_BLEND);
    // SFML's alpha blending.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

bool WebGlDisplay::buildProgram(std::string& failure) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexShader, failure);
    // Skipped when the vertex shader failed, so that its message stays in `failure`.
    const GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentShader, failure) : 0;
    if (!fragment) {
        // GL ignores the name 0, so this serves whichever of the two shaders failed.
        glDeleteShader(vertex);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings count only from the next link, so they come before it. The numbers 0, 1 and 2 are
    // the ones present uses for its vertex arrays.
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "texel");
    glBindAttribLocation(program, 2, "color");
    glLinkProgram(program);
    // The program still holds both shaders, so GL frees them only when the program goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The program is not deleted here: open closes the display on failure, and the context takes
    // the program with it.
    if (linked != GL_TRUE) {
        failure = "the drawing program did not link";
        return false;
    }
    // glUniform calls act on the program in use, so this must come before them.
    glUseProgram(program);
    scaleLocation = glGetUniformLocation(program, "pictureSize");
    atlasSizeLocation = glGetUniformLocation(program, "atlasSize");
    glUniform2f(scaleLocation, static_cast<float>(shape.pixelsAcross),
                static_cast<float>(shape.pixelsDown));
    glUniform2f(atlasSizeLocation, static_cast<float>(atlas->width()),
                static_cast<float>(atlas->height()));
    // Texture unit 0 is GL's active one by default, and open binds the atlas there.
    glUniform1i(glGetUniformLocation(program, "atlas"), 0);
    return true;
}

void WebGlDisplay::close() {
    if (!context)
        return;
    emscripten_webgl_destroy_context(context);
    context = 0;
    // The objects went with their context; only their names are left to forget.
    program = texture = buffer = 0;
    atlas = nullptr;
}

// Appends two triangles that share the diagonal from bottom left to top right, six vertices in
// all, as there is no index buffer. Positions are in picture pixels; u1, v1 is the texel at the
// top left and u2, v2 the one at the bottom right.
void WebGlDisplay::addQuad(float left, float top, float right, float bottom, float u1, float v1,
                           float u2, float v2, Color color) {
    const Rgb rgb = rgbOf(color);
    const Vertex topLeft{left, top, u1, v1, rgb.red, rgb.green, rgb.blue, 255};
    const Vertex topRight{right, top, u2, v1, rgb.red, rgb.green, rgb.blue, 255};
    const Vertex bottomLeft{left, bottom, u1, v2, rgb.red, rgb.green, rgb.blue, 255};
    const Vertex bottomRight{right, bottom, u2, v2, rgb.red, rgb.green, rgb.blue, 255};
    vertices.insert(vertices.end(),
                    {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight});
}

void WebGlDisplay::addGlyph(const Mark& mark) {
    const GlyphAtlas::Glyph& glyph = atlas->glyph(mark.character);
    // A character without a quad, such as a space, adds no vertices.
    if (!glyph.hasQuad)
        return;
    const float x = mark.column * static_cast<float>(shape.cellWidth);
    const float y = mark.row * static_cast<float>(shape.cellHeight);
    // As sf::Text puts a glyph down: its quad and texture rectangle grown by one pixel on every
    // side, the baseline one character size below the cell's top.
    const float padding = 1.0f;
    const float baseline = static_cast<float>(atlas->characterSize());
    // In the first cell, a glyph with left 1, width 7 and top -14 at character size 20 spans x
    // from 0 to 9 and starts at y = 5. Its texture rectangle grows by the same pixel on each side,
    // so the glyph keeps its scale.
    addQuad(x + (glyph.left - padding), y + (baseline + (glyph.top - padding)),
            x + (glyph.left + glyph.width + padding),
            y + (baseline + (glyph.top + glyph.height + padding)),
            static_cast<float>(glyph.textureLeft) - padding,
            static_cast<float>(glyph.textureTop) - padding,
            static_cast<float>(glyph.textureLeft + glyph.textureWidth) + padding,
            static_cast<float>(glyph.textureTop + glyph.textureHeight) + padding, mark.color);
}

void WebGlDisplay::addFill(const Mark& mark) {
    // With cells 10 pixels wide, a fill of 3 columns from column 2 runs from 20 to 50.
    const float left = mark.column * static_cast<float>(shape.cellWidth);
    const float top = mark.row * static_cast<float>(shape.cellHeight);
    const float right = left + static_cast<float>(mark.columns * shape.cellWidth);
    const float bottom = top + static_cast<float>(mark.rows * shape.cellHeight);
    // The atlas's covered corner, as the desktop fills from its font page's.
    addQuad(left, top, right, bottom, 1, 1, 1, 1, mark.color);
}

void WebGlDisplay::present(const Picture& picture) {
    if (!context)
        return;
    emscripten_webgl_make_context_current(context);
    const Rgb background = rgbOf(picture.background);
    glClearColor(background.red / 255.0f, background.green / 255.0f, background.blue / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Clearing keeps the vector's memory, so a later frame of similar size need not allocate.
    vertices.clear();
    // All marks go into one draw call in this order, so a later mark covers an earlier one.
    for (const Mark& mark : picture.marks) {
        if (mark.kind == Mark::Kind::Glyph)
            addGlyph(mark);
        else
            addFill(mark);
    }
    // A picture without marks is its background alone, which is already cleared.
    if (vertices.empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The buffer's content is replaced whole for every frame that has marks.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // With a buffer bound, the last argument is a byte offset into it and not an address.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // Four bytes from red on, the last being alpha; GL_TRUE scales them from 0 to 255 down to 0 to
    // 1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, red)));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

} // namespace detail
} // namespace tb
