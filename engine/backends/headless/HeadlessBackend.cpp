// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "HeadlessBackend.h"

#include <thrimble/AudioDevice.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/Platform.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tb {
namespace detail {

namespace {

// Set before the game starts, for the backend that the display manager makes then.
struct Settings {
    std::string script;
    // Tells a script set to nothing from no script set: the first still keeps the environment from
    // being read.
    bool scriptSet = false;
    bool paced = false;
};

// Made on first use, so setScript and setPaced can be called before any backend exists.
Settings& settings() {
    static Settings instance;
    return instance;
}

// A script given in code wins over THRIMBLE_SCRIPT. getenv returns null for a variable that is not
// set, and a std::string must not be made from null.
std::string scriptToRead() {
    if (settings().scriptSet)
        return settings().script;
    const char* fromEnvironment = std::getenv("THRIMBLE_SCRIPT");
    return fromEnvironment ? fromEnvironment : "";
}

InputEvent keyEvent(InputEvent::Type type, Key key) {
    InputEvent event;
    event.type = type;
    event.key = key;
    return event;
}

InputEvent plainEvent(InputEvent::Type type) {
    InputEvent event;
    event.type = type;
    return event;
}

InputEvent textEvent(const std::string& text) {
    InputEvent event;
    event.type = InputEvent::Type::TextEntered;
    event.text = text;
    return event;
}

// The text cut into its characters, each with the continuation bytes that follow its lead byte.
std::vector<std::string> utf8Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (const char byte : text) {
        // Continuation bytes have the form 10xxxxxx. In the two bytes C3 A9, C3 masks to C0 and
        // starts a character, while A9 masks to 80 and joins it.
        const bool continuation = (static_cast<unsigned char>(byte) & 0xc0) == 0x80;
        // A continuation byte at the very start has no character to join, so it becomes one by
        // itself; back() on an empty vector would be undefined.
        if (continuation && !characters.empty())
            characters.back() += byte;
        else
            characters.emplace_back(1, byte);
    }
    return characters;
}

// Lowers its own copy of the text, so `word` must be given in lower case. The cast to unsigned
// char matters because tolower is undefined for negative values other than EOF.
bool sameWord(std::string text, const char* word) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text == word;
}

MouseButton buttonFromName(const std::string& name) {
    if (sameWord(name, "left"))
        return MouseButton::Left;
    if (sameWord(name, "right"))
        return MouseButton::Right;
    if (sameWord(name, "middle"))
        return MouseButton::Middle;
    return MouseButton::Undefined;
}

// The key of "Shift+Control+A", with the modifiers named before it set on `event`; Undefined
// when a part is neither a modifier nor, last, a key.
Key keyWithModifiers(const std::string& text, InputEvent& event) {
    std::size_t from = 0;
    // A plus at the very end is not taken as a separator. In "Shift++" the first plus ends the
    // modifier and the second, with nothing after it, is left as the key's name.
    for (std::size_t plus;
         (plus = text.find('+', from)) != std::string::npos && plus + 1 < text.size();
         from = plus + 1) {
        const std::string modifier = text.substr(from, plus - from);
        if (sameWord(modifier, "shift"))
            event.shift = true;
        else if (sameWord(modifier, "control") || sameWord(modifier, "ctrl"))
            event.control = true;
        else if (sameWord(modifier, "alt"))
            event.alt = true;
        else
            return Key::Undefined;
    }
    return keyFromName(text.substr(from));
}

} // namespace

// The script is read before the backend counts as open, so a bad script returns false with the
// reason in `failure` and `opened` unchanged.
bool HeadlessBackend::open(const PictureShape& pictureShape, const std::string& title,
                           std::string& failure) {
    shape = pictureShape;
    // readScript appends to this list, so what an earlier open left must go first.
    scheduled.clear();
    nextScheduled = 0;
    if (!readScript(scriptToRead(), failure))
        return false;
    cells.assign(static_cast<std::size_t>(shape.cellsAcross * shape.cellsDown), Stored{});
    waiting.clear();
    heldModifiers = {};
    frames = 0;
    focused = true;
    opened = true;
    shownTitle = title;
    return true;
}

// Input not yet polled is dropped. The cells stay in memory, but cell() does not read them while
// the backend is closed.
void HeadlessBackend::close() {
    opened = false;
    waiting.clear();
    scheduled.clear();
    nextScheduled = 0;
}

