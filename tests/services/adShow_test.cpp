/*
 * Drives the promotion panel in a real engine against a local HTTP server, recording opened links
 * and capturing the log. The fixture points the shared outside() services at its own members
 * before it builds an engine. A test sets the three routes, loads the menu, then runs frames until
 * the server has been asked and delayed replies have had time to arrive. Only then does it look at
 * the panel, the links and the log. The second test repeats this for a table of odd replies, with
 * a new engine per row but the same server, so hit counts carry over.
 */
#include "services/adShow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/sdl/picture_textures.h"
#include "platform/services/http_fetcher.h"
#include "platform/services/link_opener.h"
#include "platform/services/local_http_server.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/texture_store.h"
#include "services/outside_services.h"

namespace village {
namespace {

using testing::LocalHttpServer;
using testing::Reply;

// A 2 × 2 picture, and the header of one 5000 pixels a side.
const std::string kTinyPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00"
    "\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63\xf8\xaf"
    "\xa0\xf0\x1f\x84\x19\x60\x0c\x00\x50\xca\x08\xf9\x0b\xae\xab\x08\x00\x00\x00\x00\x49\x45\x4e"
    "\x44\xae\x42\x60\x82",
    74);
// The length is given because the bytes contain zeros, and a string built from the bare pointer
// would end at the first one.
const std::string kHugePngHeader(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x13\x88\x00\x00\x13"
    "\x88\x08\x06\x00\x00\x00\x5d\x98\x87\xcb\x00\x00\x00\x08\x49\x44\x41\x54\x78\x9c\x03\x00\x00"
    "\x00\x00\x01\x48\x06\x89\xd2\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    65);

// Scene 1 is the menu with the promotion panel, scene 2 a play scene without one.
class AdShowTest : public ::testing::Test {
  protected:
    AdShowTest() {
        outside().http = &http;
        outside().links = &links;
        // The side limit is bound here, so an icon within the byte limit can still be refused for
        // its dimensions, as the "picture too large" row expects.
        outside().decodeImage = [](const std::string& b, Picture* out, std::string* why) {
            return decodePicture(b, adShow::kMaxIconSide, out, why);
        };
        outside().deployment.promotionIcon = server.url("/icon");
        outside().deployment.promotionLink = server.url("/link");
        outside().deployment.promotionDescription = server.url("/description");
        fresh();
        DebugLog::setCapture(&log);
    }
    // A new run of the game: a new engine whose menu builds the panel.
    void fresh() {
        // The old engine has to go first: assigning the new one directly would construct it while
        // the old one still lived.
        engine.reset();
        engine = std::make_unique<Engine>();
        // The server keeps counting across engines, so this run's requests are those above this
        // mark. After three earlier hits, settleAll() waits for a total of six.
        hitsBefore_ = server.hits("/icon") + server.hits("/link") + server.hits("/description");
        engine->loader().add(1, "menu", [](Scene& s) {
            GameObject& root = s.createObject("promotion");
            GameObject& panel = s.createObject("panel", &root);
            adShow& promo = root.addComponent<adShow>();
            promo.panel = panel;
            promo.txt = s.createObject("text", &panel).addComponent<Text>();
            promo.rawImage = s.createObject("icon", &panel).addComponent<RawImage>();
        });
        engine->loader().add(2, "level", [](Scene&) {});
    }
    // Undoes the global wiring while the members still exist. The log capture and outside() hold
    // pointers to them, which would dangle in the next test. The engine ends before its services
    // are taken away.
    ~AdShowTest() override {
        DebugLog::setCapture(nullptr);
        engine.reset();
        outside() = OutsideServices();
    }
    // Dereferences a static pointer, so the menu must have been loaded first.
    adShow& promo() { return *adShow::instance; }
    bool panelShown() { return promo().panel->activeSelf(); }
    // Runs frames until the downloads have all come back (or ten seconds went by).
    void settle(std::function<bool()> done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // On a timeout this simply ends the wait; the test's own expectations then have to notice
        // what is missing.
        while (!done() && std::chrono::steady_clock::now() < until) {
            engine->runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        engine->runFrames(2);
    }
    // A hit shows that an address was asked, not that its answer was handled, so the count alone
    // is not enough. The 0.6 s since load() leaves room for the delayed replies, the slowest of
    // which is set to 400.
    void settleAll() {
        settle([&] {
            return server.hits("/icon") + server.hits("/link") + server.hits("/description") >=
                       hitsBefore_ + 3 &&
                   waited(0.6f);
        });
    }
    bool waited(float seconds) {
        return std::chrono::steady_clock::now() - started_ > std::chrono::duration<float>(seconds);
    }
    void load(int index) {
        engine->loader().load(index);
        engine->runFrames(3);
        started_ = std::chrono::steady_clock::now();
    }
    bool logged(const std::string& part) {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    LocalHttpServer server;
    HttpFetcher http;
    RecordingLinks links;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> log;
    std::chrono::steady_clock::time_point started_;
    int hitsBefore_ = 0;
};

TEST_F(AdShowTest, ShowsWhatTheAddressesServeOnlyInTheMenuUntilClosed) {
    server.route("/icon", {200, kTinyPng, "", 300});  // the description comes first
    server.route("/link", {200, "https://example.org/other-game", "", 0});
    server.route("/description", {200, "Build a castle!\n", "", 0});
    load(1);
    settleAll();
    ASSERT_TRUE(promo().iconload);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(promo().txt->text, "Build a castle!\n");  // a trailing line break still shows
    EXPECT_NE(TextureStore::shared().find(promo().rawImage->texture), nullptr);
    // This opens the address that /link served as its body, not the /link address itself.
    promo().download();
    EXPECT_EQ(links.opened, (std::vector<std::string>{"https://example.org/other-game"}));

    load(2);
    EXPECT_FALSE(panelShown());
    load(1);  // the menu's own copy removes itself; the first one comes back
    EXPECT_EQ(engine->scene().findAll<adShow>(true).size(), 1u);
    EXPECT_TRUE(panelShown());
    promo().closebtn();
    engine->runFrames(1);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(server.hits("/icon"), 1);  // once a run
}

TEST_F(AdShowTest, HostileOrOddAnswersChangeNothingButALogLine) {
    const struct {
        const char* what;
        Reply icon, link, description;
        bool shows;
        const char* text;
        const char* logs;
    } cases[] = {
        {"I spy switches it off",
         {200, kTinyPng, "", 300},
         {200, "https://example.org", "", 0},
         {200, "I spy", "", 0},
         false,
         "I spy",
         nullptr},
        {"icon before the description",
         {200, kTinyPng, "", 0},
         {200, "https://example.org", "", 0},
         {200, "Late news", "", 400},
         true,
         "I spy",
         nullptr},
        {"not an image",
         {200, "GIF? no, garbage bytes", "", 0},
         {200, "https://example.org", "", 0},
         {200, "Hello", "", 0},
         false,
         "",
         "icon refused"},
        {"picture too large",
         {200, kHugePngHeader, "", 0},
         {200, "https://example.org", "", 0},
         {200, "Hello", "", 0},
         false,
         "",
         "icon refused"},
        {"oversized icon",
         {200, std::string(adShow::kMaxIconBytes + 10, 'x'), "", 0},
         {200, "https://example.org", "", 0},
         {200, "Hello", "", 0},
         false,
         "",
         "larger than"},
        {"script link",
         {200, kTinyPng, "", 300},
         {200, "javascript:alert(1)", "", 0},
         {200, "Hello", "", 0},
         true,
         "Hello",
         "link refused"},
        {"file link",
         {200, kTinyPng, "", 300},
         {200, "file:///etc/passwd", "", 0},
         {200, "Hello", "", 0},
         true,
         "Hello",
         "link refused"},
        {"garbage link",
         {200, kTinyPng, "", 300},
         {200, "https://a.example/\r\n\x01", "", 0},
         {200, "Hello", "", 0},
         true,
         "Hello",
         "link refused"},
        {"failed description",
         {200, kTinyPng, "", 0},
         {404, "", "", 0},
         {500, "", "", 0},
         true,
         "I spy",
         "promotion description"},
        {"redirect loop",
         {200, kTinyPng, "", 0},
         {302, "", "/link", 0},
         {200, "Hi", "", 0},
         true,
         nullptr,
         "promotion link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        links.opened.clear();
        // The rows hold a bare path as redirect target because the full address comes from the
        // running server; the copy is needed since the rows are const.
        Reply link = c.link;
        if (!link.location.empty()) link.location = server.url(link.location);
        server.route("/icon", c.icon);
        server.route("/link", link);
        server.route("/description", c.description);
        fresh();
        load(1);
        settleAll();
        engine->runFrames(2);
        EXPECT_EQ(panelShown(), c.shows);
        if (c.text && *c.text) {
            EXPECT_EQ(promo().txt->text, c.text);
        }
        if (c.logs) {
            EXPECT_TRUE(logged(c.logs)) << c.logs;
        }
        promo().download();
        // The row's name selects this check: "script link", "file link" and "garbage link" contain
        // the word, so a new row for a refused link needs it too.
        if (std::string(c.what).find("link") != std::string::npos) {
            EXPECT_TRUE(links.opened.empty());
        }
    }
}

}  // namespace
}  // namespace village
