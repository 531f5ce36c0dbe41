#pragma once
// The real village-server in a child process on 127.0.0.1, with free ports it picks itself and
// reports on its first line. Stopped with SIGTERM when the object goes.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace village {

class ServerProcess {
  public:
    // Starts `village-server --bind 127.0.0.1 --port 0 --status-port 0 ARGS...`.
    explicit ServerProcess(const std::vector<std::string>& args = {});
    ~ServerProcess();

    bool ok() const { return port_ != 0; }
    std::uint16_t port() const { return port_; }
    std::uint16_t statusPort() const { return statusPort_; }
    // 0 unless started with --ws-port.
    std::uint16_t webSocketPort() const { return webSocketPort_; }
    const std::string& logPath() const { return logPath_; }
    // Sends SIGTERM and waits; the exit status, or -1 if it did not stop within the deadline.
    int terminate(std::chrono::milliseconds deadline = std::chrono::seconds(5));

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::uint16_t port_ = 0;
    std::uint16_t statusPort_ = 0;
    std::uint16_t webSocketPort_ = 0;
    std::string logPath_;
};

// Runs village-server with exactly `args` and returns its exit status (for flag checks).
int runServerWith(const std::vector<std::string>& args);

// One HTTP exchange with 127.0.0.1:`port`; returns everything the server sent.
std::string httpExchange(std::uint16_t port, const std::string& request);

// Calls `step` until `done` holds or the deadline passes; true when it held. The deadline is
// generous: the sanitizer build runs these beside every other test, on a busy machine.
bool waitUntil(const std::function<bool()>& done, const std::function<void()>& step,
               std::chrono::milliseconds deadline = std::chrono::seconds(15));

}  // namespace village
