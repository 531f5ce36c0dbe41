// The browser build's transport of HttpFetcher: the page's own fetch(), which never blocks the
// frame loop. The limits hold as libcurl's do: the body is read piece by piece and the transfer
// cut off as soon as it passes the cap (or at once when the declared length does), and the total
// timeout aborts it. No cookies or stored logins go with a request.
//
// The browser's answer comes back to village_fetch_arrived with the request's number; a request
// whose fetcher has gone meanwhile was already ended as cut short, and its late answer is dropped.
#include <emscripten.h>

#include <functional>
#include <map>

#include "platform/services/http_fetcher.h"

namespace village {
namespace {

struct Pending {
    const HttpFetcher* owner;
    std::function<void(long status, bool overCap, std::string body, std::string failure)> arrive;
};

std::map<int, Pending>& pending() {
    static std::map<int, Pending> requests;
    return requests;
}

int g_lastId = 0;

}  // namespace
}  // namespace village

extern "C" EMSCRIPTEN_KEEPALIVE void village_fetch_arrived(int id, int status, int overCap,
                                                          const char* body, int size,
                                                          const char* failure) {
    auto& requests = village::pending();
    auto it = requests.find(id);
    if (it == requests.end()) return;
    auto arrive = std::move(it->second.arrive);
    requests.erase(it);
    arrive(status, overCap != 0, std::string(body, static_cast<std::size_t>(size)), failure);
}

// Starts request `id`; its end, whatever it is, reaches village_fetch_arrived exactly once unless
// village_fetch_abort comes first.
EM_JS(void, village_fetch_start, (int id, const char* address, double maxBytes, double timeoutMs), {
    const url = UTF8ToString(address);
    const control = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; control.abort(); }, timeoutMs);
    Module.villageFetches = Module.villageFetches || {};
    Module.villageFetches[id] = control;
    const arrived = (status, overCap, bytes, failure) => {
        clearTimeout(timer);
        if (!Module.villageFetches[id]) return;  // aborted by the game: nobody waits for it
        delete Module.villageFetches[id];
        if (overCap) control.abort();
        const size = bytes ? bytes.length : 0;
        const body = _malloc(size + 1);
        if (size) HEAPU8.set(bytes, body);
        const text = timedOut ? "timed out after " + timeoutMs + " ms" : failure;
        const length = lengthBytesUTF8(text) + 1;
        const message = _malloc(length);
        stringToUTF8(text, message, length);
        _village_fetch_arrived(id, status, overCap ? 1 : 0, body, size, message);
        _free(body);
        _free(message);
    };
    (async () => {
        let answer;
        try {
            answer = await fetch(url, { signal: control.signal, redirect: "follow",
                                        credentials: "omit", cache: "no-store" });
        } catch (e) {
            arrived(0, false, null, "no answer (" + (e && e.message ? e.message : e) + ")");
            return;
        }
        const declared = Number(answer.headers.get("Content-Length"));
        if (declared > maxBytes) {
            arrived(answer.status, true, null, "");
            return;
        }
        const pieces = [];
        let total = 0;
        try {
            if (answer.body) {
                const reader = answer.body.getReader();
                for (;;) {
                    const { done, value } = await reader.read();
                    if (done) break;
                    total += value.length;
                    if (total > maxBytes) {
                        arrived(answer.status, true, null, "");
                        return;
                    }
                    pieces.push(value);
                }
            }
        } catch (e) {
            arrived(answer.status, false, null, "answer cut short (" + (e && e.message ? e.message : e) + ")");
            return;
        }
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const p of pieces) {
            bytes.set(p, at);
            at += p.length;
        }
        arrived(answer.status, false, bytes, "");
    })();
});

// Cuts request `id` short; its answer is not reported.
EM_JS(void, village_fetch_abort, (int id), {
    const control = Module.villageFetches && Module.villageFetches[id];
    if (!control) return;
    delete Module.villageFetches[id];
    control.abort();
});

namespace village {

HttpFetcher::HttpFetcher() = default;

HttpFetcher::~HttpFetcher() {
    // As the native fetcher's: whatever is still under way ends now, cut short.
    auto& requests = pending();
    for (auto it = requests.begin(); it != requests.end();) {
        if (it->second.owner != this) {
            ++it;
            continue;
        }
        village_fetch_abort(it->first);
        auto arrive = std::move(it->second.arrive);
        it = requests.erase(it);
        arrive(0, false, {}, "cut short: the game stopped fetching");
    }
}

void HttpFetcher::start(std::shared_ptr<HttpRequest> r) {
    const int id = ++g_lastId;
    const std::string url = r->url_;
    const HttpLimits limits = r->limits_;
    pending()[id] = {this, [this, r = std::move(r)](long status, bool overCap, std::string body,
                                                    std::string failure) {
                         r->result_.status = status;
                         r->result_.body = std::move(body);
                         settle(*r, overCap, failure);
                         finish(*r);
                     }};
    village_fetch_start(id, url.c_str(), static_cast<double>(limits.maxBytes),
                        static_cast<double>(limits.totalTimeoutMs));
}

}  // namespace village
