#include <thrimble/InputManager.h>

#include <thrimble/DisplayManager.h>
#include <thrimble/EventKeyboard.h>
#include <thrimble/EventMouse.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/WorldManager.h>

#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>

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
    display.getWindow()->setKeyRepeatEnabled(false);
    // Asked once; the window's focus events keep it true from here on.
    focused = display.getWindow()->hasFocus();
    keyboardUnread = true;
    if (!keyboard.open())
        LogManager::getInstance().writeLog(10, "Input manager cannot read the keyboard's state\n");
    started = true;
    return 0;
}

void InputManager::shutDown() {
    DisplayManager& display = DisplayManager::getInstance();
    if (display.isStarted() && display.getWindow())
        display.getWindow()->setKeyRepeatEnabled(true);
    keyboard.close();
    focused = false;
    started = false;
}

bool InputManager::isKeyDown(Key key) {
    if (!focused || !DisplayManager::getInstance().getWindow())
        return false;
    if (keyboardUnread)
        readKeyboard();
    return keyboard.isHeld(key);
}

void InputManager::readKeyboard() {
    keyboardUnread = false;
    keyboard.read();
}

void InputManager::windowFocusChanged(bool nowFocused) {
    focused = nowFocused;
    // Whatever was held belongs to another program now; coming back reads the keyboard afresh.
    keyboard.clear();
    keyboardUnread = true;
}

Key InputManager::translateKey(sf::Keyboard::Key key) {
    using K = sf::Keyboard;
    if (key >= K::A && key <= K::Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (key - K::A));
    if (key == K::Num0)
        return Key::Num0;
    if (key >= K::Num1 && key <= K::Num9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (key - K::Num1));
    if (key >= K::Numpad0 && key <= K::Numpad9)
        return static_cast<Key>(static_cast<int>(Key::Numpad0) + (key - K::Numpad0));
    if (key >= K::F1 && key <= K::F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - K::F1));
    switch (key) {
    case K::Escape:
        return Key::Escape;
    case K::LControl:
        return Key::LeftControl;
    case K::LShift:
        return Key::LeftShift;
    case K::RControl:
        return Key::RightControl;
    case K::RShift:
        return Key::RightShift;
    case K::Comma:
        return Key::Comma;
    case K::Period:
        return Key::Period;
    case K::Slash:
        return Key::Slash;
    case K::Tilde:
        return Key::Grave;
    case K::Equal:
        return Key::Equal;
    case K::Hyphen:
        return Key::Hyphen;
    case K::Space:
        return Key::Space;
    case K::Enter:
        return Key::Enter;
    case K::Tab:
        return Key::Tab;
    case K::Left:
        return Key::Left;
    case K::Right:
        return Key::Right;
    case K::Up:
        return Key::Up;
    case K::Down:
        return Key::Down;
    case K::Pause:
        return Key::Pause;
    case K::Backspace:
        return Key::Backspace;
    case K::Delete:
        return Key::Delete;
    case K::Add:
        return Key::NumpadPlus;
    case K::Subtract:
        return Key::NumpadMinus;
    case K::Multiply:
        return Key::NumpadMultiply;
    case K::Divide:
        return Key::NumpadDivide;
    default:
        return Key::Undefined;
    }
}

namespace {

MouseButton translateButton(sf::Mouse::Button button) {
    switch (button) {
    case sf::Mouse::Left:
        return MouseButton::Left;
    case sf::Mouse::Right:
        return MouseButton::Right;
    case sf::Mouse::Middle:
        return MouseButton::Middle;
    default:
        return MouseButton::Undefined;
    }
}

void sendKeyboard(const sf::Event::KeyEvent& key, KeyboardAction action) {
    EventKeyboard keyboard;
    keyboard.setKeyboardAction(action);
    keyboard.setKey(InputManager::translateKey(key.code));
    WorldManager::getInstance().broadcastEvent(&keyboard);
}

// Positions go out in the picture's pixels, however large the window shows it.
void sendMouse(MouseAction action, MouseButton button, int x, int y) {
    EventMouse mouse;
    mouse.setMouseAction(action);
    mouse.setMouseButton(button);
    mouse.setMousePosition(DisplayManager::getInstance().toPicturePixel(x, y));
    WorldManager::getInstance().broadcastEvent(&mouse);
}

bool isFullScreenKey(const sf::Event::KeyEvent& key) {
    return key.code == sf::Keyboard::F11 || (key.code == sf::Keyboard::Enter && key.alt);
}

// The window's own events: its close button, its size, its focus.
void handleWindowEvent(const sf::Event& event) {
    GameManager& game = GameManager::getInstance();
    switch (event.type) {
    case sf::Event::Closed:
        // A desktop's close button or the window manager's close request quits like the quit key.
        LogManager::getInstance().writeLog(1, "Window close requested\n");
        if (!game.getGameOver())
            game.setGameOver();
        break;
    case sf::Event::Resized:
        DisplayManager::getInstance().fitPictureToWindow();
        break;
    case sf::Event::LostFocus:
        InputManager::getInstance().windowFocusChanged(false);
        game.setWindowFocus(false);
        break;
    case sf::Event::GainedFocus:
        InputManager::getInstance().windowFocusChanged(true);
        game.setWindowFocus(true);
        break;
    default:
        break;
    }
}

} // namespace

void InputManager::getInput() {
    sf::RenderWindow* window = DisplayManager::getInstance().getWindow();
    if (!window)
        return;
    // A window destroyed by another program ends the game as its close request would.
    if (DisplayManager::getInstance().isWindowGone()) {
        GameManager& game = GameManager::getInstance();
        if (!game.getGameOver()) {
            LogManager::getInstance().writeLog(1, "Window destroyed by another program\n");
            game.setGameOver();
        }
        return;
    }
    sf::Event event;
    while (window->pollEvent(event)) {
        handleWindowEvent(event);
        if (event.type == sf::Event::KeyPressed && isFullScreenKey(event.key))
            DisplayManager::getInstance().toggleFullScreen();
        // The held keys follow every key event, heard by the objects or not.
        if (event.type == sf::Event::KeyPressed || event.type == sf::Event::KeyReleased)
            keyboard.setHeld(translateKey(event.key.code), event.type == sf::Event::KeyPressed);
        // A paused game hears nothing until it goes on.
        if (GameManager::getInstance().isPausedForFocus())
            continue;
        switch (event.type) {
        case sf::Event::KeyPressed:
            sendKeyboard(event.key, KeyboardAction::Pressed);
            break;
        case sf::Event::KeyReleased:
            sendKeyboard(event.key, KeyboardAction::Released);
            break;
        case sf::Event::MouseButtonPressed:
            sendMouse(MouseAction::Clicked, translateButton(event.mouseButton.button),
                      event.mouseButton.x, event.mouseButton.y);
            break;
        case sf::Event::MouseMoved:
            sendMouse(MouseAction::Moved, MouseButton::Undefined, event.mouseMove.x,
                      event.mouseMove.y);
            break;
        default:
            break;
        }
    }
}

} // namespace tb
