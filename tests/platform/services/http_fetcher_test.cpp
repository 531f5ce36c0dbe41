/*
 * Runs the HTTP fetcher against a local server and checks what a request reports for good answers,
 * HTTP errors, broken limits and refused addresses. A get returns a shared request at once, and
 * the tests poll it until it is done before they read its result. Network errors and HTTP errors
 * are separate flags, and a failed request is expected to have an empty body and an error text.
 */
#include "platform/services/http_fetcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/services/local_http_server.h"

namespace village {
namespace {

using testing::LocalHttpServer;
using testing::Reply;

// Polls every 5 ms for at most 10 seconds, so a request that never ends fails the test instead of
// hanging it. The returned reference belongs to the request, so the caller must keep its shared
// pointer for as long as the result is used.
const HttpResult& await(const std::shared_ptr<const HttpRequest>& r) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!r->done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(r->done());
    return r->result();
}

TEST(HttpFetcher, AnswersWithinTheLimitsAndRefusesWhatBreaksThem) {
    LocalHttpServer server;
    server.route("/ok", {200, "Play the duel!", "", 0});
    server.route("/gone", {404, "missing", "", 0});
    // The limits below are picked to be broken by these routes: 5000 bytes against a cap of 4096,
    // and a delay of 3000 ms against a total of 400 ms.
    server.route("/big", {200, std::string(5000, 'x'), "", 0});
    server.route("/slow", {200, "late", "", 3000});
    server.route("/loop", {302, "", server.url("/loop"), 0});
    server.route("/hop", {302, "", server.url("/ok"), 0});
    server.route("/tofile", {302, "", "file:///etc/passwd", 0});

    HttpLimits limits;
    limits.maxBytes = 4096;
    limits.totalTimeoutMs = 400;
    limits.maxRedirects = 3;
    // The 404 counts as an HTTP error with an empty body, although the server does send "missing".
    // The other failures are network errors, including a redirect that leaves HTTP for a file
    // address.
    const struct {
        const char* what;
        std::string url;
        bool networkError, httpError;
        const char* body;
    } cases[] = {
        {"plain answer", server.url("/ok"), false, false, "Play the duel!"},
        {"one redirect is followed", server.url("/hop"), false, false, "Play the duel!"},
        {"HTTP error", server.url("/gone"), false, true, ""},
        {"over the size cap", server.url("/big"), true, false, ""},
        {"slower than the total timeout", server.url("/slow"), true, false, ""},
        {"redirect loop", server.url("/loop"), true, false, ""},
        {"redirect to a file", server.url("/tofile"), true, false, ""},
        {"file address", "file:///etc/passwd", true, false, ""},
        {"script address", "javascript:alert(1)", true, false, ""},
        {"nothing listening", "http://127.0.0.1:1/x", true, false, ""},
    };
    HttpFetcher http;
    std::vector<std::shared_ptr<const HttpRequest>> requests;
    // The requests are all started before the first is awaited, so they overlap and the slow ones
    // do not add up.
    for (const auto& c : cases) requests.push_back(http.get(c.url, limits));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const HttpResult& r = await(requests[i]);
        EXPECT_EQ(r.networkError, c.networkError) << c.what << ": " << r.error;
        EXPECT_EQ(r.httpError, c.httpError) << c.what << ": " << r.error;
        EXPECT_EQ(r.body, c.body) << c.what;
        if (c.networkError || c.httpError) {
            EXPECT_FALSE(r.error.empty()) << c.what;
        }
    }
    EXPECT_LE(server.hits("/loop"), 4);  // the first ask and three redirects at most
}

TEST(HttpFetcher, ASlowAnswerHoldsUpNoOtherAndClosingCutsItShort) {
    LocalHttpServer server;
    server.route("/slow", {200, "late", "", 5000});
    server.route("/fast", {200, "now", "", 0});
    // The clock starts outside the inner block because the fetcher's destructor is part of what is
    // timed. Waiting for the slow answer would take 5 seconds and break the 4 second bound at the
    // end.
    const auto started = std::chrono::steady_clock::now();
    {
        HttpFetcher http;
        auto slow = http.get(server.url("/slow"), {});
        auto fast = http.get(server.url("/fast"), {});
        EXPECT_EQ(await(fast).body, "now");
        // The slow request was asked for first and is still pending, which shows that requests do
        // not queue behind one another.
        EXPECT_FALSE(slow->done());
        EXPECT_LT(fast->finishedAs(), std::numeric_limits<std::uint64_t>::max());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

}  // namespace
}  // namespace village
