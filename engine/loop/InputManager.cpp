// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include <thrimble/InputManager.h>

#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/EventText.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/WorldManager.h>

#include <thrimble/Backend.h>
#include <thrimble/InputSource.h>

#include <cmath>

namespace tb {

InputManager::InputManager() {
    setType("InputManager");
}

InputManager& InputManager::getInstance() {
    static InputManager instance;
    return instance;
}

int InputManager::startUp() {
    DisplayManager& display = DisplayManager::getInstance();
    if (!display.isStarted()) {
        LogManager::getInstance().writeLog(
            10, "UNABLE TO START INPUT MANAGER AS DISPLAY MANAGER IS OFF\n");
        return -1;
    }
    display.getBackend()->setKeyRepeat(false);
    // Asked once; the focus events keep it true from here on.
    focused = source ? source->hasFocus() : display.hasFocus();
    keyboardUnread = true;
    keyboard.clear();
    keyboard.resetReadCount();
    forgetPass();
    buttons = {};
    mousePixel = Vector(-1, -1);
    mouseHeard = false;
    started = true;
    return 0;
}

void InputManager::shutDown() {
    // The window, while it is still there, repeats held keys again as windows do.
    if (detail::Backend* backend = DisplayManager::getInstance().getBackend())
        backend->setKeyRepeat(true);
    keyboard.clear();
    focused = false;
    started = false;
}

bool InputManager::isKeyDown(Key key) {
    if (!focused || !DisplayManager::getInstance().getBackend())
        return false;
    if (keyboardUnread)
        readKeyboard();
    return keyboard.isHeld(key);
}

void InputManager::readKeyboard() {
    keyboardUnread = false;
    detail::Backend* backend = DisplayManager::getInstance().getBackend();
    std::array<bool, keyCount> held{};
    // A backend that cannot read the keyboard leaves the held keys to its events.
    const bool read = source ? source->readKeyboard(held) : backend && backend->readKeyboard(held);
    if (read)
        keyboard.assign(held);
}

void InputManager::windowFocusChanged(bool nowFocused) {
    focused = nowFocused;
    // Whatever was held belongs to another program now; coming back reads the keyboard afresh.
    keyboard.clear();
    keyboardUnread = true;
    // A button let go over another window sends this one no release.
    buttons = {};
}

bool InputManager::isButtonDown(MouseButton button) const {
    const int code = static_cast<int>(button);
    return focused && code >= 0 && code < static_cast<int>(buttons.size()) &&
           buttons[static_cast<std::size_t>(code)];
}

Vector InputManager::getMouseCell() const {
    if (!mouseHeard)
        return Vector(-1, -1);
    const DisplayManager& display = DisplayManager::getInstance();
    return Vector(std::floor(mousePixel.x / static_cast<float>(display.getCellWidth())),
                  std::floor(mousePixel.y / static_cast<float>(display.getCellHeight())));
}

void InputManager::forgetPass() {
    pressedNow = {};
    releasedNow = {};
}

void InputManager::keep(const detail::InputEvent& event) {
    using Type = detail::InputEvent::Type;
    switch (event.type) {
    case Type::KeyPressed:
    case Type::KeyReleased: {
        // The held keys follow every key event, heard by the objects or not.
        const bool down = event.type == Type::KeyPressed;
        keyboard.setHeld(event.key, down);
        if (event.key != Key::Undefined && inTable(event.key))
            (down ? pressedNow : releasedNow)[index(event.key)] = true;
        break;
    }
    case Type::MousePressed:
    case Type::MouseReleased: {
        const int code = static_cast<int>(event.button);
        if (code >= 0 && code < static_cast<int>(buttons.size()))
            buttons[static_cast<std::size_t>(code)] = event.type == Type::MousePressed;
        mousePixel = event.pixel;
        mouseHeard = true;
        break;
    }
    case Type::MouseMoved:
    case Type::MouseWheel:
        mousePixel = event.pixel;
        mouseHeard = true;
        break;
    default:
        break;
    }
}

namespace {

using Type = detail::InputEvent::Type;

void sendKeyboard(const detail::InputEvent& event, KeyboardAction action) {
    EventKeyboard keyboard;
    keyboard.setKeyboardAction(action);
    keyboard.setKey(event.key);
    keyboard.setModifiers(event.shift, event.control, event.alt);
    WorldManager::getInstance().broadcastEvent(&keyboard);
}

// One event per character, however many a backend took at once (a paste, an input method).
void sendText(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        // A character's later bytes all begin with the bits 10.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
            ++end;
        EventText typed;
        typed.setText(text.substr(start, end - start));
        WorldManager::getInstance().broadcastEvent(&typed);
        start = end;
    }
}

// Positions go out in the picture's pixels, however large the window shows it.
void sendMouse(MouseAction action, MouseButton button, Vector pixel, float wheelDelta = 0) {
    EventMouse mouse;
    mouse.setMouseAction(action);
    mouse.setMouseButton(button);
    mouse.setMousePosition(pixel);
    mouse.setWheelDelta(wheelDelta);
    WorldManager::getInstance().broadcastEvent(&mouse);
}

bool isFullScreenKey(const detail::InputEvent& event) {
    return event.type == Type::KeyPressed &&
           (event.key == Key::F11 || (event.key == Key::Enter && event.alt));
}

void endGame(const char* why) {
    GameManager& game = GameManager::getInstance();
    LogManager::getInstance().writeLog(1, "%s", why);
    if (!game.getGameOver())
        game.setGameOver();
}

// The window's own events: its close button, its focus, its end.
void handleWindowEvent(const detail::InputEvent& event) {
    GameManager& game = GameManager::getInstance();
    switch (event.type) {
    case Type::Closed:
        // A desktop's close button or the window manager's close request quits like the quit key.
        endGame("Window close requested\n");
        break;
    case Type::Gone:
        // A window destroyed by another program ends the game as its close request would.
        if (!game.getGameOver())
            endGame("Window destroyed by another program\n");
        break;
    case Type::FocusLost:
        InputManager::getInstance().windowFocusChanged(false);
        game.setWindowFocus(false);
        break;
    case Type::FocusGained:
        InputManager::getInstance().windowFocusChanged(true);
        game.setWindowFocus(true);
        break;
    default:
        break;
    }
}

} // namespace

