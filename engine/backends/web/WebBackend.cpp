// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "WebBackend.h"

#include "OpenAlAudio.h"
#include "WebKeys.h"
#include "WebPage.h"

#include <thrimble/AudioDevice.h>
#include <thrimble/LogManager.h>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace tb {
namespace detail {

namespace {

// Runs the game in the page's canvas. Browser callbacks turn keys, mouse, focus and resizing into
// a queue of events, which pollEvent hands out oldest first; open registers the callbacks and
// close takes them off. runPasses gives the loop to emscripten, which calls tick; tick runs one
// pass of the game and goes to endLoop when the pass returns false. The callbacks carry this
// object's address, so it must stay where it is while they are registered.
const char* const canvasSelector = "#canvas";

// Keys the browser keeps for itself: reloading and its tools.
bool isBrowserKey(const std::string& code) {
    return code == "F5" || code == "F12";
}

// Browsers count left, middle and right from 0; further buttons, such as back and forward, become
// Undefined.
MouseButton buttonOf(unsigned short button) {
    switch (button) {
    case 0:
        return MouseButton::Left;
    case 1:
        return MouseButton::Middle;
    case 2:
        return MouseButton::Right;
    default:
        return MouseButton::Undefined;
    }
}

} // namespace

std::string glyphAtlasFileFor(const std::string& fontFile) {
    const std::string::size_type dot = fontFile.rfind('.');
    const std::string::size_type slash = fontFile.rfind('/');
    // A dot before the last slash belongs to a directory: "Fonts.v2/tb" becomes
    // "Fonts.v2/tb.glyphs", not "Fonts.glyphs".
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? fontFile.substr(0, dot) : fontFile) + ".glyphs";
}

WebBackend::WebBackend() : logEcho(LogManager::getInstance().getFileName()) {}

WebBackend::~WebBackend() {
    close();
}

bool WebBackend::open(const PictureShape& pictureShape, const std::string& title,
                      std::string& failure) {
    // Opening twice would otherwise carry the old queue of events over into the new picture.
    close();
    shape = pictureShape;
    if (!WebPage::hasElement(canvasSelector)) {
        failure = "the page has no canvas (#canvas) to draw the game in";
        WebPage::showProblem(failure);
        return false;
    }
    // The atlas comes first, because the display uploads its texels and keeps a pointer to it.
    if (!atlas.load(glyphAtlasFileFor(shape.fontFile), failure) ||
        !display.open(canvasSelector, shape, atlas, failure)) {
        WebPage::showProblem(failure);
        return false;
    }
    // The canvas gets as many pixels as the picture has, which is also the size of the display's
    // viewport.
    emscripten_set_canvas_element_size(canvasSelector, shape.pixelsAcross, shape.pixelsDown);
    WebPage::setTitle(title);
    listen(true);
    // Asked of the page, since focus events tell only of later changes.
    focused = WebPage::hasFocus() && !WebPage::isHidden();
    // Must be set before refit, which does nothing while the backend is not open.
    opened = true;
    refit();
    return true;
}

void WebBackend::close() {
    if (!opened)
        return;
    // Without this the browser would go on calling into a closed backend, or a destroyed one.
    listen(false);
    display.close();
    events.clear();
    opened = false;
}

// A null callback removes the one registered before, so the same list serves for both directions
// and an event added here is also taken off.
void WebBackend::listen(bool on) {
    void* const self = on ? this : nullptr;
    const auto target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(target, self, 1, on ? &WebBackend::onKey : nullptr);
    emscripten_set_keyup_callback(target, self, 1, on ? &WebBackend::onKey : nullptr);
    // Over the whole page, so that the pointer is followed over the bars as well.
    const auto document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_mousedown_callback(document, self, 1, on ? &WebBackend::onMouse : nullptr);
    emscripten_set_mouseup_callback(document, self, 1, on ? &WebBackend::onMouse : nullptr);
    emscripten_set_mousemove_callback(document, self, 1, on ? &WebBackend::onMouse : nullptr);
    emscripten_set_blur_callback(target, self, 1, on ? &WebBackend::onFocus : nullptr);
    emscripten_set_focus_callback(target, self, 1, on ? &WebBackend::onFocus : nullptr);
    emscripten_set_visibilitychange_callback(self, 1, on ? &WebBackend::onVisibility : nullptr);
    emscripten_set_resize_callback(target, self, 1, on ? &WebBackend::onResize : nullptr);
}

int WebBackend::onKey(int type, const EmscriptenKeyboardEvent* key, void* backend) {
    auto* self = static_cast<WebBackend*>(backend);
    const std::string code = key->code;
    // A held key repeats in the browser; with repeat off the engine hears it go down once, as
    // on the desktop.
    if (key->repeat && !self->keyRepeat)
        return !isBrowserKey(code);
    InputEvent event;
    event.type = type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::Type::KeyPressed
                                                  : InputEvent::Type::KeyReleased;
    event.key = keyFromBrowserCode(code);
    event.alt = key->altKey;
    // Unknown keys are queued as well, as Undefined; the result below only decides whether the
    // browser also acts on the key.
    self->events.push_back(event);
    // Handled keys do not scroll the page or reach the browser's own shortcuts.
    return event.key != Key::Undefined && !isBrowserKey(code);
}

