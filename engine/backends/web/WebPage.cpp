// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "WebPage.h"

#include <emscripten/emscripten.h>

namespace tb {
namespace detail {

namespace {

// clang-format off
EM_JS(int, pageHasElement, (const char* selector), {
    return document.querySelector(UTF8ToString(selector)) ? 1 : 0;
});

// UTF8ToString copies the text out of the module's memory into a JavaScript string, so the
// caller's buffer has to last only for the call. The other functions here that take text rely on
// the same.
EM_JS(void, pageSetTitle, (const char* title), {
    document.title = UTF8ToString(title);
});

// The box is looked up by its id and made only when the page has none, so a second problem
// replaces the first one's text instead of adding another box. Setting textContent shows any
// markup in the message as plain characters.
EM_JS(void, pageShowProblem, (const char* text), {
    var message = UTF8ToString(text);
    console.error("Thrimble: " + message);
    var box = document.getElementById("problem");
    if (!box) {
        box = document.createElement("div");
        box.id = "problem";
        document.body.appendChild(box);
    }
    box.textContent = message;
    box.style.display = "block";
});

// Works like pageShowProblem on a box of its own, then hides the canvas through visibility, which
// keeps the canvas's place in the layout. The page must have an element with the id "canvas" by
// then, since its style is used without a test.
EM_JS(void, pageShowEnd, (const char* text), {
    var message = UTF8ToString(text);
    console.log("Thrimble: " + message);
    var box = document.getElementById("ended");
    if (!box) {
        box = document.createElement("div");
        box.id = "ended";
        document.body.appendChild(box);
    }
    box.textContent = message;
    box.style.display = "block";
    document.getElementById("canvas").style.visibility = "hidden";
});

// Fills area[0..3] with the picture's left, top, width and height in CSS pixels.
EM_JS(void, pageLetterbox, (int across, int down, float* area), {
    var canvas = document.getElementById("canvas");
    var roomAcross = window.innerWidth, roomDown = window.innerHeight;
    var scale = Math.min(roomAcross / across, roomDown / down);
    var width = across * scale, height = down * scale;
    var left = Math.floor((roomAcross - width) / 2), top = Math.floor((roomDown - height) / 2);
    canvas.style.position = "absolute";
    canvas.style.left = left + "px";
    canvas.style.top = top + "px";
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    var notice = document.getElementById("notice");
    if (notice)
        notice.style.display = scale < 0.5 ? "block" : "none";
    HEAPF32[(area >> 2) + 0] = left;
    HEAPF32[(area >> 2) + 1] = top;
    HEAPF32[(area >> 2) + 2] = width;
    HEAPF32[(area >> 2) + 3] = height;
});

// Focus and visibility are separate questions: a page can be in full view while another window has
// the keyboard, so this can be 0 while pageIsHidden is 0 too.
EM_JS(int, pageHasFocus, (), {
    return document.hasFocus() ? 1 : 0;
});

EM_JS(int, pageIsHidden, (), {
    return document.hidden ? 1 : 0;
});

// A full-screen request needs the player's gesture; a key handled within the pass still has it.
EM_JS(void, pageToggleFullScreen, (), {
    if (document.fullscreenElement) {
        // Leaving full screen answers with a promise; the empty handler keeps a refusal from
        // surfacing as an unhandled rejection.
        document.exitFullscreen().catch(function() {});
        return;
    }
    var asked = document.documentElement.requestFullscreen();
    if (asked)
        asked.catch(function(error) {
            // A refused request costs only this warning, and the game stays in the window. The
            // test of `asked` before it covers browsers whose requestFullscreen returns no
            // promise.
            console.warn("Thrimble: no full screen: " + error.message);
        });
});

// When each pass began and how long its work took, and when the first frame was shown, in the
// page's own milliseconds from its navigation, for whoever measures the page: the last few
// thousand passes only.
EM_JS(void, pageNotePass, (double began, double took), {
    var passes = Module.thrimblePasses || (Module.thrimblePasses = []);
    var work = Module.thrimblePassWork || (Module.thrimblePassWork = []);
    if (passes.length >= 4096) {
        // Both arrays are cut by the same amount, so one index keeps meaning the same pass in
        // each. At 4096 entries the oldest 2048 go and the push leaves 2049, so neither array
        // grows past 4096, and the cut is made once in 2048 passes rather than at each one.
        passes.splice(0, 2048);
        work.splice(0, 2048);
    }
    passes.push(began);
    work.push(took);
});

// The time is stored only while it is still undefined, so later frames add to the count and leave
// the first frame's moment alone.
EM_JS(void, pageNoteFrame, (), {
    if (Module.thrimbleFirstFrame === undefined)
        Module.thrimbleFirstFrame = performance.now();
    Module.thrimbleFrames = (Module.thrimbleFrames || 0) + 1;
});

EM_JS(void, pageConsole, (const char* line), {
    console.log(UTF8ToString(line));
});
// clang-format on

} // namespace

namespace WebPage {

bool hasElement(const std::string& selector) {
    // The selector must be valid CSS: querySelector throws on a malformed one instead of finding
    // nothing.
    return pageHasElement(selector.c_str()) != 0;
}

void setTitle(const std::string& title) {
    pageSetTitle(title.c_str());
}

void showProblem(const std::string& text) {
    pageShowProblem(text.c_str());
}

void showEnd(const std::string& text) {
    pageShowEnd(text.c_str());
}

// The smaller of the two ratios decides the scale. A picture of 1000 by 500 in a window of 800 by
// 600 gets min(0.8, 1.2) = 0.8, so it is shown at 800 by 400 with left 0 and top 100.
PictureArea letterbox(const PictureShape& shape) {
    float area[4] = {0, 0, 0, 0};
    // The script writes four consecutive floats straight into this array through the module's
    // heap, so it must hold at least four, in the order left, top, width, height that PictureArea
    // is then built from.
    pageLetterbox(shape.pixelsAcross, shape.pixelsDown, area);
    return PictureArea{area[0], area[1], area[2], area[3]};
}

bool hasFocus() {
    return pageHasFocus() != 0;
}

bool isHidden() {
    return pageIsHidden() != 0;
}

void toggleFullScreen() {
    pageToggleFullScreen();
}

void notePass(double began, double took) {
    pageNotePass(began, took);
}

void noteFrame() {
    pageNoteFrame();
}

void console(const std::string& line) {
    pageConsole(line.c_str());
}

} // namespace WebPage

} // namespace detail
} // namespace tb
