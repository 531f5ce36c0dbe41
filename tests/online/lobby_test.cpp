// The lobby of two (or three) headless phones on the loopback network, through the real room
// service: logging in, making, listing and joining rooms, the host's START, and what the player
// reads when the server is missing, full or speaks another version.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "app/sim/headless_game.h"
#include "online/lobbyFlow.h"
#include "online/matchNet.h"
#include "online/multiMenuSet.h"
#include "platform/net/loopback_transport.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "server/room_service.h"
#include "scenes/lobby_scene.h"

namespace village {
namespace {

// One player's phone: a headless game, the client that talks to the server and the session that
// joins the two. The helpers look objects up anew on each call, so they keep working after a scene
// load has replaced what was there. Members are destroyed in reverse order, so the session goes
// before the client and the game it was built from.
struct Phone {
    HeadlessGame game;
    std::unique_ptr<NetClient> client;
    std::unique_ptr<matchNet> session;

    Engine& engine() { return game.engine(); }
    Scene& scene() { return engine().scene(); }
    // Dereferences without a check, so call it only while the loaded scene has a lobbyFlow, not
    // once the match scene "mul" is up.
    lobbyFlow& flow() { return *scene().findFirst<lobbyFlow>(); }
    // False for a missing object as well as for one that is inactive itself or sits under an
    // inactive parent; a false result does not tell these apart.
    bool shown(const char* name) {
        GameObject* o = scene().findObject(name, true);
        return o && o->activeInHierarchy();
    }
    // False when no button carries this op and arg, or when the button refuses the press.
    // Asserting on the result therefore checks both that the button is there and that it worked.
    bool press(const std::string& op, const std::string& arg = {}) {
        Button* b = findButton(scene(), op, arg);
        return b && b->press();
    }
    // The object and its TextField must exist: neither lookup is checked.
    TextField& field(const char* name) {
        return *scene().findObject(name, true)->getComponent<TextField>();
    }
    // A missing object or Text reads as an empty string, so a comparison fails with a readable
    // message instead of a crash.
    std::string text(const char* name) {
        GameObject* o = scene().findObject(name, true);
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "";
    }
};

// One room service, its loopback network and any number of phones, all on one hand-driven clock.
// Nothing moves unless frames() is called, so a test decides exactly how long each step may take.
// The member order matters: phones are destroyed first, then the service, and only then the stats,
// transport and network they were built on.
class Lobby : public ::testing::Test {
  protected:
    void SetUp() override { startServer({}); }
    // Also restarts a running server. The service holds on to the transport it was given, so it
    // goes first; the old listener is gone before the name "server" is listened on again.
    void startServer(ServerConfig config) {
        service.reset();
        serverTransport.reset();
        serverTransport = net.listen("server");
        service = std::make_unique<RoomService>(*serverTransport, config, stats,
                                                [this] { return clockMs; });
    }
    // Returns a phone that already stands in the lobby. The reference stays valid when more phones
    // are added, because the vector moves only the pointers. The boot is checked with EXPECT,
    // since a fatal assertion cannot be used in a function that returns a value.
    Phone& phone(const std::string& server = "server") {
        auto p = std::make_unique<Phone>();
        std::string error;
        EXPECT_TRUE(p->game.boot("", 7 + phones.size(), "", false, &error)) << error;
        p->client = std::make_unique<NetClient>(net.client(), [this] { return clockMs; });
        p->session = std::make_unique<matchNet>(p->engine(), *p->client,
                                                [this] { return clockMs; });
        // Port 0 goes with the loopback name and shows up in the messages, as in "nowhere:0".
        p->session->setServer(server, 0);
        p->engine().loader().load(kLobbySceneIndex);
        // This first frame runs before the phone joins the list: the clock stands still, and
        // neither the other phones nor the server take part.
        p->engine().frame(HeadlessGame::kFrame);
        phones.push_back(std::move(p));
        frames(3);
        return *phones.back();
    }
    // Moves the shared clock 20 ms per round, however many phones there are, so 50 rounds make a
    // second. The server is pumped after each phone, so what the first phone sends can be answered
    // before the second one has its frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clockMs += 20;
            for (auto& p : phones) {
                p->engine().frame(HeadlessGame::kFrame);
                pump();
            }
        }
    }
    // Drains the waiting events before the single tick, so the tick works on a server that has
    // seen them all. Does nothing while no service exists.
    void pump() {
        if (!service) return;
        TransportEvent e;
        while (serverTransport->poll(e, 0)) service->handle(e);
        service->tick();
    }
    // Expects the login panel to be up. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void loggedIn(Phone& p, const std::string& name) {
        p.field("nameField").text = name;
        ASSERT_TRUE(p.press("login"));
        frames(5);
        ASSERT_EQ(p.client->state(), ClientState::ConnectedToMaster) << p.text("message");
        ASSERT_TRUE(p.shown("choice panel"));
    }

    LoopbackNetwork net;
    std::unique_ptr<Transport> serverTransport;
    ServerStats stats;
    std::int64_t clockMs = 1'000'000;
    std::unique_ptr<RoomService> service;
    std::vector<std::unique_ptr<Phone>> phones;
};

