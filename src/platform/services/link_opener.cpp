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

bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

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

bool isWebAddress(const std::string& address, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (address.empty()) return refuse("no address");
    if (address.size() > kMaxLinkLength) return refuse("longer than 2 KB");
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return refuse("holds a space or a control character");
    std::size_t rest = 0;
    if (startsWithNoCase(address, "https://"))
        rest = 8;
    else if (startsWithNoCase(address, "http://"))
        rest = 7;
    else
        return refuse("not an http or https address");
    // A host must follow: not empty, not a user part alone, not a bracket or quote trick.
    const std::size_t hostEnd = address.find_first_of("/?#", rest);
    const std::string authority = address.substr(rest, hostEnd - rest);
    const std::size_t at = authority.rfind('@');
    const std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':' || host[0] == '-') return refuse("has no host");
    for (unsigned char c : address)
        if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`' || c >= 0x80)
            return refuse("holds a character an address may not carry unescaped");
    return true;
}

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

bool SystemBrowser::open(const std::string& address) {
    std::string reason;
    if (!isWebAddress(address, &reason)) {
        debugLog("link refused: " + reason);
        return false;
    }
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

bool RecordingLinks::open(const std::string& address) {
    std::string reason;
    if (!isWebAddress(address, &reason)) {
        debugLog("link refused: " + reason);
        return false;
    }
    opened.push_back(address);
    return true;
}

}  // namespace village
