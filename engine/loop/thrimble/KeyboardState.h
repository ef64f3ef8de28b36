// Which keys of the engine's key table are held down: read from the X server in one request,
// then kept up to date from the window's key events.
// The input manager owns the one instance, with its own X connection, open while it runs.
#pragma once

#include <thrimble/EventKeyboard.h>

#include <array>

namespace tb {

class KeyboardState {
public:
    KeyboardState() = default;
    ~KeyboardState();
    KeyboardState(const KeyboardState&) = delete;
    KeyboardState& operator=(const KeyboardState&) = delete;

    // Connects to the X display and finds each key's place on the keyboard; false without one.
    bool open();
    void close();

    // Reads every key's state at once: one round trip to the X server.
    void read();
    // Forgets every held key, as when the window loses the focus.
    void clear() { held = {}; }
    // A key going down or up, as the window's key events tell between two reads.
    void setHeld(Key key, bool down) {
        if (inTable(key))
            held[static_cast<int>(key)] = down;
    }

    // Whether the key was held at the last read.
    bool isHeld(Key key) const { return inTable(key) && held[static_cast<int>(key)]; }
    // How many reads have gone to the X server since the connection opened.
    long getReadCount() const { return reads; }

private:
    static bool inTable(Key key) {
        const int code = static_cast<int>(key);
        return key != Key::Undefined && code >= 0 && code < keyCount;
    }

    void* display = nullptr; // the Xlib Display
    std::array<unsigned char, keyCount> keycodes{};
    std::array<bool, keyCount> held{};
    long reads = 0;
};

} // namespace tb