void InputManager::getInput() {
    detail::Backend* backend = DisplayManager::getInstance().getBackend();
    if (!backend)
        return;
    // What was pressed in the pass before is the pass before's.
    forgetPass();
    detail::InputEvent event;
    while (source ? source->pollEvent(event) : backend->pollEvent(event)) {
        handleWindowEvent(event);
        if (event.type == Type::Gone)
            return;
        if (isFullScreenKey(event))
            DisplayManager::getInstance().toggleFullScreen();
        keep(event);
        // A paused game hears nothing until it goes on.
        if (GameManager::getInstance().isPausedForFocus())
            continue;
        switch (event.type) {
        case Type::KeyPressed:
            sendKeyboard(event, KeyboardAction::Pressed);
            break;
        case Type::KeyReleased:
            sendKeyboard(event, KeyboardAction::Released);
            break;
        case Type::TextEntered:
            sendText(event.text);
            break;
        case Type::MousePressed:
            sendMouse(MouseAction::Clicked, event.button, event.pixel);
            break;
        case Type::MouseReleased:
            sendMouse(MouseAction::Released, event.button, event.pixel);
            break;
        case Type::MouseMoved:
            sendMouse(MouseAction::Moved, MouseButton::Undefined, event.pixel);
            break;
        case Type::MouseWheel:
            sendMouse(MouseAction::Wheel, MouseButton::Undefined, event.pixel, event.wheelDelta);
            break;
        default:
            break;
        }
    }
}

} // namespace tb
