/*
 * Starts village-server with fork and exec, finds out its ports and makes sure that it is gone
 * afterwards. The constructor passes its arguments to spawn, then reads the child's standard
 * output through a pipe until the first line is complete and takes the ports from it. terminate
 * and runServerWith both end in waitExit, which polls for the exit status up to a deadline; a
 * child that outlasts it is killed by the destructor or by runServerWith. The HTTP and waiting
 * helpers at the end use none of this state.
 */
#include "server/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace village {
namespace {

const std::string kServerBin = std::string(VILLAGE_BIN_DIR) + "/village-server";

// Returns the child's pid, or -1 if there is no pipe or no child. With `outFd` the caller gets the
// read end of the child's standard output and must close it. A child that cannot exec exits with
// 127.
pid_t spawn(const std::vector<std::string>& args, int* outFd, bool quiet) {
    int pipeFds[2];
    // O_CLOEXEC closes both pipe ends at exec, but the copy that dup2 makes on descriptor 1 lacks
    // the flag and survives. The server thus holds the pipe as its standard output only, and its
    // exit gives the reader end of file.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        if (quiet) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
        }
        // The pointers borrow from `args` and kServerBin, which live until exec replaces the
        // process. execv needs the closing null pointer.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(kServerBin.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kServerBin.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (outFd) {
        *outFd = pipeFds[0];
    } else {
        ::close(pipeFds[0]);
    }
    return pid;
}

// Gives the exit code, or 128 plus the signal number: a child killed by SIGKILL (9) gives 137.
// After the deadline it gives -1, and the child is neither stopped nor reaped; that is left to the
// caller.
int waitExit(pid_t pid, std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

}  // namespace

// Failure throws nothing: the ports stay 0, and ok() reports it.
ServerProcess::ServerProcess(const std::vector<std::string>& args) {
    char path[] = "/tmp/village-server-log-XXXXXX";
    int fd = ::mkstemp(path);
    // mkstemp is used for a unique name; the server gets the path through --log, so the descriptor
    // is not needed.
    if (fd >= 0) ::close(fd);
    logPath_ = path;
    std::vector<std::string> all = {"--bind",        "127.0.0.1", "--port", "0",
                                    "--status-port", "0",         "--log",  logPath_};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = spawn(all, &out_, false);
    if (pid_ < 0) return;
    // "village-server: listening on 127.0.0.1 udp PORT status PORT"
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The line may arrive in pieces. Each poll lasts at most 100 ms, so the ten-second limit is
    // checked even when the child is silent, and end of file ends the loop early if the child has
    // died.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    unsigned udp = 0;
    int status = 0;
    int ws = -1;
    auto at = line.find(" udp ");
    // The "ws" part is optional, hence at least two values: " udp 40000 status 40001" fills two,
    // leaves `ws` at -1 and the WebSocket port at 0.
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, " udp %u status %d ws %d", &udp, &status, &ws) >= 2) {
        port_ = static_cast<std::uint16_t>(udp);
        statusPort_ = static_cast<std::uint16_t>(status);
        webSocketPort_ = ws > 0 ? static_cast<std::uint16_t>(ws) : 0;
    }
}

ServerProcess::~ServerProcess() {
    // After a successful terminate `pid_` is -1, so nothing is signalled twice. SIGKILL is the
    // last resort, and the blocking waitpid then reaps the child.
    if (pid_ > 0 && terminate() < 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (!logPath_.empty()) std::remove(logPath_.c_str());
}

int ServerProcess::terminate(std::chrono::milliseconds deadline) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = waitExit(pid_, deadline);
    // The pid is forgotten once the child is reaped, as the system may give the number to another
    // process. After a timeout it is kept, so the destructor can still kill the child.
    if (status >= 0) pid_ = -1;
    return status;
}

int runServerWith(const std::vector<std::string>& args) {
    pid_t pid = spawn(args, nullptr, true);
    if (pid < 0) return -1;
    int status = waitExit(pid, std::chrono::seconds(5));
    if (status < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Still -1 for a child that had to be killed: its death by SIGKILL is not reported as 137.
    return status;
}

std::string httpExchange(std::uint16_t port, const std::string& request) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    std::string out;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[1024];
        // The reply ends when the server closes the connection; no length is parsed. After three
        // seconds of silence the loop gives up and returns what has come so far, and a failed
        // connect gives an empty string.
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0) break;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return out;
}

bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    // `done` is tested before the deadline, so a last step that overruns but brings the result
    // still counts. If it holds at the start, `step` is never called.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        step();
    }
    return true;
}

}  // namespace village
