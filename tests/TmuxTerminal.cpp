#include "TmuxTerminal.h"

#include "TestSupport.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace terminaltest {

namespace {

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int counter = 0;

} // namespace

TmuxTerminal::TmuxTerminal(const std::string& command, const std::string& dir, int across, int down,
                           const std::string& colorTerm)
    : socket("thrimble-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter)),
      workDir(dir) {
    for (const char* name : {"/stty-before", "/stty-after", "/status"})
        std::remove((workDir + name).c_str());
    // The recording shell waits for its program in the foreground, as a login shell would.
    const std::string recorded = "cd " + testsupport::shellQuoted(workDir) +
                                 " && stty -a > stty-before; " + command +
                                 "; echo $? > status; stty -a > stty-after; sleep 600";
    const std::string environment =
        colorTerm.empty() ? "env -u COLORTERM" : "env COLORTERM=" + colorTerm;
    const int status = testsupport::runWithin(
        environment + " tmux -L " + socket + " -f /dev/null new-session -d -x " +
            std::to_string(across) + " -y " + std::to_string(down) + " " +
            testsupport::shellQuoted(recorded),
        10);
    running = status == 0;
    // The pane keeps the size asked for, whatever clients come.
    tmux("set-option -g window-size manual");
}

TmuxTerminal::~TmuxTerminal() {
    endServer();
}

void TmuxTerminal::endServer() {
    if (!running)
        return;
    running = false;
    testsupport::runWithin("tmux -L " + socket + " kill-server 2>/dev/null", 10);
}

std::string TmuxTerminal::tmux(const std::string& arguments) const {
    return testsupport::outputWithin("tmux -L " + socket + " " + arguments + " 2>/dev/null", 10);
}

std::string TmuxTerminal::screen(bool colours) const {
    return tmux(std::string("capture-pane -p") + (colours ? " -e" : ""));
}

bool TmuxTerminal::waitForScreen(const std::function<bool(const std::string&)>& test,
                                 double seconds, bool colours) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (test(screen(colours)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void TmuxTerminal::keys(const std::vector<std::string>& names) const {
    std::string arguments = "send-keys";
    for (const std::string& name : names)
        arguments += " " + testsupport::shellQuoted(name);
    tmux(arguments);
}

void TmuxTerminal::resize(int across, int down) const {
    tmux("resize-window -x " + std::to_string(across) + " -y " + std::to_string(down));
}

int TmuxTerminal::programPid() const {
    const std::string shell = tmux("display-message -p '#{pane_pid}'");
    if (shell.empty())
        return -1;
    const int pid = std::atoi(shell.c_str());
    const std::string children =
        fileText("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return children.empty() ? -1 : std::atoi(children.c_str());
}

int TmuxTerminal::waitForExit(double seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        const std::string status = fileText(workDir + "/status");
        // Written once the shell has run stty after it too.
        if (!status.empty() && !fileText(workDir + "/stty-after").empty())
            return std::atoi(status.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

std::string TmuxTerminal::modes() const {
    std::string line = tmux("display-message -p 'alternate #{alternate_on} cursor #{cursor_flag} "
                            "wrap #{wrap_flag} mouse #{mouse_any_flag} sgr #{mouse_sgr_flag}'");
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

std::string TmuxTerminal::sttyBefore() const {
    return fileText(workDir + "/stty-before");
}

std::string TmuxTerminal::sttyAfter() const {
    return fileText(workDir + "/stty-after");
}

} // namespace terminaltest
