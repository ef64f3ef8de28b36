#include "GameEntry.h"

#include "GameStart.h"
#include "LoadResources.h"
#include <thrimble/DesktopWindow.h>
#include <thrimble/DisplayManager.h>
#include <thrimble/GameManager.h>
#include <thrimble/LogManager.h>
#include <thrimble/Platform.h>
#include <thrimble/ResourceManager.h>

#include <SFML/Audio.hpp>
#include <SFML/System/Err.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Points the standard error stream at /dev/null while it lives. ALSA and OpenAL Soft write
// there directly whenever a device fails to open; nothing the user could act on.
class QuietStandardError {
public:
    QuietStandardError() : saved(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (saved < 0 || null < 0) {
            if (null >= 0)
                close(null);
            return;
        }
        std::fflush(stderr);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStandardError() {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved;
};

// Whether OpenAL can open the default device. SFML does not say; without a device it reports
// every failed call of every sound on the standard error stream, and a playing music stream
// reports in a loop that never sleeps. OpenAL is already loaded as SFML's audio backend, so
// its two device calls are looked up rather than linked.
bool soundDeviceOpens() {
    using OpenDevice = void* (*)(const char*);
    using CloseDevice = char (*)(void*);
    const auto openDevice = reinterpret_cast<OpenDevice>(dlsym(RTLD_DEFAULT, "alcOpenDevice"));
    const auto closeDevice = reinterpret_cast<CloseDevice>(dlsym(RTLD_DEFAULT, "alcCloseDevice"));
    if (!openDevice || !closeDevice)
        return true;
    const QuietStandardError quiet;
    void* device = openDevice(nullptr);
    if (!device)
        return false;
    closeDevice(device);
    return true;
}

// Without a device the game plays silently: SFML's reports are dropped, the resource manager's
// sounds are built (where SFML tries the device once more) with the error stream quiet.
void prepareSilentPlay() {
    sf::err().rdbuf(nullptr);
    const QuietStandardError quiet;
    tb::ResourceManager::getInstance();
}

// The music stream of a device-less run only spins; the letters' sounds are short calls.
void stopMusic() {
    sf::Music* music = tb::ResourceManager::getInstance().getMusic("music");
    if (music)
        music->stop();
}

// Without a window there is no input, so nothing could ever end the game loop.
int refuseWithoutWindow(tb::GameManager& game) {
    std::string reason = tb::DisplayManager::getInstance().getFailureReason();
    if (reason.empty())
        reason = "the display manager did not start";
    std::fprintf(stderr, "thrimble: no window could be opened: %s\n", reason.c_str());
    game.shutDown();
    return 1;
}

// The data lies by paths relative to the working directory; from anywhere else the window stays
// black and nothing else would say why.
void warnWithoutData() {
    std::error_code error;
    if (std::filesystem::is_directory("Sprites", error))
        return;
    std::fprintf(stderr, "thrimble: no Sprites/ in the working directory: run it from the "
                         "directory that holds Sprites/, Fonts/ and Audio/ (such as build/run), "
                         "or use ./play\n");
}

// In the working directory, beside the log that one copy at a time may write.
const std::string lockFile = "thrimble.lock";

// A second copy started from a menu has no terminal to read: the first copy's window coming to
// the front is what the player sees.
int refuseSecondCopy() {
    const std::string note = tb::Platform::singleCopyNote(lockFile);
    const unsigned long window = std::strtoul(note.c_str(), nullptr, 0);
    if (window != 0)
        tb::DesktopWindow::activate(window);
    std::error_code error;
    const std::string here = std::filesystem::current_path(error).string();
    std::fprintf(stderr,
                 "thrimble: another Thrimble is already running and writing its log in %s; only "
                 "one can play at a time\n",
                 here.c_str());
    return 1;
}

void leaveWindowForSecondCopies() {
    const sf::RenderWindow* window = tb::DisplayManager::getInstance().getWindow();
    if (window)
        tb::Platform::leaveSingleCopyNote(
            std::to_string(static_cast<unsigned long>(window->getSystemHandle())));
}

} // namespace

int runThrimble() {
    // Before the log is opened: a second copy would empty the first one's.
    if (tb::Platform::holdSingleCopyLock(lockFile) == tb::Platform::Lock::HeldByAnother)
        return refuseSecondCopy();
    tb::GameManager& game = tb::GameManager::getInstance();
    tb::LogManager& log = tb::LogManager::getInstance();
    tb::Platform::installStopSignals();
    // The letters' lines on standard output are for whoever watches; nobody may be.
    tb::Platform::ignoreClosedOutput();
    warnWithoutData();
    const bool sound = soundDeviceOpens();
    if (!sound)
        prepareSilentPlay();
    if (game.startUp() == -1) {
        log.writeLog("Error starting game manager!");
        game.shutDown();
        return 1;
    }
    if (!tb::DisplayManager::getInstance().isStarted())
        return refuseWithoutWindow(game);
    leaveWindowForSecondCopies();
    if (!sound)
        std::fprintf(stderr, "thrimble: no sound device could be opened; playing without sound\n");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    loadResources();
    if (!sound)
        stopMusic();
    new GameStart;
    log.setFlush(true);

    game.run();

    game.shutDown();
    // The world has deleted the waiting start screen; the one that last started a game is ours.
    GameStart::releaseDetached();
    return 0;
}