// Undoes the letterbox. With an area 800 wide that starts at 100 and a picture 400 pixels across,
// the scale is 2 and a clientX of 300 gives pixel 100. Over the bars the result is negative or
// beyond the picture's edge.
Vector WebBackend::picturePixel(long clientX, long clientY) const {
    // The scale of 1 avoids a division by zero while the area has no width.
    const float scale = area.width > 0 ? area.width / static_cast<float>(shape.pixelsAcross) : 1;
    return Vector((static_cast<float>(clientX) - area.left) / scale,
                  (static_cast<float>(clientY) - area.top) / scale);
}

int WebBackend::onMouse(int type, const EmscriptenMouseEvent* mouse, void* backend) {
    auto* self = static_cast<WebBackend*>(backend);
    InputEvent event;
    event.pixel = self->picturePixel(mouse->clientX, mouse->clientY);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        event.type = InputEvent::Type::MouseMoved;
    } else {
        event.type = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::Type::MousePressed
                                                        : InputEvent::Type::MouseReleased;
        event.button = buttonOf(mouse->button);
    }
    self->events.push_back(event);
    // Zero leaves the browser's own handling of the mouse in place.
    return 0;
}

// Focus and visibility callbacks both end here and may report the same change, such as a switch to
// another tab. A state already known is dropped, so the engine gets one event for each real
// change.
void WebBackend::focusChanged(bool nowFocused) {
    if (nowFocused == focused)
        return;
    focused = nowFocused;
    InputEvent event;
    event.type = focused ? InputEvent::Type::FocusGained : InputEvent::Type::FocusLost;
    events.push_back(event);
}

int WebBackend::onFocus(int type, const EmscriptenFocusEvent*, void* backend) {
    auto* self = static_cast<WebBackend*>(backend);
    self->focusChanged(type == EMSCRIPTEN_EVENT_FOCUS && !WebPage::isHidden());
    return 0;
}

int WebBackend::onVisibility(int, const EmscriptenVisibilityChangeEvent* visibility,
                             void* backend) {
    auto* self = static_cast<WebBackend*>(backend);
    // A tab that comes back into view has the focus only if the page itself has it.
    self->focusChanged(!visibility->hidden && WebPage::hasFocus());
    return 0;
}

int WebBackend::onResize(int, const EmscriptenUiEvent*, void* backend) {
    auto* self = static_cast<WebBackend*>(backend);
    // Done before the event is queued, so that whoever polls it already finds the new area.
    self->refit();
    InputEvent event;
    event.type = InputEvent::Type::Resized;
    self->events.push_back(event);
    return 0;
}

void WebBackend::present(const Picture& picture) {
    display.present(picture);
    WebPage::noteFrame();
    logEcho.echo();
}

bool WebBackend::pollEvent(InputEvent& event) {
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

void WebBackend::toggleFullScreen() {
    WebPage::toggleFullScreen();
}

void WebBackend::setTitle(const std::string& title) {
    WebPage::setTitle(title);
}

void WebBackend::refit() {
    if (opened)
        area = WebPage::letterbox(shape);
}

std::unique_ptr<AudioDevice> WebBackend::openAudio() {
    auto audio = std::make_unique<OpenAlAudio>();
    std::string failure;
    if (audio->open(failure))
        return audio;
    // Missing sound does not stop the game: the reason goes to the console and a silent device
    // takes its place.
    WebPage::console("Thrimble: the game plays silently: " + failure);
    return makeSilentAudio();
}

void WebBackend::tick(void* backend) {
    auto* self = static_cast<WebBackend*>(backend);
    // The timing asked for is set from within the loop, where emscripten allows it.
    if (!self->timingSet) {
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, self->frameMilliseconds);
        self->timingSet = true;
    }
    // Times the pass alone, without the browser's wait between two ticks.
    const double began = emscripten_get_now();
    const bool goOn = self->pass();
    WebPage::notePass(began, emscripten_get_now() - began);
    if (!goOn)
        self->endLoop();
}

void WebBackend::endLoop() {
    // Cancelled before the shut-down, so that no further tick runs a pass on a game already taken
    // down.
    emscripten_cancel_main_loop();
    // The shut-down closes this backend but keeps it, so that it may still say so.
    if (ending)
        ending();
    // No present follows that would show the lines logged during the shut-down.
    logEcho.echo();
    WebPage::showEnd("The game has ended. Reload the page to play again.");
}

void WebBackend::runPasses(const std::function<bool()>& passes, int milliseconds) {
    // The call below never returns to the caller, whose frame the browser leaves alone: the
    // pass is kept here rather than borrowed.
    pass = passes;
    frameMilliseconds = milliseconds;
    // Makes the first tick of this loop set its own interval.
    timingSet = false;
    // The 0 starts the loop on the browser's animation frames until the first tick changes it to a
    // timer; the 1 leaves the calling code for good, as an endless loop would.
    emscripten_set_main_loop_arg(&WebBackend::tick, this, 0, 1);
}

std::unique_ptr<Backend> makeWebBackend() {
    return std::make_unique<WebBackend>();
}

} // namespace detail
} // namespace tb
