// The desktop's way of opening a link: the user's browser as a process of its own.
#include "platform/services/link_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/base/debug_log.h"

extern char** environ;

namespace village {
namespace {

// The first executable file of that name on PATH (or the name itself when it holds a slash).
std::string findProgram(const std::string& name) {
    if (name.empty()) return {};
    auto runnable = [](const std::string& p) {
        struct stat st;
        return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
        if (!dir.empty() && runnable(dir + "/" + name)) return dir + "/" + name;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

}  // namespace

std::vector<std::string> SystemBrowser::command(const std::string& address) {
    // $BROWSER may name a program with options; only its first word is run, from PATH, and the
    // address stays one argument of its own.
    if (const char* b = std::getenv("BROWSER"); b && *b) {
        std::string first(b);
        first = first.substr(0, first.find_first_of(" \t:"));
        if (std::string program = findProgram(first); !program.empty()) return {program, address};
    }
    if (std::string program = findProgram("xdg-open"); !program.empty()) return {program, address};
    return {};
}

bool SystemBrowser::launch(const std::string& address) {
    const std::vector<std::string> cmd = command(address);
    if (cmd.empty()) {
        debugLog("no browser to open a link: set BROWSER or install xdg-open");
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        debugLog("browser could not be started: " + cmd[0]);
        return false;
    }
    // Reap it without waiting on the main loop; the browser may run for as long as it likes.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    debugLog("link opened with " + cmd[0]);
    return true;
}

}  // namespace village
