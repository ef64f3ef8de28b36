// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Shows the game in a web page: the picture drawn with WebGL into the page's #canvas and
// letterboxed to the browser's window, the keyboard and mouse through emscripten's html5
// events, the sound through OpenAL, the loop driven by the browser's timers. The display
// manager owns the backend; the backend owns its drawing, its queue of events and its copy of
// the pass that the browser calls.
#pragma once

#include "GlyphAtlas.h"
#include "LogEcho.h"
#include "WebGlDisplay.h"

#include <thrimble/Backend.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

struct EmscriptenKeyboardEvent;
struct EmscriptenMouseEvent;
struct EmscriptenFocusEvent;
struct EmscriptenUiEvent;
struct EmscriptenVisibilityChangeEvent;

namespace tb {
namespace detail {

// The glyphs of a font, rasterised with the page's data (tools/GlyphAtlas.cpp) and kept beside
// where the desktop keeps the font itself: "Fonts/tb-AnonymousPro.glyphs" for
// "Fonts/tb-AnonymousPro.ttf".
std::string glyphAtlasFileFor(const std::string& fontFile);

class WebBackend : public Backend {
public:
    WebBackend();
    ~WebBackend() override;

    const char* name() const override { return "web"; }
    bool open(const PictureShape& shape, const std::string& title, std::string& failure) override;
    void close() override;
    void present(const Picture& picture) override;
    bool pollEvent(InputEvent& event) override;
    bool hasFocus() const override { return focused; }
    void setKeyRepeat(bool repeat) override { keyRepeat = repeat; }
    void toggleFullScreen() override;
    void setTitle(const std::string& title) override;
    PictureArea pictureArea() const override { return area; }
    void refit() override;
    // The browser never returns to the program's main after the last pass, so the shut-down
    // that main would make is the one the game manager leaves for a display lost for good.
    void setLostAction(std::function<void()> action) override { ending = std::move(action); }
    std::unique_ptr<AudioDevice> openAudio() override;
    // The browser paces the passes itself.
    void pace(int milliseconds) override { (void)milliseconds; }
    // Hands the loop to the browser: one pass every `milliseconds` from its timers, and the
    // page's script runs between them. Returns only where the loop ends before it is handed
    // over; otherwise the browser keeps the program alive until the pass says to stop.
    void runPasses(const std::function<bool()>& pass, int milliseconds) override;

private:
    static int onKey(int type, const EmscriptenKeyboardEvent* key, void* backend);
    static int onMouse(int type, const EmscriptenMouseEvent* mouse, void* backend);
    static int onFocus(int type, const EmscriptenFocusEvent* focus, void* backend);
    static int onVisibility(int type, const EmscriptenVisibilityChangeEvent* visibility,
                            void* backend);
    static int onResize(int type, const EmscriptenUiEvent* ui, void* backend);
    static void tick(void* backend);
    void endLoop();

    void listen(bool on);
    void focusChanged(bool nowFocused);
    Vector picturePixel(long clientX, long clientY) const;

    PictureShape shape;
    PictureArea area;
    GlyphAtlas atlas;
    WebGlDisplay display;
    LogEcho logEcho;
    std::deque<InputEvent> events;
    bool opened = false;
    bool focused = true;
    bool keyRepeat = true;
    std::function<bool()> pass;
    std::function<void()> ending;
    int frameMilliseconds = 33;
    bool timingSet = false;
};

std::unique_ptr<Backend> makeWebBackend();

} // namespace detail
} // namespace tb
