// SPDX-License-Identifier: Zlib
// SPDX-FileCopyrightText: 2026 the Thrimble maintainers

// The Debian package as a player meets it: built from this build by CPack, checked by lintian,
// installed into this machine with apt, played by an ordinary user with a fresh home, and
// removed again without a trace in /usr. Installing needs root, as CI is; elsewhere it skips.
#include "EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace e2e;

const fs::path installedCommand = "/usr/games/thrimble";
const fs::path installedData = "/usr/share/games/thrimble";
const fs::path installedProgram = "/usr/lib/games/thrimble/thrimble";
const fs::path debianFont = "/usr/share/fonts/truetype/anonymous-pro/Anonymous Pro.ttf";
// Put in front of a command to give up root. Clearing the extra groups matters too: without it the
// game would keep root's groups and might write where a player could not.
const std::vector<std::string> asNobody = {"setpriv", "--reuid=nobody", "--regid=nogroup",
                                           "--clear-groups"};

// A file that is missing or empty gives an empty string, so callers see a failed comparison rather
// than an exception.
std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Makes one shell word of any text. A single quote cannot stand inside single quotes, so each one
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Empty lines are dropped, so no output at all gives an empty list.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

struct Outcome {
    int status;
    std::string output; // standard output and error together
};

// Runs a shell command with its output in a file of the working directory.
Outcome run(const std::string& command) {
    const fs::path output = fs::current_path() / "command-output.txt";
    // The parentheses make the redirection cover every command in a chain joined with &&, not just
    // the last. Each call overwrites the same file, so the output is read back at once.
    const int status = shell("(" + command + ") >" + quoted(output.string()) + " 2>&1");
    return {status, readText(output)};
}

// The trailing newline has to go because the result, such as amd64, becomes part of a file name.
std::string debArchitecture() {
    std::string architecture = shellOutput("timeout 30 dpkg --print-architecture");
    while (!architecture.empty() && architecture.back() == '\n')
        architecture.pop_back();
    return architecture;
}

// Builds the package once per run of this program, into the working directory.
const fs::path& builtPackage() {
    // The static keeps a failure as well: after a failed build every later call returns the empty
    // path without trying again, which is why callers check for it.
    static const fs::path package = [] {
        const fs::path dir = fs::current_path() / "package";
        // Clears out an earlier package, so that the check for the file below can only find one
        // made by this run.
        fs::remove_all(dir);
        const Outcome made = run("cd " + quoted(THRIMBLE_BINARY_DIR) + " && timeout 300 " +
                                 quoted(THRIMBLE_CPACK) + " -B " + quoted(dir.string()));
        const fs::path file = dir / ("thrimble_" THRIMBLE_VERSION "_" + debArchitecture() + ".deb");
        if (made.status != 0 || !fs::exists(file)) {
            // ASSERT macros return without a value and cannot be used here, so the failure is
            // recorded by hand and the empty path tells the caller.
            ADD_FAILURE() << "cpack did not make " << file << ":\n" << made.output;
            return fs::path();
        }
        return file;
    }();
    return package;
}

// Paths below /usr whose names mention the game, for comparing the machine before and after.
std::set<std::string> thrimblePathsInUsr() {
    const std::vector<std::string> found =
        linesOf(shellOutput("timeout 120 find /usr -xdev -iname '*thrimble*' 2>/dev/null"));
    // A set makes the later comparison independent of the order in which find lists the paths.
    return std::set<std::string>(found.begin(), found.end());
}

// Every path the package holds, as it will stand in the file system.
std::vector<fs::path> pathsInPackage(const fs::path& package) {
    std::vector<fs::path> paths;
    for (const std::string& name : linesOf(shellOutput("timeout 60 dpkg-deb --fsys-tarfile " +
                                                       quoted(package.string()) + " | tar -t"))) {
        // tar lists names such as ./usr/games/; dropping the dot and the last slash gives
        // /usr/games. The entry for the root becomes a single slash, which is kept from being
        // emptied and then left out.
        std::string path = name.substr(name.rfind("./", 0) == 0 ? 1 : 0);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        if (path != "/")
            paths.emplace_back(path);
    }
    return paths;
}

