// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The process on POSIX systems: its signals, its environment, its name, its address space and
// the OpenAL library loaded into it.
#include "SystemCalls.h"

#include <csignal>
#include <cstdlib>

#include <dlfcn.h>
#include <errno.h>
#include <sys/mman.h>

namespace tb::system {

namespace {

void (*stopAction)() = nullptr;

extern "C" void onStopSignal(int) {
    if (stopAction)
        stopAction();
}

} // namespace

void installStopHandlers(void (*onStop)()) {
    stopAction = onStop;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // A closed terminal (SIGHUP) asks the same as Ctrl+C and kill.
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

void ignoreClosedOutput() {
    // A write to a pipe nobody reads then fails with EPIPE, which the writers let pass; one past
    // the file-size limit (`ulimit -f`) fails with EFBIG, which the log takes as a full disk.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void setEnvironment(const char* name, const char* value, bool replace) {
    setenv(name, value, replace ? 1 : 0);
}

const char* programName() {
    return program_invocation_short_name;
}

void* openAlFunction(const char* name) {
    return dlsym(RTLD_DEFAULT, name);
}

bool addressSpaceLeft(unsigned long long bytes) {
    // Inaccessible and unreserved: it costs no memory, only room under the address space limit.
    void* room =
        mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED)
        return false;
    munmap(room, bytes);
    return true;
}

} // namespace tb::system
