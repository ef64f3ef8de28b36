// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// A program on the terminal backend alone, for the tests that type into a real terminal: it
// writes one line for each event it hears to the file named by its argument ("pressed A",
// "released A", "mouse pressed Left 10 5", "focus lost", ...) and shows what it heard: the held
// keys in the top row, an '@' that the arrows move, a '#' in the last cell. E pressed writes a
// line to standard output and one to standard error, which must not reach the picture. Escape
// pressed, a stop signal or the terminal going away ends it with status 0; it cannot open:
// status 1.
#include <thrimble/Backend.h>
#include <thrimble/Platform.h>

#include <cstdio>
#include <set>
#include <string>

namespace tb {
namespace detail {
std::unique_ptr<Backend> makeTerminalBackend();
}
} // namespace tb

namespace {

using tb::detail::InputEvent;
using Type = InputEvent::Type;

const char* buttonName(tb::MouseButton button) {
    switch (button) {
    case tb::MouseButton::Left:
        return "Left";
    case tb::MouseButton::Right:
        return "Right";
    case tb::MouseButton::Middle:
        return "Middle";
    default:
        return "Undefined";
    }
}

// One line for the event, or empty for none worth a line.
std::string describe(const InputEvent& event, const tb::detail::PictureShape& shape) {
    const std::string cell = std::to_string(static_cast<int>(event.pixel.x) / shape.cellWidth) +
                             " " +
                             std::to_string(static_cast<int>(event.pixel.y) / shape.cellHeight);
    switch (event.type) {
    case Type::KeyPressed:
        return "pressed " + tb::keyName(event.key) + (event.alt ? " alt" : "");
    case Type::KeyReleased:
        return "released " + tb::keyName(event.key);
    case Type::MousePressed:
        return std::string("mouse pressed ") + buttonName(event.button) + " " + cell;
    case Type::MouseReleased:
        return std::string("mouse released ") + buttonName(event.button) + " " + cell;
    case Type::FocusLost:
        return "focus lost";
    case Type::FocusGained:
        return "focus gained";
    case Type::Closed:
        return "closed";
    case Type::Gone:
        return "gone";
    default:
        return "";
    }
}

void text(tb::detail::Picture& picture, float column, float row, const std::string& line,
          tb::Color color) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        tb::detail::Mark mark;
        mark.character = line[i];
        mark.color = color;
        mark.column = column + static_cast<float>(i);
        mark.row = row;
        picture.marks.push_back(mark);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: TerminalDriver EVENT-FILE\n");
        return 2;
    }
    std::FILE* record = std::fopen(argv[1], "w");
    if (!record) {
        std::perror(argv[1]);
        return 2;
    }
    tb::Platform::installStopSignals();
    auto backend = tb::detail::makeTerminalBackend();
    const tb::detail::PictureShape shape;
    std::string failure;
    if (!backend->open(shape, "TerminalDriver", failure)) {
        std::fprintf(stderr, "TerminalDriver: the terminal cannot be used: %s\n", failure.c_str());
        return 1;
    }
    std::fprintf(record, "opened\n");
    std::fflush(record);
    std::set<tb::Key> held;
    tb::Vector at(60, 18);
    bool running = true;
    while (running && !tb::Platform::stopRequested()) {
        InputEvent event;
        while (backend->pollEvent(event)) {
            const std::string line = describe(event, shape);
            if (!line.empty()) {
                std::fprintf(record, "%s\n", line.c_str());
                std::fflush(record);
            }
            if (event.type == Type::KeyPressed)
                held.insert(event.key);
            if (event.type == Type::KeyPressed && event.key == tb::Key::E) {
                std::printf("TerminalDriver: a line on standard output\n");
                std::fflush(stdout);
                std::fprintf(stderr, "TerminalDriver: a line on standard error\n");
            }
            if (event.type == Type::KeyReleased)
                held.erase(event.key);
            if ((event.type == Type::KeyPressed && event.key == tb::Key::Escape) ||
                event.type == Type::Gone || event.type == Type::Closed)
                running = false;
        }
        if (held.count(tb::Key::Left))
            at.x -= 1;
        if (held.count(tb::Key::Right))
            at.x += 1;
        if (held.count(tb::Key::Up))
            at.y -= 1;
        if (held.count(tb::Key::Down))
            at.y += 1;
        tb::detail::Picture picture;
        std::string heldNames = "held:";
        for (const tb::Key key : held)
            heldNames += " " + tb::keyName(key);
        text(picture, 0, 0, heldNames, tb::Color::Yellow);
        text(picture, at.x, at.y, "@", tb::Color::Green);
        text(picture, 119, 35, "#", tb::Color::Red);
        backend->present(picture);
        tb::Platform::sleepMilliseconds(33);
    }
    backend->close();
    std::fprintf(record, "closed%s\n", tb::Platform::stopRequested() ? " by a signal" : "");
    std::fclose(record);
    return 0;
}