TEST_F(Lobby, ANewPlayerGetsARandomNameAndTheNextVisitTheOneLoggedInWith) {
    Phone& p = phone();
    // The whole text must match: "Player 1000" to "Player 9999", never a leading zero.
    EXPECT_TRUE(std::regex_match(p.field("nameField").text, std::regex("Player [1-9][0-9]{3}")))
        << p.field("nameField").text;
    EXPECT_TRUE(p.shown("login panel"));
    EXPECT_EQ(p.text("status"), "    Connection Status: Disconnected");

    // An empty name does nothing.
    p.field("nameField").text.clear();
    // The result of the press is ignored on purpose: what counts is that the client has not begun
    // to connect.
    p.press("login");
    frames(3);
    EXPECT_EQ(p.client->state(), ClientState::Disconnected);

    loggedIn(p, "Ada");
    EXPECT_EQ(p.text("status"), "    Connection Status: ConnectedToMaster");
    EXPECT_EQ(p.engine().settings().getString("playername", ""), "Ada");
    // Disconnecting first makes the reload an ordinary visit; opening the lobby while in a room
    // takes another path, tested further down.
    p.client->disconnect();
    frames(3);
    p.engine().loader().load(kLobbySceneIndex);
    frames(3);
    // Another random name here would mean the stored "playername" was not read.
    EXPECT_EQ(p.field("nameField").text, "Ada");
    EXPECT_TRUE(p.shown("login panel"));
}