// Turns script text into events sorted by pass. "3 tap Space; 5 close" gives a press and a release
// in pass 3 and a close request in pass 5. The first bad item ends the reading with false and a
// message that names it.
bool HeadlessBackend::readScript(const std::string& script, std::string& failure) {
    std::string item;
    std::istringstream items(script);
    int number = 0;
    // The split comes before any verb is looked at, so text for "type" cannot hold a semicolon.
    while (std::getline(items, item, ';')) {
        for (std::string line; !item.empty();) {
            // Newlines part items as well as semicolons.
            const std::size_t end = item.find('\n');
            // Without a newline `end` is npos: substr then takes the whole item and the remainder
            // becomes empty, which ends the inner loop.
            line = item.substr(0, end);
            item = end == std::string::npos ? "" : item.substr(end + 1);
            const std::size_t first = line.find_first_not_of(" \t\r");
            line = first == std::string::npos
                       ? ""
                       : line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
            std::istringstream words(line);
            long pass = 0;
            std::string verb;
            // Blank items, such as the one after a closing semicolon, are skipped before the count
            // goes up, so the number in a message counts the items that say something.
            if (line.empty())
                continue;
            words >> pass;
            ++number;
            const std::string where =
                " (item " + std::to_string(number) + " of the scripted input: \"" + line + "\")";
            // When the first word is not a number the extraction leaves 0 in `pass`, so the one
            // test covers both a missing and a too small pass.
            if (pass < 1 || !(words >> verb)) {
                failure =
                    "a scripted input item needs a pass number from 1 and what happens" + where;
                return false;
            }
            InputEvent event;
            std::string argument;
            if (verb == "press" || verb == "release" || verb == "tap") {
                words >> argument;
                // Modifiers before the key, as "Shift+A" or "Control+Alt+Delete", are held for
                // this key alone.
                InputEvent modified;
                const Key key = keyWithModifiers(argument, modified);
                if (key == Key::Undefined) {
                    failure = "\"" + argument + "\" is not the name of a key" + where;
                    return false;
                }
                modified.key = key;
                // A tap passes both this test and the next, so it is stored as a press followed by
                // a release in the same pass.
                if (verb != "release") {
                    modified.type = InputEvent::Type::KeyPressed;
                    scheduled.push_back({pass, modified});
                }
                if (verb != "press") {
                    modified.type = InputEvent::Type::KeyReleased;
                    scheduled.push_back({pass, modified});
                }
                continue;
            }
            if (verb == "type") {
                // The rest of the item, as typed: one event per character.
                std::getline(words >> std::ws, argument);
                if (argument.empty()) {
                    failure = "\"type\" needs the text typed" + where;
                    return false;
                }
                for (const std::string& character : utf8Characters(argument))
                    scheduled.push_back({pass, textEvent(character)});
                continue;
            }
            if (verb == "move" || verb == "click" || verb == "mousedown" || verb == "mouseup" ||
                verb == "wheel") {
                int column = -1, row = -1;
                if (!(words >> column >> row)) {
                    failure = "\"" + verb + "\" needs a column and a row" + where;
                    return false;
                }
                // The middle of the cell keeps the point clear of the borders with its neighbours.
                event.pixel = cellMiddle(column, row);
                if (verb == "move") {
                    event.type = InputEvent::Type::MouseMoved;
                    scheduled.push_back({pass, event});
                    continue;
                }
                if (verb == "wheel") {
                    // A turn of 0 is refused along with a missing number, since it would be no
                    // turn at all.
                    if (!(words >> event.wheelDelta) || event.wheelDelta == 0) {
                        failure = "\"wheel\" needs a column, a row and how far it turns (as 1 "
                                  "or -2)" +
                                  where;
                        return false;
                    }
                    event.type = InputEvent::Type::MouseWheel;
                    scheduled.push_back({pass, event});
                    continue;
                }
                // The button may be left out: "4 click 10 5" is a left click, "4 click 10 5 right"
                // a right one.
                event.button = MouseButton::Left;
                if (words >> argument) {
                    event.button = buttonFromName(argument);
                    if (event.button == MouseButton::Undefined) {
                        failure = "\"" + argument + "\" is no mouse button: Left, Right or Middle" +
                                  where;
                        return false;
                    }
                }
                // A click takes both branches, press first; mousedown and mouseup take one each.
                if (verb != "mouseup") {
                    event.type = InputEvent::Type::MousePressed;
                    scheduled.push_back({pass, event});
                }
                if (verb != "mousedown") {
                    event.type = InputEvent::Type::MouseReleased;
                    scheduled.push_back({pass, event});
                }
                continue;
            }
            if (verb == "focus") {
                words >> argument;
                // Compared exactly, so these words must be in lower case, unlike the button names.
                if (argument != "lost" && argument != "gained") {
                    failure = "\"focus\" is followed by \"lost\" or \"gained\"" + where;
                    return false;
                }
                scheduled.push_back(
                    {pass, plainEvent(argument == "lost" ? InputEvent::Type::FocusLost
                                                         : InputEvent::Type::FocusGained)});
                continue;
            }
            if (verb == "close") {
                scheduled.push_back({pass, plainEvent(InputEvent::Type::Closed)});
                continue;
            }
            failure = "\"" + verb +
                      "\" is none of press, release, tap, type, move, click, mousedown, mouseup, "
                      "wheel, focus, close" +
                      where;
            return false;
        }
    }
    // takeScheduled stops at the first later pass, so the list must be in order of pass. The sort
    // has to be stable to keep items of one pass as written; otherwise a tap's release could come
    // before its press.
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.pass < b.pass; });
    return true;
}

