/*
 * An acceptor thread takes connections and gives each one a thread of its own, which reads the
 * request headers, looks up the path, counts the hit and writes the reply. Routes and hit counts
 * are shared between those threads and the test, so a mutex guards them. Destruction raises a stop
 * flag that the loops check at short intervals, then joins the threads before the listening socket
 * is closed.
 */
#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for download tests: each path answers with a fixed status,
// body and optional redirect, after an optional delay. One thread, one connection at a time is
// enough for the fetcher's few requests; a slow answer holds only its own connection's thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace village::testing {

struct Reply {
    int status = 200;
    std::string body;
    std::string location;  // sent as Location when set
    int delayMs = 0;       // before the answer is written
};

class LocalHttpServer {
  public:
    LocalHttpServer();
    ~LocalHttpServer();

    // May be called while the server runs. Setting a path again replaces its reply for later
    // requests; one already being answered keeps its own copy.
    void route(const std::string& path, Reply reply);
    std::string url(const std::string& path) const;
    // Counts requests for paths without a route too, and gives 0 for a path that was never asked
    // for.
    int hits(const std::string& path) const;

  private:
    void acceptLoop();
    void serve(int fd);

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> hits_;
    std::thread acceptor_;
    // Not guarded by the mutex: only the acceptor thread adds to it, and the destructor reads it
    // after that thread has been joined.
    std::vector<std::thread> connections_;
};

inline LocalHttpServer::LocalHttpServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, so tests running side by side do not collide. The
    // chosen number is read back below for url().
    addr.sin_port = 0;
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listen_, 16) != 0)
        throw std::runtime_error("test server cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop uses the listening socket as soon as it runs.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

inline LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    // The acceptor is joined first; until then it could still add a thread to the vector walked
    // below.
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listen_);
}

inline void LocalHttpServer::route(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(reply);
}

inline std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

inline int LocalHttpServer::hits(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

inline void LocalHttpServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        // A plain accept could block forever; waiting at most 20 ms at a time lets the loop notice
        // the stop flag.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        connections_.emplace_back([this, fd] { serve(fd); });
    }
}

inline void LocalHttpServer::serve(int fd) {
    std::string request;
    char buf[1024];
    // A blank line ends the headers, and any request body is ignored. The size limit ends the loop
    // for a client that never sends that line.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (stop_ || ::poll(&p, 1, 50) < 0) break;
        if (!(p.revents & POLLIN)) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
    }
    // For "GET /ok HTTP/1.1" the first space is at 3, so start is 4; the next is at 7, giving 3
    // characters, "/ok". With no space at all, npos + 1 wraps to 0 and the whole request is taken
    // as the path.
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Reply reply{404, "not here", "", 0};
    {
        // The reply is copied under the lock, so the delay below does not keep other connections
        // or the test waiting for the mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        ++hits_[path];
        if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
    }
    // Waits in small steps so a test that ends early is not held up.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
    while (!stop_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string head = "HTTP/1.0 " + std::to_string(reply.status) +
                       " X\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    const std::string out = head + reply.body;
    std::size_t sent = 0;
    while (sent < out.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has already hung up, as after a timeout, into an error return instead of a SIGPIPE that
        // would end the test process.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

}  // namespace village::testing
