#pragma once
// The room server as a component: ENet on a port, the room rules on a thread of their own, and
// an optional status port. `village-server` runs one; the game can run one inside its own
// process for play on one machine or a home network.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/server_config.h"
#include "server/server_stats.h"
#include "server/status_http.h"

namespace village {

struct RoomServerOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 0;  // 0 takes a free port; see RoomServer::port()
    // A WebSocket listener beside ENet on the same address, for browsers: -1 for none, 0 for a
    // free port. Its players meet ENet's in the same rooms.
    int webSocketPort = -1;
    // Origins a browser page may connect from; empty allows any.
    std::vector<std::string> webSocketOrigins;
    int statusPort = -1;     // -1 for none, 0 for a free one
    // The status port answers on loopback unless told otherwise: /stats is for the operator.
    std::string statusBindAddress = "127.0.0.1";
    // ENet hosts sharing the port (one holds at most 4,095 peers); 0 takes as many as
    // config.maxClients needs, one while they fit in one host and 3,000 clients a host past
    // that, since the kernel spreads clients over the hosts only roughly evenly.
    int hosts = 0;
    ServerConfig config;
};

// The hosts `options` asks for, or as many as its clients need.
int hostsFor(const RoomServerOptions& options);

class RoomServer {
  public:
    RoomServer() = default;
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Opens the ports and starts serving. False, with the reason in `error`, when a port cannot
    // be opened.
    bool start(const RoomServerOptions& options, std::string* error);
    // Says goodbye to every client and joins the threads. Safe to call twice.
    void stop();

    bool running() const { return thread_.joinable(); }
    std::uint16_t port() const { return port_; }
    std::uint16_t webSocketPort() const { return webSocketPort_; }
    std::uint16_t statusPort() const { return status_.port(); }
    int hosts() const { return hosts_; }
    const ServerStats& stats() const { return stats_; }
    // CPU time the serving thread has used, in seconds (benchmarks; 0 when not running).
    double threadCpuSeconds() const;

  private:
    void run(class EnetTransport* enet, class WebSocketTransport* webSocket,
             const ServerConfig& config);

    std::atomic<bool> stopping_{false};
    std::uint16_t port_ = 0;
    std::uint16_t webSocketPort_ = 0;
    int hosts_ = 0;
    ServerStats stats_;
    StatusHttp status_;
    std::thread thread_;
};

}  // namespace village