// Follows one room from its making to the match. Each press is followed by enough frames for the
// request to reach the server and the answer to reach both phones.
TEST_F(Lobby, TwoPlayersMeetInAListedRoomAndTheHostStartsTheMatchForBoth) {
    Phone& host = phone();
    Phone& guest = phone();
    loggedIn(host, "Ada");
    loggedIn(guest, "Bo");

    host.field("roomNameField").text = "Den";
    host.field("maxPlayersField").text = "8";
    ASSERT_TRUE(host.press("createRoom"));
    frames(5);
    ASSERT_TRUE(host.client->inRoom());
    EXPECT_EQ(host.client->roomMaxPlayers(), 2);  // the field is read, a match is for two
    EXPECT_TRUE(host.shown("room panel"));
    EXPECT_FALSE(host.shown("start"));  // alone in the room

    ASSERT_TRUE(guest.press("showRoomList"));
    frames(5);
    ASSERT_TRUE(guest.shown("room row 0"));
    // Room name, three spaces, then players inside over places. The row's index is also the
    // argument of its "joinListed" button.
    EXPECT_EQ(guest.scene().findObject("room row 0")->getComponentInChildren<Text>()->text,
              "Den   1/2");
    ASSERT_TRUE(guest.press("joinListed", "0"));
    frames(5);
    ASSERT_TRUE(guest.client->inRoom());

    // START shows for the host as soon as the second player is in, ready or not; never for
    // the guest.
    EXPECT_TRUE(host.shown("start"));
    EXPECT_FALSE(guest.shown("start"));
    EXPECT_TRUE(host.shown("player row 1"));
    EXPECT_FALSE(guest.flow().ready());
    ASSERT_TRUE(guest.press("toggleReady"));
    frames(5);
    EXPECT_TRUE(guest.flow().ready());
    EXPECT_EQ(findButton(guest.scene(), "toggleReady")->label, "Ready!");
    // The host reads the guest's readiness on the guest's entry.
    bool seen = false;
    // The order of the entries is left open, so both rows are searched for "Bo". An entry holds
    // two texts, the name first and the readiness second; if no row fits, the flag stays false and
    // the test fails.
    for (const char* row : {"player row 0", "player row 1"}) {
        std::vector<Text*> texts;
        host.scene().findObject(row)->getComponentsInChildren(texts);
        if (texts.size() == 2 && texts[0]->text == "Bo") seen = texts[1]->text == "Ready!";
    }
    EXPECT_TRUE(seen);

    ASSERT_TRUE(host.press("startGame"));
    frames(10);
    EXPECT_EQ(host.scene().name(), "mul");
    EXPECT_EQ(guest.scene().name(), "mul");
    // The purchase buttons say their prices in the match too (the first is the farmer's).
    const GameObject* price = guest.scene().findObject("food price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getComponent<Text>()->text, "125");
    EXPECT_EQ(guest.scene().findObject("level caption")->getComponent<Text>()->text, "ONLINE");
    // START also closes and hides the room, so a running match is no longer on offer to others.
    EXPECT_FALSE(host.client->roomOpen());
    EXPECT_FALSE(host.client->roomVisible());
}

TEST_F(Lobby, JoinRandomOpensARoomWhenNoneIsOpenAndTheNextPlayerFindsIt) {
    Phone& a = phone();
    Phone& b = phone();
    loggedIn(a, "Ada");
    loggedIn(b, "Bo");
    ASSERT_TRUE(a.press("joinRandom"));
    // More rounds than a plain creation gets above, because the search has to come back empty
    // before a room is made.
    frames(8);
    ASSERT_TRUE(a.client->inRoom());
    EXPECT_TRUE(std::regex_match(a.client->roomName(), std::regex("Room [1-9][0-9]{3}")));
    ASSERT_TRUE(b.press("joinRandom"));
    frames(8);
    ASSERT_TRUE(b.client->inRoom());
    // Equal names prove that the second player joined the first one's room instead of opening
    // another.
    EXPECT_EQ(b.client->roomName(), a.client->roomName());

    // Leaving: the choices again, and the host's START goes.
    ASSERT_TRUE(b.press("leaveRoom"));
    frames(8);
    EXPECT_TRUE(b.shown("choice panel"));
    EXPECT_FALSE(b.shown("room panel"));
    EXPECT_FALSE(a.shown("start"));
    EXPECT_FALSE(a.shown("player row 1"));
}

TEST_F(Lobby, OpeningTheLobbyInsideARoomLeavesItAndShowsTheLoginHalfASecondLater) {
    Phone& p = phone();
    loggedIn(p, "Ada");
    ASSERT_TRUE(p.press("createRoom"));
    frames(5);
    ASSERT_TRUE(p.client->inRoom());
    p.engine().loader().load(kLobbySceneIndex);
    // Two rounds are 40 ms, well inside the half second, so the check is still pending.
    frames(2);
    EXPECT_TRUE(p.scene().findFirst<multiMenuSet>()->checkPending());
    EXPECT_TRUE(p.shown("login panel"));
    // Thirty more rounds bring the total to 640 ms, past the half second.
    frames(30);
    EXPECT_FALSE(p.client->inRoom());
    EXPECT_FALSE(p.scene().findFirst<multiMenuSet>()->checkPending());
    EXPECT_TRUE(p.shown("login panel"));
    EXPECT_FALSE(p.shown("choice panel"));
}

TEST_F(Lobby, AConnectionLostInARoomOfTheLobbyIsNotWonBackIntoAMatch) {
    Phone& p = phone();
    loggedIn(p, "Ada");
    ASSERT_TRUE(p.press("createRoom"));
    frames(5);
    ASSERT_TRUE(p.client->inRoom());
    // Cuts the line without a goodbye, unlike disconnect(). In a running match the session answers
    // this by taking its seat back; in the lobby it must not.
    p.client->dropConnection();
    frames(20);
    EXPECT_FALSE(p.session->rejoining());
    EXPECT_EQ(p.client->state(), ClientState::Disconnected);
    EXPECT_TRUE(p.shown("login panel"));
    EXPECT_EQ(p.scene().name(), "lobby");
}

TEST_F(Lobby, ABadServerGivesAClearMessageAndTheLoginBack) {
    // A name nobody listens on, one that never answers, a full one and one of another version.
    std::unique_ptr<Transport> silent = net.listen("silent");
    std::unique_ptr<Transport> old = net.listen("old");
    {
        Phone& p = phone("nowhere");
        // The random name already in the field is enough to log in with; only an empty one is
        // ignored.
        p.press("login");
        // A name without a listener fails at once, so three rounds do and the connect timeout is
        // not needed.
        frames(3);
        EXPECT_EQ(p.text("message"), "No room server answers at nowhere:0. Is it running?");
        EXPECT_TRUE(p.shown("login panel"));
    }
    {
        Phone& p = phone("silent");
        p.press("login");
        // Turns the timeout into rounds at 50 a second, with ten more so that the message has
        // surely appeared.
        frames(static_cast<int>(lobbyFlow::kConnectSeconds * 50) + 10);
        EXPECT_EQ(p.text("message"), "No room server answers at silent:0. Is it running?");
        EXPECT_TRUE(p.shown("login panel"));
    }
    {
        Phone& p = phone("old");
        p.press("login");
        frames(2);
        TransportEvent e;
        // Plays the old server by hand: each message received gets a reply with version 999, while
        // other events, such as a new connection, are skipped.
        while (old->poll(e, 0)) {
            if (e.kind != TransportEvent::Kind::Received) continue;
            const auto reply = nlohmann::json::to_msgpack({{"v", 999}, {"t", 100}});
            old->send(e.peer, reply);
        }
        frames(5);
        EXPECT_NE(p.text("message").find("speaks another version"), std::string::npos)
            << p.text("message");
        // The message must also name the version the server gave.
        EXPECT_NE(p.text("message").find("999"), std::string::npos);
        EXPECT_TRUE(p.shown("login panel"));
    }
    // The earlier phones belong to the previous server. They go before the restart, so the single
    // place of the new one is free for the next login.
    phones.clear();
    ServerConfig one;
    one.maxClients = 1;
    startServer(one);
    {
        // Stays connected in the list to the end of the test, which is what keeps the server full
        // for the second phone.
        Phone& first = phone();
        loggedIn(first, "Ada");
        Phone& p = phone();
        p.press("login");
        frames(5);
        EXPECT_EQ(p.text("message"), "The room server at server:0 is full: try again later.");
        EXPECT_TRUE(p.shown("login panel"));
    }
}

// Builds no session at all. Without a reason the message is one closed sentence; with one, a
// colon, the reason and a full stop are appended.
TEST(LobbyOffline, AGameWithNoSessionSaysWhyWhenItKnows) {
    const struct {
        const char* reason;
        const char* message;
    } cases[] = {
        {"", "This game has no room service to play online with."},
        {"127.0.0.1:5055: a browser reaches a server only over WebSocket",
         "This game has no room service to play online with: 127.0.0.1:5055: a browser reaches a "
         "server only over WebSocket."},
    };
    for (const auto& c : cases) {
        HeadlessGame game;
        std::string error;
        ASSERT_TRUE(game.boot("", 3, "", false, &error)) << error;
        // Set before the lobby loads, so that the reason is known when the scene writes its
        // message.
        matchNet::setOfflineReason(game.engine(), c.reason);
        game.engine().loader().load(kLobbySceneIndex);
        for (int i = 0; i < 3; ++i) game.engine().frame(HeadlessGame::kFrame);
        const lobbyFlow* flow = game.engine().scene().findFirst<lobbyFlow>();
        ASSERT_TRUE(flow && flow->message);
        EXPECT_EQ(flow->message->text, c.message);
        // Cleared while the engine it was set for still exists.
        matchNet::setOfflineReason(game.engine(), "");
    }
}

}  // namespace
}  // namespace village
