#include "server/status_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace village {
namespace {

constexpr std::size_t kMaxRequestBytes = 2048;
constexpr int kRequestDeadlineMs = 1000;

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
    if (::inet_pton(AF_INET, bindAddress.c_str(), &addr.sin_addr) != 1 ||
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        if (error)
            *error = "cannot listen for status on " + bindAddress + ":" + std::to_string(port);
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void StatusHttp::stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

void StatusHttp::run() {
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        serve(fd);
        ::close(fd);
    }
}

// One request per connection, read until the end of the headers, the bound or the deadline.
void StatusHttp::serve(int fd) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestDeadlineMs);
    std::string request;
    char buffer[512];
    bool tooLong = false;
    while (request.find("\r\n\r\n") == std::string::npos &&
           request.find("\n\n") == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || stopping_) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.size() > kMaxRequestBytes) {
            tooLong = true;
            break;
        }
    }
    std::string out = tooLong ? reply(400, "Bad Request", "text/plain", "request too long\n")
                              : respond(request, stats_ ? stats_() : "{}");
    std::size_t sent = 0;
    while (sent < out.size()) {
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
    std::size_t s2 = s1 == std::string::npos ? s1 : line.find(' ', s1 + 1);
    if (eol == std::string::npos || s1 == std::string::npos || s2 == std::string::npos ||
        line.find(' ', s2 + 1) != std::string::npos || line.compare(s2 + 1, 7, "HTTP/1.") != 0 ||
        line.size() != s2 + 9)
        return reply(400, "Bad Request", "text/plain", "bad request\n");
    std::string method = line.substr(0, s1);
    std::string path = line.substr(s1 + 1, s2 - s1 - 1);
    if (method != "GET" && method != "HEAD")
        return reply(400, "Bad Request", "text/plain", "only GET\n");
    std::string out;
    if (path == "/healthz") {
        out = reply(200, "OK", "text/plain", "ok\n");
    } else if (path == "/stats") {
        out = reply(200, "OK", "application/json", statsJson + "\n");
    } else {
        out = reply(404, "Not Found", "text/plain", "not found\n");
    }
    if (method == "HEAD") out.erase(out.find("\r\n\r\n") + 4);
    return out;
}

}  // namespace village
