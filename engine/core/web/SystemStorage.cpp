// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// Files in a browser: all in the page's memory but for the save folders, which SaveStorage.js
// keeps in IndexedDB. What it found is asked here; what goes wrong later it says through the
// engine's log.
#include "SystemCalls.h"

#include <thrimble/LogManager.h>

#include <emscripten/emscripten.h>

namespace tb::system {

namespace {

// clang-format off
// Why files under `folder` would not outlive the page, into `into` (at most `room` bytes); an
// empty text when they are kept.
EM_JS(void, pageSaveProblem, (const char* folder, char* into, int room), {
    var saves = Module.thrimbleSaves;
    var path = UTF8ToString(folder);
    var problem = "";
    if (!saves)
        problem = "the page has no save storage (the program was linked without the engine's "
                  + "SaveStorage.js)";
    else if (saves.state != "kept")
        problem = saves.problem;
    else if (path != saves.root && path.indexOf(saves.root + "/") != 0)
        problem = path + " is outside the browser's storage (" + saves.root + ")";
    stringToUTF8(problem, into, room);
});
// clang-format on

} // namespace

std::string storageProblem(const std::string& folder) {
    char text[512] = "";
    pageSaveProblem(folder.c_str(), text, sizeof text);
    return text;
}

} // namespace tb::system

// Called once by SaveStorage.js when the browser refuses a write-back; 1 when the log took it.
extern "C" EMSCRIPTEN_KEEPALIVE int thrimbleSavesRefused() {
    tb::LogManager& log = tb::LogManager::getInstance();
    if (!log.isStarted())
        return 0;
    const std::string problem = tb::system::storageProblem("");
    log.writeLog(10, "Saves are not kept: %s; what the game saves lasts until the page is closed\n",
                 problem.c_str());
    return 1;
}