// With cells of 8 by 16 pixels, column 2 and row 1 give x = 2 * 8 + 4 = 20 and y = 16 + 8 = 24. An
// odd size has its half rounded down.
Vector HeadlessBackend::cellMiddle(int column, int row) const {
    return Vector(static_cast<float>(column * shape.cellWidth + shape.cellWidth / 2),
                  static_cast<float>(row * shape.cellHeight + shape.cellHeight / 2));
}

// Joins the same queue as the scripted events and is handed out in turn, so nothing happens until
// the backend is polled.
void HeadlessBackend::inject(const InputEvent& event) {
    waiting.push_back(event);
}

void HeadlessBackend::takeScheduled() {
    // The pass being run is the one after the frames shown so far.
    const long pass = frames + 1;
    // Also takes items of earlier passes that were not polled for, so none is lost. After two
    // frames the pass is 3, and items for 3 or less move over; nextScheduled moves on, so each is
    // delivered once.
    while (nextScheduled < scheduled.size() && scheduled[nextScheduled].pass <= pass)
        waiting.push_back(scheduled[nextScheduled++].event);
}

// Hands out one event a call, oldest first, and false when none is left. Scripted events that have
// come due join the queue behind those already waiting.
bool HeadlessBackend::pollEvent(InputEvent& event) {
    if (!opened)
        return false;
    takeScheduled();
    if (waiting.empty())
        return false;
    event = waiting.front();
    waiting.pop_front();
    // Done as the event leaves the queue, not as it enters, so the modifiers follow the order in
    // which the game sees the keys.
    holdModifiers(event);
    if (event.type == InputEvent::Type::FocusLost || event.type == InputEvent::Type::FocusGained)
        focused = event.type == InputEvent::Type::FocusGained;
    return true;
}

void HeadlessBackend::holdModifiers(InputEvent& event) {
    const bool keyEvent =
        event.type == InputEvent::Type::KeyPressed || event.type == InputEvent::Type::KeyReleased;
    if (!keyEvent)
        return;
    // As a desktop says them: what was held before this event, so that Shift's own press is
    // not shifted and its release is.
    event.shift = event.shift || heldModifiers[0] || heldModifiers[1];
    event.control = event.control || heldModifiers[2] || heldModifiers[3];
    // The order must match the indices above: 0 and 1 are the Shift keys, 2 and 3 the Control
    // keys. Alt is not tracked here, so an event has it only if it was set before it was queued.
    const Key modifiers[] = {Key::LeftShift, Key::RightShift, Key::LeftControl, Key::RightControl};
    // Updated after the flags are set. For LeftShift down, A down, LeftShift up, the flags read
    // unshifted, shifted, shifted, and the next key is unshifted again.
    for (std::size_t i = 0; i < heldModifiers.size(); ++i) {
        if (event.key == modifiers[i])
            heldModifiers[i] = event.type == InputEvent::Type::KeyPressed;
    }
}

