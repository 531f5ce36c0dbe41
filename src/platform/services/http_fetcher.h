#pragma once
// HTTP GET that never makes the game wait a frame on the network: natively on worker threads
// (libcurl, one per request so a slow one holds up no other), in the browser through the page's
// own fetch. Each request carries its limits: http and https only (redirects too), a connect and
// a total timeout, a cap on the body and on redirects. The caller keeps the handle and looks at it
// from the main loop; a body over the cap, a timeout or a redirect loop ends as a network error.
// In the browser the total timeout covers the connection too, and the browser's own redirect
// limit applies; it also refuses what the page's origin may not read (CORS), as no answer.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace village {

struct HttpLimits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    std::size_t maxBytes = 8 * 1024;
    long maxRedirects = 3;
};

struct HttpResult {
    bool networkError = false;  // no answer: refused address, DNS, timeout, cap, redirects
    bool httpError = false;     // an answer with a status of 400 or more
    long status = 0;
    std::string error;  // what went wrong, for the debug log
    std::string body;
};

class HttpRequest {
  public:
    bool done() const { return done_.load(std::memory_order_acquire); }
    // Valid once done().
    const HttpResult& result() const { return result_; }
    // Increases with each request that ends, so answers can be taken in the order they came.
    std::uint64_t finishedAs() const { return finishedAs_; }

  private:
    friend class HttpFetcher;
    std::string url_;
    HttpLimits limits_;
    HttpResult result_;
    std::uint64_t finishedAs_ = 0;
    std::atomic<bool> done_{false};
};

class HttpFetcher {
  public:
    HttpFetcher();
    // Stops the worker; a transfer under way is cut short.
    ~HttpFetcher();
    HttpFetcher(const HttpFetcher&) = delete;
    HttpFetcher& operator=(const HttpFetcher&) = delete;

    // Queues a GET; an address that is not http/https finishes at once as a network error.
    std::shared_ptr<const HttpRequest> get(const std::string& url, const HttpLimits& limits);

  private:
    // Hands an http or https request to the transport, which ends it with settle and finish.
    void start(std::shared_ptr<HttpRequest> r);
    static void perform(HttpRequest& r, const std::atomic<bool>& stop);
    // The result of an ended transfer whose status and body are filled in: over the cap or a
    // transport failure (its text) is a network error, a status of 400 or more an HTTP error, and
    // the body stays only with a good answer.
    static void settle(HttpRequest& r, bool overCap, const std::string& failure);
    void finish(HttpRequest& r);

    std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> finished_{0};
};

}  // namespace village
