// What both transports share: which addresses may be asked for, how an ended transfer becomes a
// result, and the order answers are taken in. libcurl's transport is in http_fetcher_curl.cpp,
// the browser's in web/http_fetcher_web.cpp.
#include "platform/services/http_fetcher.h"

#include <algorithm>
#include <cctype>

namespace village {
namespace {

bool webScheme(const std::string& url) {
    auto starts = [&](const char* p) {
        return url.size() >= std::char_traits<char>::length(p) &&
               std::equal(
                   p, p + std::char_traits<char>::length(p), url.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return starts("http://") || starts("https://");
}

}  // namespace

std::shared_ptr<const HttpRequest> HttpFetcher::get(const std::string& url,
                                                    const HttpLimits& limits) {
    auto r = std::make_shared<HttpRequest>();
    r->url_ = url;
    r->limits_ = limits;
    if (!webScheme(url)) {
        r->result_.networkError = true;
        r->result_.error = "not an http or https address";
        finish(*r);
        return r;
    }
    start(r);
    return r;
}

void HttpFetcher::settle(HttpRequest& r, bool overCap, const std::string& failure) {
    HttpResult& out = r.result_;
    if (overCap) {
        out.networkError = true;
        out.error = "answer larger than " + std::to_string(r.limits_.maxBytes) + " bytes";
    } else if (!failure.empty()) {
        out.networkError = true;
        out.error = failure;
    } else if (out.status >= 400) {
        out.httpError = true;
        out.error = "HTTP status " + std::to_string(out.status);
    }
    if (out.networkError || out.httpError) out.body.clear();
}

void HttpFetcher::finish(HttpRequest& r) {
    r.finishedAs_ = ++finished_;
    r.done_.store(true, std::memory_order_release);
}

}  // namespace village
