/*
 * Answers small HTTP probes for health and statistics from one background thread. start() binds
 * the socket and launches run(), which accepts connections, gathers each request and passes it
 * through respond() and answer() before closing it. The client list belongs to that thread alone;
 * stopping_ is how stop() tells it to finish. The stats callback runs on that thread too, so it
 * must be able to run alongside the rest of the program.
 */
#include "server/status_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace village {
namespace {

// Checked after each read of up to 512 bytes, so a request can briefly hold 2560.
constexpr std::size_t kMaxRequestBytes = 2048;
// A probe on loopback sends its request at once; a connection that has not within this long
// is closed, so idle ones cannot hold the port.
constexpr int kRequestDeadlineMs = 200;
// Connections served at once; past it the oldest is closed to make room.
constexpr std::size_t kMaxConnections = 64;

std::string reply(int code, const char* reason, const std::string& type, const std::string& body) {
    return "HTTP/1.0 " + std::to_string(code) + " " + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

}  // namespace

StatusHttp::~StatusHttp() {
    stop();
}

bool StatusHttp::start(const std::string& bindAddress, std::uint16_t port, StatsText stats,
                       std::string* error) {
    // Stored before the thread starts, since run() reads it without a lock.
    stats_ = std::move(stats);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        if (error) *error = "cannot open the status socket";
        return false;
    }
    int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // inet_pton takes only a dotted IPv4 address, so a host name fails here with the same error as
    // a port in use.
    if (::inet_pton(AF_INET, bindAddress.c_str(), &addr.sin_addr) != 1 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 128) != 0) {
        if (error)
            *error = "cannot listen for status on " + bindAddress + ":" + std::to_string(port);
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    ::fcntl(listenFd_, F_SETFL, ::fcntl(listenFd_, F_GETFL) | O_NONBLOCK);
    // With port 0 the system picks a free port; reading the address back puts the real one in
    // port_.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Cleared before the thread exists, or a start after stop() would leave run() at once.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void StatusHttp::stop() {
    // The join comes before the close because run() still polls listenFd_. A second call finds
    // nothing to join or close.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

// Serves every open connection together from one poll loop, each read until the end of the
// headers, the bound or its deadline, then answered and closed.
void StatusHttp::run() {
    using Clock = std::chrono::steady_clock;
    struct Client {
        int fd;
        Clock::time_point deadline;
        std::string request;
    };
    std::vector<Client> clients;
    std::vector<pollfd> fds;
    while (!stopping_) {
        // Slot 0 is the listener and client i sits at i + 1, so clients must keep its order until
        // the results are read.
        fds.assign(1, pollfd{listenFd_, POLLIN, 0});
        for (const Client& c : clients) fds.push_back(pollfd{c.fd, POLLIN, 0});
        // Caps the sleep so that stopping_ is noticed within about 100 ms.
        int wait = 100;
        const auto now = Clock::now();
        for (const Client& c : clients) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count();
            // A client with 37 ms left shortens the wait to 37; an overdue one makes it 0.
            wait = std::clamp(static_cast<int>(left), 0, wait);
        }
        if (::poll(fds.data(), fds.size(), wait) < 0) continue;
        std::vector<bool> done(clients.size(), false);
        for (std::size_t i = 0; i < clients.size(); ++i) {
            Client& c = clients[i];
            const short events = fds[i + 1].revents;
            if (events & POLLIN) {
                char buffer[512];
                ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    done[i] = true;
                    continue;
                }
                c.request.append(buffer, static_cast<std::size_t>(n));
                if (c.request.size() > kMaxRequestBytes) {
                    answer(c.fd, reply(400, "Bad Request", "text/plain", "request too long\n"));
                    done[i] = true;
                } else if (c.request.find("\r\n\r\n") != std::string::npos ||
                           c.request.find("\n\n") != std::string::npos) {
                    answer(c.fd, respond(c.request, stats_ ? stats_() : "{}"));
                    done[i] = true;
                }
            } else if (events & (POLLERR | POLLHUP)) {
                // Reached only when nothing is readable, so a request sent just before a hangup is
                // still read.
                done[i] = true;
            }
            if (Clock::now() >= c.deadline) done[i] = true;  // a trickle gets no longer
        }
        // Runs backwards so an erase doesn't shift the entries still to be checked against done.
        for (std::size_t i = clients.size(); i-- > 0;) {
            if (!done[i]) continue;
            ::close(clients[i].fd);
            clients.erase(clients.begin() + static_cast<long>(i));
        }
        // Accepting comes last because new clients have no slot in this round's fds.
        if (fds[0].revents & POLLIN) {
            for (;;) {
                int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                // The listener is non-blocking, so an empty queue ends the loop instead of
                // stalling the other clients.
                if (fd < 0) break;
                if (clients.size() >= kMaxConnections) {
                    ::close(clients.front().fd);
                    clients.erase(clients.begin());
                }
                clients.push_back(
                    Client{fd, Clock::now() + std::chrono::milliseconds(kRequestDeadlineMs), {}});
            }
        }
    }
    for (const Client& c : clients) ::close(c.fd);
}

// The reply is a few hundred bytes: it fits the socket's buffer, so a send never waits.
void StatusHttp::answer(int fd, const std::string& out) {
    std::size_t sent = 0;
    while (sent < out.size()) {
        // MSG_NOSIGNAL turns a vanished peer into an error return rather than a SIGPIPE that could
        // end the process.
        ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
}

std::string StatusHttp::respond(const std::string& request, const std::string& statsJson) {
    std::size_t eol = request.find_first_of("\r\n");
    std::string line = request.substr(0, eol);
    // "GET /path HTTP/1.x", nothing more and nothing less.
    std::size_t s1 = line.find(' ');
    // A missing first space is passed on as npos, since npos + 1 would wrap to 0 and search from
    // the start.
    std::size_t s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
    // For "GET /stats HTTP/1.1", s1 is 3 and s2 is 10, and the length 19 equals s2 + 9: a space
    // and eight characters of version.
    if (eol == std::string::npos || s1 == std::string::npos || s2 == std::string::npos ||
        line.find(' ', s2 + 1) != std::string::npos || line.compare(s2 + 1, 7, "HTTP/1.") != 0 ||
        line.size() != s2 + 9)
        return reply(400, "Bad Request", "text/plain", "bad request\n");
    std::string method = line.substr(0, s1);
    std::string path = line.substr(s1 + 1, s2 - s1 - 1);
    if (method != "GET" && method != "HEAD")
        return reply(400, "Bad Request", "text/plain", "only GET\n");
    std::string out;
    // Paths match exactly, so "/stats?x=1" gets a 404.
    if (path == "/healthz") {
        out = reply(200, "OK", "text/plain", "ok\n");
    } else if (path == "/stats") {
        out = reply(200, "OK", "application/json", statsJson + "\n");
    } else {
        out = reply(404, "Not Found", "text/plain", "not found\n");
    }
    // Keeps the headers and their blank line; Content-Length still gives the size a GET would
    // return.
    if (method == "HEAD") out.erase(out.find("\r\n\r\n") + 4);
    return out;
}

}  // namespace village