void HeadlessBackend::present(const Picture& picture) {
    if (!opened)
        return;
    // The new number makes every cell drawn in an earlier frame out of date at once, with no need
    // to clear the grid.
    ++frames;
    const int across = shape.cellsAcross, down = shape.cellsDown;
    background = picture.background;
    const auto code = [](Color color) { return static_cast<unsigned char>(color); };
    // Marks are applied in order, so a later one covers an earlier one in the same cell.
    for (const Mark& mark : picture.marks) {
        if (mark.kind == Mark::Kind::Glyph) {
            // A glyph between cells belongs to the cell its middle is nearest; on the grid, the
            // cut of a non-negative number is its floor, and anything else is off the grid.
            const float x = mark.column + 0.5f, y = mark.row + 0.5f;
            // White space draws nothing over what is there, as on a screen.
            if (mark.character == ' ' || !(x >= 0 && y >= 0 && x < across && y < down))
                continue;
            // Reached once x and y are known to be on the grid, so the index is in range. A glyph
            // at column 3.4 goes to cell 3 and one at 3.6 to cell 4.
            Stored& at =
                cells[static_cast<std::size_t>(static_cast<int>(y) * across + static_cast<int>(x))];
            // The first glyph in a cell this frame wipes what an older frame left. If a block was
            // already drawn there in this frame, its colour stays as the glyph's background.
            if (at.frame != frames)
                at = Stored{frames, ' ', 0, code(background), false};
            at.character = mark.character;
            at.color = code(mark.color);
            at.bold = mark.bold;
            continue;
        }
        // floor is needed because a block may start off the left or top edge: -0.7 + 0.5 = -0.2
        // floors to -1, where a plain cast would give 0.
        const int column = static_cast<int>(std::floor(mark.column + 0.5f));
        const int row = static_cast<int>(std::floor(mark.row + 0.5f));
        const int left = std::max(0, column), top = std::max(0, row);
        // Clips the block to the grid: one that starts at column -2 and is 5 wide fills columns 0
        // to 2. A block wholly outside leaves the loops nothing to do.
        const int right = std::min(across, column + mark.columns);
        const int bottom = std::min(down, row + mark.rows);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                cells[static_cast<std::size_t>(y * across + x)] =
                    Stored{frames, ' ', code(Color::White), code(mark.color), false};
        }
    }
}

// A position off the grid, or a closed backend, gives a default Cell, so callers need not check
// the range first.
headless::Cell HeadlessBackend::cell(int column, int row) const {
    if (!opened || column < 0 || row < 0 || column >= shape.cellsAcross || row >= shape.cellsDown ||
        cells.empty())
        return headless::Cell{};
    const Stored& at = cells[static_cast<std::size_t>(row * shape.cellsAcross + column)];
    // Nothing was drawn here in the last frame shown, so the cell reads as a space on that frame's
    // background, whatever is still stored in it.
    if (at.frame != frames)
        return headless::Cell{' ', Color::White, background, false};
    return headless::Cell{at.character, static_cast<Color>(at.color),
                          static_cast<Color>(at.background), at.bold};
}

PictureArea HeadlessBackend::pictureArea() const {
    return PictureArea{0, 0, static_cast<float>(shape.pixelsAcross),
                       static_cast<float>(shape.pixelsDown)};
}

std::unique_ptr<AudioDevice> HeadlessBackend::openAudio() {
    return makeSilentAudio();
}

// Returns without waiting unless setPaced(true) was called, so a scripted run is not held to the
// clock.
void HeadlessBackend::pace(int milliseconds) {
    if (settings().paced)
        Backend::pace(milliseconds);
}

std::unique_ptr<Backend> makeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

} // namespace detail