bool packageInstalled() {
    // dpkg reports "install ok installed" for a package in place. One that was removed with its
    // configuration left behind ends in "config-files" and does not match, and an unknown package
    // prints nothing.
    return shellOutput("dpkg-query -W -f='${Status}' thrimble 2>/dev/null").find("ok installed") !=
           std::string::npos;
}

// Holds the machine-wide lock of this test, so that two checks running at once (two work
// trees, two CI jobs) take turns at installing and removing the one package.
class MachineLock {
public:
    explicit MachineLock(double seconds) {
        const char* dir = fs::is_directory("/run/lock") ? "/run/lock" : "/tmp";
        // The lock belongs to the open file and is shared by whoever inherits it. O_CLOEXEC keeps
        // it out of the programs started meanwhile, any of which could otherwise hold it after
        // this test has closed its own descriptor.
        fd = open((std::string(dir) + "/thrimble-package-test.lock").c_str(),
                  O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Tries without blocking and sleeps between tries, so that the wait can end at the
        // deadline. If the file could not be opened, the loop is passed over and held() reports
        // false.
        while (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                close(fd);
                // Marks the lock as not held and stops the destructor from closing the descriptor
                // a second time.
                fd = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    ~MachineLock() {
        // Closing releases the lock. The file itself stays, since deleting it would let one run
        // lock a new file while another still held the old one.
        if (fd >= 0)
            close(fd);
    }
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

// The package installed into this machine while it lives; removed when it goes, whatever
// happened in between. apt waits for the package database when something else holds it.
class InstalledPackage {
public:
    explicit InstalledPackage(const fs::path& package) {
        const Outcome installed = run("timeout 300 apt-get install -y -q --no-install-recommends "
                                      "-o DPkg::Lock::Timeout=240 " +
                                      quoted(package.string()));
        report = installed.output;
        // Both must agree: apt reports success and the package database lists the package.
        ok = installed.status == 0 && packageInstalled();
    }
    ~InstalledPackage() {
        // Covers the case where an ASSERT leaves the test early. After a successful remove() the
        // package is gone and nothing more happens.
        if (packageInstalled())
            remove();
    }
    InstalledPackage(const InstalledPackage&) = delete;
    InstalledPackage& operator=(const InstalledPackage&) = delete;

    bool installed() const { return ok; }
    const std::string& output() const { return report; }

    // Purges the package; its output when that failed, else nothing.
    std::optional<std::string> remove() {
        const Outcome removed =
            run("timeout 300 apt-get purge -y -q -o DPkg::Lock::Timeout=240 thrimble");
        // Purging counts as done only when the database no longer lists the package as installed,
        // whatever apt's status says.
        if (removed.status == 0 && !packageInstalled())
            return std::nullopt;
        return removed.output;
    }

private:
    bool ok = false;
    std::string report;
};

// A fresh directory that the unprivileged user owns, removed when it goes.
class UserDirectory {
public:
    // get() is empty if any step failed, and the caller must check that before use. mkdtemp fills
    // in the X's in place and makes a directory that only its owner can enter, so without the
    // change of owner the unprivileged game could not use it.
    explicit UserDirectory(const std::string& stem) {
        std::string pattern = "/tmp/thrimble-" + stem + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        path = pattern;
        const passwd* user = getpwnam("nobody");
        if (!user || chown(path.c_str(), user->pw_uid, user->pw_gid) != 0)
            path.clear();
    }
    ~UserDirectory() {
        if (!path.empty())
            fs::remove_all(path);
    }
    UserDirectory(const UserDirectory&) = delete;
    UserDirectory& operator=(const UserDirectory&) = delete;
    const fs::path& get() const { return path; }

private:
    fs::path path;
};

std::vector<fs::path> logsUnder(const fs::path& dir) {
    std::vector<fs::path> logs;
    // Errors from find are hidden, so a directory that does not exist simply holds no logs.
    for (const std::string& line : linesOf(shellOutput("timeout 60 find " + quoted(dir.string()) +
                                                       " -name Debugthrimble.log 2>/dev/null")))
        logs.emplace_back(line);
    return logs;
}

int countOf(const std::vector<std::string>& messages, const std::string& message) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}

// Takes the raw status from wait, in which the exit code is packed with other bits, so it must be
// known to be a normal exit before the code is read. A failed ASSERT leaves only this function;
// the calling test goes on.
void expectExitStatus(std::optional<int> status, int expected) {
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), expected);
}

// The installed command as the unprivileged user, from a directory of that user's.
GameOptions asUser(const fs::path& startDir, const fs::path& home,
                   std::optional<std::string> stateHome) {
    GameOptions options{startDir, asNobody, {{"HOME", home.string()}}, {}, installedCommand};
    if (stateHome)
        options.setEnv.push_back({"XDG_STATE_HOME", *stateHome});
    else
        options.unsetEnv.push_back("XDG_STATE_HOME");
    return options;
}

TEST(PackageTest, ThePackageIsNamedByVersionDependsOnItsLibrariesAndPassesLintian) {
    const fs::path& package = builtPackage();
    ASSERT_FALSE(package.empty());
    const std::string depends =
        shellOutput("timeout 30 dpkg-deb -f " + quoted(package.string()) + " Depends");
    for (const char* needed :
         {"fonts-anonymous-pro", "libsfml-graphics2.5", "libsfml-audio2.5", "libmpg123-0", "libc6"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
    // The engine's own files belong to no game package.
    for (const fs::path& path : pathsInPackage(package)) {
        const std::string name = path.string();
        // Accepts /usr itself and what lies below it; the slash in the prefix keeps a name such as
        // /usrlocal from passing.
        EXPECT_TRUE(name == "/usr" || name.rfind("/usr/", 0) == 0) << name;
        EXPECT_EQ(name.find("/include"), std::string::npos) << name;
        EXPECT_EQ(name.find("pkgconfig"), std::string::npos) << name;
        EXPECT_EQ(name.find("/cmake"), std::string::npos) << name;
    }
    // Every warning is fixed; the informational tags left are explained in docs/packaging.md.
    const Outcome lint =
        run("timeout 300 lintian --fail-on error,warning " + quoted(package.string()));
    EXPECT_EQ(lint.status, 0) << lint.output;
}

TEST(PackageTest, InstalledItPlaysAsAUserInTheirStateDirectoryAndLeavesNothingBehind) {
    // These checks come before the package is built, so a machine that cannot run the test does
    // not spend minutes on it.
    if (geteuid() != 0)
        GTEST_SKIP() << "installs the package into this machine, which only root may do";
    if (!getpwnam("nobody") || shell("command -v setpriv apt-get >/dev/null") != 0)
        GTEST_SKIP() << "no user 'nobody', setpriv or apt-get to play the installed game with";
    const fs::path& package = builtPackage();
    ASSERT_FALSE(package.empty());
    // Taken before asking whether the package is installed; otherwise the short-lived install of
    // another run would be mistaken for the machine's own. It is declared outside the block below,
    // so it is released only after the package has been removed and the remains checked.
    const MachineLock lock(600);
    ASSERT_TRUE(lock.held()) << "another check kept the package test's lock for ten minutes";
    if (packageInstalled())
        GTEST_SKIP() << "thrimble is installed on this machine already; this test would replace "
                        "and remove it";

    const std::set<std::string> before = thrimblePathsInUsr();
    std::vector<fs::path> newPaths;
    for (const fs::path& path : pathsInPackage(package))
        if (!fs::exists(fs::symlink_status(path)))
            newPaths.push_back(path);
    ASSERT_FALSE(newPaths.empty());

    {
        // The package lives for this block. However the block is left, the destructor removes a
        // package that is still installed.
        InstalledPackage installed(package);
        ASSERT_TRUE(installed.installed()) << installed.output();

        // The layout, with the font as a link into Debian's font package.
        EXPECT_TRUE(fs::is_regular_file(installedProgram));
        EXPECT_TRUE(fs::is_directory(installedData / "Sprites" / "Player Sprites"));
        const fs::path font = installedData / "Fonts" / "tb-AnonymousPro.ttf";
        EXPECT_TRUE(fs::is_symlink(font));
        // Both sides are resolved, so the comparison still holds if the font package's own path
        // runs through links.
        EXPECT_EQ(fs::canonical(font), fs::canonical(debianFont));
        const fs::path menuEntry = "/usr/share/applications/thrimble.desktop";
        const Outcome desktop = run("timeout 60 desktop-file-validate " + menuEntry.string());
        EXPECT_EQ(desktop.status, 0) << desktop.output;
        const std::vector<std::string> entry = linesOf(readText(menuEntry));
        EXPECT_NE(std::find(entry.begin(), entry.end(), "Exec=" + installedCommand.string()),
                  entry.end())
            << "the menu entry does not start " << installedCommand;
        const Outcome metainfo = run("timeout 60 appstreamcli validate --no-net "
                                     "/usr/share/metainfo/" THRIMBLE_APPSTREAM_ID ".metainfo.xml");
        EXPECT_EQ(metainfo.status, 0) << metainfo.output;

        XServer x;
        ASSERT_TRUE(x.running());
        // Home, start directory and chosen state directory are kept apart, so a log written to the
        // wrong place shows which rule went wrong.
        const UserDirectory home("home");
        const UserDirectory startDir("start");
        const UserDirectory otherState("state");
        ASSERT_FALSE(home.get().empty() || startDir.get().empty() || otherState.get().empty());
        // Where the log belongs when XDG_STATE_HOME is not set: .local/state under the home
        // directory.
        const fs::path stateDir = home.get() / ".local" / "state" / "thrimble";
        {
            SCOPED_TRACE("a game, and a second copy refused while it runs");
            Game game(asUser(startDir.get(), home.get(), std::nullopt));
            Window window;
            ASSERT_TRUE(openOnStartScreen(window)) << game.standardError();

            // Uses the same home as the first game, so both copies want the same state directory
            // and the second has to give way.
            const Outcome second = run("cd " + quoted(startDir.get().string()) +
                                       " && HOME=" + quoted(home.get().string()) +
                                       " timeout 30 setpriv --reuid=nobody --regid=nogroup "
                                       "--clear-groups /usr/games/thrimble");
            EXPECT_EQ(second.status, 1) << second.output;
            EXPECT_EQ(second.output, "thrimble: another Thrimble is already running and writing "
                                     "its log in " +
                                         stateDir.string() + "; only one can play at a time\n");
            // Refusing the second copy must not disturb the first.
            EXPECT_TRUE(game.running());
            // Asking for the version is no second game: it answers while the first one runs.
            const Outcome version = run("cd " + quoted(startDir.get().string()) +
                                        " && HOME=" + quoted(home.get().string()) +
                                        " timeout 30 setpriv --reuid=nobody --regid=nogroup "
                                        "--clear-groups /usr/games/thrimble --version");
            EXPECT_EQ(version.status, 0) << version.output;
            EXPECT_EQ(version.output, "thrimble " THRIMBLE_VERSION "\n");
            // The installed command's usage names the log's place, the state directory.
            const Outcome help = run("cd " + quoted(startDir.get().string()) +
                                     " && HOME=" + quoted(home.get().string()) +
                                     " timeout 30 setpriv --reuid=nobody --regid=nogroup "
                                     "--clear-groups /usr/games/thrimble -h");
            EXPECT_EQ(help.status, 0) << help.output;
            EXPECT_NE(help.output.find("It runs in its state directory " + stateDir.string()),
                      std::string::npos)
                << help.output;
            EXPECT_EQ(help.output.find("build/run"), std::string::npos) << help.output;

            ASSERT_TRUE(keyPress("space"));
            ASSERT_TRUE(game.waitForLines(48, 30)) << "Space made " << game.lineCount() << " lines";
            EXPECT_TRUE(window.waitFor(showsCounters, 10));
            ASSERT_TRUE(keyPress("Escape"));
            // The first Escape ends the game and returns to the start screen, and the second
            // leaves the program from there. The pause gives the screen time to change, so that
            // the two presses are not taken as one.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            ASSERT_TRUE(keyPress("Escape"));
            expectExitStatus(game.waitForExit(20), 0);
            // The program puts this prefix before its own messages, as in the refusal above. Other
            // output, such as notes from libraries, does not fail the test.
            EXPECT_EQ(game.standardError().find("thrimble:"), std::string::npos)
                << game.standardError();
        }
        // One log, in the state directory, owned by the player, from the one game.
        const fs::path log = stateDir / "Debugthrimble.log";
        struct stat info {};
        ASSERT_EQ(stat(log.c_str(), &info), 0) << "no log in " << stateDir;
        // Shows that the game really ran as the unprivileged user and not as the root user that
        // started the test.
        EXPECT_EQ(info.st_uid, getpwnam("nobody")->pw_uid);
        bool wellFormed = false;
        const std::vector<std::string> messages = logMessages(readText(log), &wellFormed);
        EXPECT_TRUE(wellFormed);
        EXPECT_EQ(countOf(messages, "Game Manager started successfully\n"), 1);
        // The start screen, made at the start and again when the game ended.
        EXPECT_EQ(countOf(messages, "ATTEMPTED ALTITUDE OF 5 IS OUT OF RANGE 0-4\n"), 2);
        // Comparing the whole list also fails if a second log turns up elsewhere under the home
        // directory.
        EXPECT_EQ(logsUnder(home.get()), std::vector<fs::path>{log});
        EXPECT_TRUE(logsUnder(startDir.get()).empty());
        EXPECT_TRUE(logsUnder(installedData).empty());
        EXPECT_TRUE(logsUnder(installedProgram.parent_path()).empty());

        struct StateHome {
            const char* name;
            std::optional<std::string> value;
            fs::path expected;
        };
        const std::vector<StateHome> stateHomes = {
            {"an absolute XDG_STATE_HOME", otherState.get().string(),
             otherState.get() / "thrimble"},
            {"a relative XDG_STATE_HOME, which does not count", std::string("relative/state"),
             stateDir},
        };
        for (const StateHome& chosen : stateHomes) {
            SCOPED_TRACE(chosen.name);
            // Both possible logs are deleted first, so the one found afterwards must come from
            // this start and not from an earlier one.
            fs::remove(log);
            fs::remove(otherState.get() / "thrimble" / "Debugthrimble.log");
            Game game(asUser(startDir.get(), home.get(), chosen.value));
            Window window;
            ASSERT_TRUE(openOnStartScreen(window)) << game.standardError();
            // No game has begun, so a single Escape ends the program.
            ASSERT_TRUE(keyPress("Escape"));
            expectExitStatus(game.waitForExit(20), 0);
            std::vector<fs::path> logs = logsUnder(home.get());
            // Both places are searched together, so the comparison catches a log in the wrong one
            // as well as one missing from the right one.
            for (const fs::path& other : logsUnder(otherState.get()))
                logs.push_back(other);
            EXPECT_EQ(logs, std::vector<fs::path>{chosen.expected / "Debugthrimble.log"});
            EXPECT_TRUE(logsUnder(startDir.get()).empty());
        }

        // Removed by hand here because the destructor drops the result; this way a failed purge
        // fails the test and shows apt's output.
        const std::optional<std::string> failure = installed.remove();
        ASSERT_FALSE(failure.has_value()) << *failure;
    }
    for (const fs::path& path : newPaths)
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path << " stayed after removal";
    // The package's own paths are checked above; this also catches files with the game's name that
    // appeared while it was installed or played.
    EXPECT_EQ(thrimblePathsInUsr(), before);
}

} // namespace
