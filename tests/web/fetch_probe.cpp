// The browser build's HttpFetcher, driven from JavaScript by fetch_test.mjs under node: it starts
// requests, reads their results and drops the fetcher while requests are under way.
#include <emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/http_fetcher.h"

namespace {

std::unique_ptr<village::HttpFetcher> g_fetcher = std::make_unique<village::HttpFetcher>();
std::vector<std::shared_ptr<const village::HttpRequest>> g_requests;

}  // namespace

extern "C" {

// Starts a GET; the number to ask for its result with.
EMSCRIPTEN_KEEPALIVE int probe_get(const char* url, double maxBytes, double timeoutMs) {
    village::HttpLimits limits;
    limits.maxBytes = static_cast<std::size_t>(maxBytes);
    limits.totalTimeoutMs = static_cast<long>(timeoutMs);
    g_requests.push_back(g_fetcher->get(url, limits));
    return static_cast<int>(g_requests.size()) - 1;
}

// The request's state as JSON: {"done":false} until it ends.
EMSCRIPTEN_KEEPALIVE const char* probe_result(int i) {
    static std::string text;
    const village::HttpRequest& r = *g_requests.at(static_cast<std::size_t>(i));
    nlohmann::json j{{"done", r.done()}};
    if (r.done()) {
        const village::HttpResult& out = r.result();
        j.update({{"networkError", out.networkError},
                  {"httpError", out.httpError},
                  {"status", out.status},
                  {"error", out.error},
                  {"body", out.body},
                  {"finishedAs", r.finishedAs()}});
    }
    text = j.dump();
    return text.c_str();
}

// Ends the fetcher (cutting short what it still has under way) and starts a new one.
EMSCRIPTEN_KEEPALIVE void probe_new_fetcher() {
    g_fetcher = std::make_unique<village::HttpFetcher>();
}
}