namespace headless {

namespace {

// The calls below reach the backend through here. It gives null when the display manager has
// another kind of backend, none, or one that is not open; they then do nothing or return an empty
// answer.
detail::HeadlessBackend* active() {
    auto* backend =
        dynamic_cast<detail::HeadlessBackend*>(DisplayManager::getInstance().getBackend());
    return backend && backend->isOpen() ? backend : nullptr;
}

// The modifiers holdModifiers set, for the key events injected after.
struct Held {
    bool shift = false, control = false, alt = false;
};
// Kept apart from the backend, so it lasts across a close and a new open until holdModifiers
// changes it.
Held& held() {
    static Held instance;
    return instance;
}

// The flags set here are joined in pollEvent with any Shift or Control key that is down by then,
// so either source is enough to set one.
void injectKey(detail::InputEvent::Type type, Key key) {
    detail::HeadlessBackend* backend = active();
    if (!backend)
        return;
    detail::InputEvent event = detail::keyEvent(type, key);
    event.shift = held().shift;
    event.control = held().control;
    event.alt = held().alt;
    backend->inject(event);
}

// wheelDelta stays 0 for all but turnWheel. The modifiers of holdModifiers are not put on mouse
// events.
void injectMouse(detail::InputEvent::Type type, int column, int row, MouseButton button,
                 float wheelDelta = 0) {
    detail::HeadlessBackend* backend = active();
    if (!backend)
        return;
    detail::InputEvent event;
    event.type = type;
    event.button = button;
    event.pixel = backend->cellMiddle(column, row);
    event.wheelDelta = wheelDelta;
    backend->inject(event);
}

void injectPlain(detail::InputEvent::Type type) {
    if (detail::HeadlessBackend* backend = active())
        backend->inject(detail::plainEvent(type));
}

} // namespace

bool isActive() {
    return active() != nullptr;
}

Cell cell(int column, int row) {
    detail::HeadlessBackend* backend = active();
    return backend ? backend->cell(column, row) : Cell{};
}

// Adds one char for each column, so an index in the text is also a column; find() relies on that.
std::string rowText(int row) {
    detail::HeadlessBackend* backend = active();
    if (!backend)
        return "";
    std::string text;
    for (int column = 0; column < backend->cellsAcross(); ++column)
        text += backend->cell(column, row).character;
    return text;
}

// Searches from the top row down and gives the leftmost match in the first row that has one. Text
// that runs over two rows is not found, and on false `column` and `row` are left as they were.
bool find(const std::string& text, int& column, int& row) {
    detail::HeadlessBackend* backend = active();
    if (!backend || text.empty())
        return false;
    for (int y = 0; y < backend->cellsDown(); ++y) {
        const std::size_t at = rowText(y).find(text);
        if (at == std::string::npos)
            continue;
        column = static_cast<int>(at);
        row = y;
        return true;
    }
    return false;
}

long frameCount() {
    detail::HeadlessBackend* backend = active();
    return backend ? backend->frameCount() : 0;
}

std::string title() {
    detail::HeadlessBackend* backend = active();
    return backend ? backend->title() : "";
}

// The key counts as down until release() is called for it: after press(Key::LeftShift), later key
// events come out shifted.
void press(Key key) {
    injectKey(detail::InputEvent::Type::KeyPressed, key);
}

void release(Key key) {
    injectKey(detail::InputEvent::Type::KeyReleased, key);
}

void tap(Key key) {
    press(key);
    release(key);
}

// Sends no key events itself. The three flags replace the earlier ones and stay for every key
// injected until the next call.
void holdModifiers(bool shift, bool control, bool alt) {
    held() = Held{shift, control, alt};
}

// Injects the text alone, one event per character, without key presses or releases; a game that
// listens for keys needs press or tap.
void type(const std::string& text) {
    detail::HeadlessBackend* backend = active();
    if (!backend)
        return;
    for (const std::string& character : detail::utf8Characters(text))
        backend->inject(detail::textEvent(character));
}

void pressButton(int column, int row, MouseButton button) {
    injectMouse(detail::InputEvent::Type::MousePressed, column, row, button);
}

void releaseButton(int column, int row, MouseButton button) {
    injectMouse(detail::InputEvent::Type::MouseReleased, column, row, button);
}

// No button takes part in a turn or a move, so Undefined is passed.
void turnWheel(int column, int row, float delta) {
    injectMouse(detail::InputEvent::Type::MouseWheel, column, row, MouseButton::Undefined, delta);
}

void moveMouse(int column, int row) {
    injectMouse(detail::InputEvent::Type::MouseMoved, column, row, MouseButton::Undefined);
}

void click(int column, int row, MouseButton button) {
    injectMouse(detail::InputEvent::Type::MousePressed, column, row, button);
    injectMouse(detail::InputEvent::Type::MouseReleased, column, row, button);
}

// The backend's own focus flag changes when this event is polled, not at the call.
void loseFocus() {
    injectPlain(detail::InputEvent::Type::FocusLost);
}

void gainFocus() {
    injectPlain(detail::InputEvent::Type::FocusGained);
}

// Queues the request as an event and leaves the backend open; closing is up to whoever polls it.
void requestClose() {
    injectPlain(detail::InputEvent::Type::Closed);
}

// Has to come before the backend opens, since open() is where the script is read. It stays set, so
// a later open reads it again.
void setScript(const std::string& script) {
    detail::settings().script = script;
    detail::settings().scriptSet = true;
}

// Looked up at each call of pace(), so it can be switched while the game runs.
void setPaced(bool paced) {
    detail::settings().paced = paced;
}

} // namespace headless
} // namespace tb
