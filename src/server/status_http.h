#pragma once
// The status port an orchestrator polls: a tiny HTTP/1.0 responder for GET /healthz and
// GET /stats on a TCP socket of its own thread. Anything else gets 404 or 400; connections are
// served together, each read up to a small bound and a short deadline, then closed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace village {

class StatusHttp {
  public:
    using StatsText = std::function<std::string()>;

    StatusHttp() = default;
    ~StatusHttp();
    StatusHttp(const StatusHttp&) = delete;
    StatusHttp& operator=(const StatusHttp&) = delete;

    // Port 0 takes a free one (see port()).
    bool start(const std::string& bindAddress, std::uint16_t port, StatsText stats,
               std::string* error);
    void stop();
    std::uint16_t port() const { return port_; }

    // The reply to one raw request, status line included (exposed for tests).
    static std::string respond(const std::string& request, const std::string& statsJson);

  private:
    void run();
    static void answer(int fd, const std::string& reply);

    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    StatsText stats_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace village
