// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

#include "../TerminalDevice.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tb {
namespace detail {

namespace {

// Taken on: the alternate screen, no cursor, no wrapping at the right edge (so that the last
// cell does not scroll), clicks and moves reported in SGR form; then the two queries whose
// answers say whether the kitty keyboard protocol is there.
constexpr char enterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J"
                                 "\x1b[?1000h\x1b[?1003h\x1b[?1006h\x1b[?u\x1b[c";
// Kitty's keys with their releases (1 unambiguous, 2 event types, 8 every key as a sequence).
constexpr char releasesSequence[] = "\x1b[>11u";
// Put back, in the reverse order; the first part only when releases were asked for.
constexpr char leaveSequence[] = "\x1b[<u\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[0m\x1b[?7h"
                                 "\x1b[?25h\x1b[?1049l";
constexpr std::size_t kittyLeaveLength = 4;

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
// Ended at once only where nobody else handles them: the game manager asks for a clean end.
constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What must be undone, kept where a signal handler or the exit can reach it: everything here
// is put back with calls that are safe inside a signal handler.
struct Taken {
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t kitty = 0;
    int terminal = -1;
    termios original{};
    int savedOutput = -1;
    int savedError = -1;
    int heldError = -1;
    struct sigaction previous[65];
    bool installed[65] = {};
};
Taken taken;
bool exitHookSet = false;

void writeAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void releaseStandardStreams() {
    if (taken.savedOutput >= 0) {
        dup2(taken.savedOutput, STDOUT_FILENO);
        ::close(taken.savedOutput);
        taken.savedOutput = -1;
    }
    if (taken.savedError < 0)
        return;
    dup2(taken.savedError, STDERR_FILENO);
    ::close(taken.savedError);
    taken.savedError = -1;
    // What was said meanwhile, now that it can be read.
    char buffer[4096];
    lseek(taken.heldError, 0, SEEK_SET);
    for (;;) {
        const ssize_t count = ::read(taken.heldError, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        writeAll(STDERR_FILENO, buffer, static_cast<std::size_t>(count));
    }
    ::close(taken.heldError);
    taken.heldError = -1;
}

void putBack() {
    if (!taken.active)
        return;
    taken.active = 0;
    const std::size_t skip = taken.kitty ? 0 : kittyLeaveLength;
    writeAll(taken.terminal, leaveSequence + skip, sizeof leaveSequence - 1 - skip);
    // Unread input (late answers, keys typed at the end) would reach the shell.
    tcsetattr(taken.terminal, TCSAFLUSH, &taken.original);
    releaseStandardStreams();
}

extern "C" void putBackAndResignal(int number) {
    putBack();
    sigaction(number, &taken.previous[number], nullptr);
    taken.installed[number] = false;
    raise(number);
}

void putBackAtExit() {
    putBack();
}

void catchSignal(int number) {
    struct sigaction current {};
    sigaction(number, nullptr, &current);
    taken.previous[number] = current;
    struct sigaction action {};
    action.sa_handler = putBackAndResignal;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    taken.installed[number] = true;
}

void installSignals() {
    for (const int number : fatalSignals)
        catchSignal(number);
    for (const int number : stopSignals) {
        struct sigaction current {};
        sigaction(number, nullptr, &current);
        if (current.sa_handler == SIG_DFL)
            catchSignal(number);
    }
}

// Gives back each signal still caught here; one that the program has taken since keeps its own.
void removeSignals() {
    for (int number = 1; number < 65; ++number) {
        if (!taken.installed[number])
            continue;
        taken.installed[number] = false;
        struct sigaction current {};
        sigaction(number, nullptr, &current);
        if (current.sa_handler == putBackAndResignal)
            sigaction(number, &taken.previous[number], nullptr);
    }
}

bool sameTerminal(int fd, int terminal) {
    struct stat a {};
    struct stat b {};
    return isatty(fd) && fstat(fd, &a) == 0 && fstat(terminal, &b) == 0 && a.st_rdev == b.st_rdev;
}

// Points standard output at nothing and standard error at a hidden file, where they are the
// terminal: whatever the program or a library writes would land in the picture.
void holdStandardStreams(int terminal) {
    std::fflush(stdout);
    std::fflush(stderr);
    if (sameTerminal(STDOUT_FILENO, terminal)) {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        taken.savedOutput = null < 0 ? -1 : fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (taken.savedOutput >= 0)
            dup2(null, STDOUT_FILENO);
        if (null >= 0)
            ::close(null);
    }
    if (!sameTerminal(STDERR_FILENO, terminal))
        return;
    const int held = memfd_create("thrimble-standard-error", MFD_CLOEXEC);
    if (held < 0)
        return;
    taken.heldError = held;
    taken.savedError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (taken.savedError < 0) {
        ::close(held);
        taken.heldError = -1;
        return;
    }
    dup2(held, STDERR_FILENO);
}

bool termUsable(std::string& failure) {
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        failure = "TERM is not set, so the kind of terminal is unknown";
        return false;
    }
    if (std::strcmp(term, "dumb") == 0) {
        failure = "TERM is dumb: this terminal cannot place the cursor or show colours";
        return false;
    }
    return true;
}

bool saysTrueColor() {
    const char* colorTerm = std::getenv("COLORTERM");
    return colorTerm &&
           (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
}

} // namespace

TerminalDevice::TerminalDevice(int output, int input)
    : outputFd(output < 0 ? STDOUT_FILENO : output), inputFd(input) {}

TerminalDevice::~TerminalDevice() {
    close();
}

bool TerminalDevice::isOpen() const {
    return taken.active && taken.terminal >= 0;
}

bool TerminalDevice::open(std::string& failure) {
    if (taken.active) {
        failure = "the terminal is in use by another backend already";
        return false;
    }
    if (!isatty(outputFd)) {
        failure = outputFd == STDOUT_FILENO
                      ? "standard output is not a terminal: run it in a terminal, not into a "
                        "pipe or a file"
                      : "the output given is not a terminal";
        return false;
    }
    if (!termUsable(failure))
        return false;
    const int terminal = fcntl(outputFd, F_DUPFD_CLOEXEC, 3);
    if (terminal < 0 || tcgetattr(terminal, &taken.original) != 0) {
        failure = std::string("the terminal's settings cannot be read: ") + std::strerror(errno);
        if (terminal >= 0)
            ::close(terminal);
        return false;
    }
    if (inputFd < 0) {
        if (sameTerminal(STDIN_FILENO, terminal)) {
            inputFd = STDIN_FILENO;
        } else {
            const char* name = ttyname(terminal);
            ownedInputFd = name ? ::open(name, O_RDONLY | O_NOCTTY | O_CLOEXEC) : -1;
            inputFd = ownedInputFd >= 0 ? ownedInputFd : terminal;
        }
    }
    termios raw = taken.original;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    // No signals from keys: Ctrl+C comes as a key and the backend interrupts for it.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    taken.terminal = terminal;
    taken.kitty = 0;
    if (!exitHookSet)
        std::atexit(putBackAtExit);
    exitHookSet = true;
    installSignals();
    taken.active = 1;
    if (tcsetattr(terminal, TCSADRAIN, &raw) != 0) {
        failure = std::string("the terminal cannot be put in raw mode: ") + std::strerror(errno);
        close();
        return false;
    }
    holdStandardStreams(terminal);
    hasTrueColor = saysTrueColor();
    gone = false;
    write(enterSequence);
    return true;
}

void TerminalDevice::close() {
    if (!isOpen())
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    putBack();
    removeSignals();
    ::close(taken.terminal);
    taken.terminal = -1;
    if (ownedInputFd >= 0)
        ::close(ownedInputFd);
    ownedInputFd = -1;
    inputFd = -1;
}

bool TerminalDevice::size(int& across, int& down) const {
    winsize window{};
    if (!isOpen() || ioctl(taken.terminal, TIOCGWINSZ, &window) != 0 || window.ws_col == 0)
        return false;
    across = window.ws_col;
    down = window.ws_row;
    return true;
}

bool TerminalDevice::read(std::string& into) {
    if (gone || !isOpen())
        return false;
    for (;;) {
        pollfd waiting{inputFd, POLLIN, 0};
        const int ready = poll(&waiting, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return true;
        if (!(waiting.revents & POLLIN)) {
            gone = true; // hung up with nothing left to read
            return false;
        }
        char buffer[4096];
        const ssize_t count = ::read(inputFd, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0) {
            gone = true;
            return false;
        }
        into.append(buffer, static_cast<std::size_t>(count));
    }
}

bool TerminalDevice::write(const std::string& bytes) {
    if (gone || !isOpen())
        return false;
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(taken.terminal, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EAGAIN) {
            pollfd writable{taken.terminal, POLLOUT, 0};
            poll(&writable, 1, 100);
            continue;
        }
        if (written <= 0) {
            gone = true;
            return false;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

void TerminalDevice::reportReleases() {
    if (!isOpen() || taken.kitty)
        return;
    taken.kitty = 1;
    write(releasesSequence);
}

} // namespace detail
} // namespace tb
