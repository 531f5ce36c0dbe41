// The browser build's HttpFetcher. There is no libcurl in the page; until requests go through
// the browser's own fetch, every request ends at once as a network error that says why, which
// the callers already treat as "no answer" (no advert, no update note) and carry on.
#include "platform/base/debug_log.h"
#include "platform/services/http_fetcher.h"

namespace village {

HttpFetcher::HttpFetcher() = default;

HttpFetcher::~HttpFetcher() = default;

void HttpFetcher::finish(HttpRequest& r) {
    r.finishedAs_ = ++finished_;
    r.done_.store(true, std::memory_order_release);
}

std::shared_ptr<const HttpRequest> HttpFetcher::get(const std::string& url,
                                                    const HttpLimits& limits) {
    auto r = std::make_shared<HttpRequest>();
    r->url_ = url;
    r->limits_ = limits;
    r->result_.networkError = true;
    r->result_.error = "HTTP is not available in the browser";
    debugLog("http: " + r->result_.error + " (" + url + ")");
    finish(*r);
    return r;
}

void HttpFetcher::perform(HttpRequest&, const std::atomic<bool>&) {}

}  // namespace village
