// The native transport of HttpFetcher: libcurl, one worker thread a request.
#include "platform/services/http_fetcher.h"

#include <curl/curl.h>

namespace village {
namespace {

// What the two libcurl callbacks share with perform. It lives on perform's stack and points into
// the request and the fetcher, so it is valid only while the transfer runs.
struct Transfer {
    std::string* body;
    std::size_t cap;
    bool overCap = false;
    const std::atomic<bool>* stop;
};

// The size is checked before appending, so the body never grows past the cap. With a cap of 8192
// and 8000 bytes held, a chunk of 192 fits and one of 193 ends the transfer.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body->size() + n > t->cap) {
        t->overCap = true;
        return 0;  // ends the transfer with a write error
    }
    t->body->append(data, n);
    return n;
}

// A nonzero answer makes libcurl abort, which is how a stopping fetcher cuts a transfer short.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

}  // namespace

HttpFetcher::HttpFetcher() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpFetcher::~HttpFetcher() {
    // The flag must be set before the joins, or each join could wait for its transfer's full
    // timeout. Workers never take mutex_, so holding it here cannot block them.
    stop_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::thread& t : workers_) t.join();
}

void HttpFetcher::start(std::shared_ptr<HttpRequest> r) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The worker owns a share of the request, so the caller may drop its handle early. finish
    // comes last because it publishes the result to the polling thread.
    workers_.emplace_back([this, r = std::move(r)] {
        perform(*r, stop_);
        finish(*r);
    });
}

void HttpFetcher::perform(HttpRequest& r, const std::atomic<bool>& stop) {
    HttpResult& out = r.result_;
    CURL* curl = curl_easy_init();
    if (!curl) {
        out.networkError = true;
        out.error = "no HTTP client";
        return;
    }
    Transfer t{&out.body, r.limits_.maxBytes, false, &stop};
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, r.url_.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, r.limits_.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, r.limits_.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, r.limits_.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.limits_.maxBytes));
    // Keeps libcurl from using signals for timeouts, which is unsuitable with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Without this libcurl would never call onProgress.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "village");
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
    curl_easy_cleanup(curl);
    settle(r, t.overCap || rc == CURLE_FILESIZE_EXCEEDED,
           rc == CURLE_OK ? std::string() : std::string(message[0] ? message : curl_easy_strerror(rc)));
}

}  // namespace village
