#include <thrimble/InputManager.h>

#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/WorldManager.h>

#include <thrimble/Backend.h>
#include <thrimble/InputSource.h>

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
}

namespace {

using Type = detail::InputEvent::Type;

void sendKeyboard(Key key, KeyboardAction action) {
    EventKeyboard keyboard;
    keyboard.setKeyboardAction(action);
    keyboard.setKey(key);
    WorldManager::getInstance().broadcastEvent(&keyboard);
}

// Positions go out in the picture's pixels, however large the window shows it.
void sendMouse(MouseAction action, MouseButton button, Vector pixel) {
    EventMouse mouse;
    mouse.setMouseAction(action);
    mouse.setMouseButton(button);
    mouse.setMousePosition(pixel);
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
    detail::InputEvent event;
    while (source ? source->pollEvent(event) : backend->pollEvent(event)) {
        handleWindowEvent(event);
        if (event.type == Type::Gone)
            return;
        if (isFullScreenKey(event))
            DisplayManager::getInstance().toggleFullScreen();
        // The held keys follow every key event, heard by the objects or not.
        if (event.type == Type::KeyPressed || event.type == Type::KeyReleased)
            keyboard.setHeld(event.key, event.type == Type::KeyPressed);
        // A paused game hears nothing until it goes on.
        if (GameManager::getInstance().isPausedForFocus())
            continue;
        switch (event.type) {
        case Type::KeyPressed:
            sendKeyboard(event.key, KeyboardAction::Pressed);
            break;
        case Type::KeyReleased:
            sendKeyboard(event.key, KeyboardAction::Released);
            break;
        case Type::MousePressed:
            sendMouse(MouseAction::Clicked, event.button, event.pixel);
            break;
        case Type::MouseMoved:
            sendMouse(MouseAction::Moved, MouseButton::Undefined, event.pixel);
            break;
        default:
            break;
        }
    }
}

} // namespace tb
