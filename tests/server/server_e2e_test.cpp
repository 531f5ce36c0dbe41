// End to end: the real village-server binary on 127.0.0.1 and real clients over ENet.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <fstream>
#include <sstream>

#include "platform/net/enet_transport.h"
#include "server/server_process.h"
#include "server/service_fixture.h"

namespace village {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The listener is attached before connect, so no callback of the login is missed. The client sits
// on the heap because `net` keeps a pointer to `rec`, and that address must stay the same when the
// unique_ptr is moved to the caller. The login is not finished on return: the caller has to
// service the client until its state says so.
std::unique_ptr<TestClient> connectClient(std::uint16_t port, const std::string& nickname) {
    auto c = std::make_unique<TestClient>();
    c->net = std::make_unique<NetClient>(EnetTransport::client({}, nullptr));
    c->net->setListener(&c->rec);
    c->net->connect("127.0.0.1", port, nickname);
    return c;
}

// Services every client until `done` holds, within waitUntil's deadline.
bool settle(std::initializer_list<TestClient*> clients, const std::function<bool()>& done) {
    return waitUntil(done, [&] {
        bool first = true;
        for (TestClient* c : clients) {
            // Only the first client in a round may wait; the others get 0, so a round with three
            // clients costs one short wait and not three.
            c->net->service(first ? 2 : 0);
            first = false;
        }
    });
}

// The server is a member, so each test gets its own process, ports and log. A fatal failure in
// SetUp keeps the test body from running against a server that never reported its port.
class ServerE2eTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.ok()) << "village-server did not start"; }

    // EXPECT is used because the ASSERT macros need a function that returns void. After a timeout
    // the client is still returned, with the failure already recorded.
    std::unique_ptr<TestClient> loggedIn(const std::string& nickname) {
        auto c = connectClient(server.port(), nickname);
        EXPECT_TRUE(
            settle({c.get()}, [&] { return c->net->state() == ClientState::ConnectedToMaster; }));
        return c;
    }

    ServerProcess server;
};

// The child process's side of the meeting: join, check the replay, add a call, drop, come back
// and check that every call arrives again in order. Returns the exit status.
int joinerProcess(std::uint16_t port, int reportFd) {
    auto b = connectClient(port, "Bob");
    // Each call goes out as one newline-ended line, because the parent compares the whole text of
    // the pipe with what it expects.
    auto report = [&](const std::string& text) {
        std::string line = text + "\n";
        (void)!::write(reportFd, line.data(), line.size());
    };
    auto wait = [&](const std::function<bool()>& done) { return settle({b.get()}, done); };
    // Every wait or step that fails has its own exit status, 3 to 9, so the parent's check of the
    // status shows how far the joiner got.
    if (!wait([&] { return b->net->state() == ClientState::ConnectedToMaster; })) return 3;
    b->net->joinRoom("duel");
    // The three calls are the ones the creator made before this process existed: spondRpc twice
    // and Rpcdeadplayer once. They can only come from the room's buffer.
    if (!wait([&] { return b->net->inRoom() && b->rec.calls.size() >= 3; })) return 4;
    const NetObject* mine = b->net->instantiate("player", {1, 0, 0}, {0, 0, 0, 1});
    b->net->call(mine->viewIds.front(), "RpcFightAll");
    // The creator answers with a retreat once it has seen the call.
    if (!wait([&] { return b->rec.calls.size() >= 5; })) return 5;
    b->net->dropConnection();
    if (!wait([&] { return b->net->state() == ClientState::Disconnected; })) return 6;
    // Without this the five calls from before the drop would count towards the six awaited below,
    // and the replay would not be tested.
    b->rec.clear();
    b->net->connect("127.0.0.1", port, "Bob");
    if (!wait([&] { return b->net->state() == ClientState::ConnectedToMaster; })) return 7;
    if (!b->net->rejoinRoom()) return 8;
    // Six is the five calls seen before the drop plus RpcnormalPeople, which the creator makes
    // after seeing the drop.
    if (!wait([&] { return b->net->inRoom() && b->rec.calls.size() >= 6; })) return 9;
    for (const auto& c : b->rec.calls) report(c);
    b->net->disconnect();
    // The client must still be serviced for the disconnect to go through. The result is ignored,
    // as the calls are already reported.
    wait([&] { return b->net->state() == ClientState::Disconnected; });
    return 0;
}

TEST_F(ServerE2eTest, TwoProcessesMeetExchangeBufferedCallsAndRejoinAfterADrop) {
    auto a = loggedIn("Ann");
    a->net->createRoom("duel");
    ASSERT_TRUE(settle({a.get()}, [&] { return a->net->inRoom(); }));
    // The expected texts below show the view numbers: 1001 for the first object of player 1, 2001
    // for that of player 2.
    int view = a->net->instantiate("player", {0, 0, 0}, {0, 0, 0, 1})->viewIds.front();
    a->net->call(view, "spondRpc");
    a->net->call(view, "spondRpc");
    a->net->call(view, "Rpcdeadplayer", {std::int64_t{5}});
    a->net->service();

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child inherits copies of Ann's client and of the ServerProcess. It takes only the port
    // from them and builds its own client, so a single process services Ann's connection.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::_exit(joinerProcess(server.port(), pipeFds[1]));  // no destructors of the parent's client
    }
    ::close(pipeFds[1]);

    // A caller receives its own calls too: Ann's three come first, so Bob's RpcFightAll is the
    // fourth, at index 3.
    ASSERT_TRUE(settle({a.get()}, [&] { return a->rec.calls.size() >= 4; }));
    EXPECT_EQ(a->rec.calls[3], "2:2001:RpcFightAll()");
    // This is the fifth call, which the joiner waits for before it drops its connection. Sending
    // it earlier would change the order checked at the end.
    a->net->call(view, "RpcbackPeople");
    ASSERT_TRUE(settle({a.get()}, [&] { return a->rec.saw("dropped 2"); }));
    a->net->call(view, "RpcnormalPeople");  // while the joiner is away
    // Bob's return, seen after his drop; he may already be gone again by the time we look.
    const auto returned = [&] {
        // "entered 2 Bob" is already in the list from his first join, so a plain saw() would hold
        // at once. Searching from the drop onwards finds only the second entry.
        const auto& l = a->rec.lines;
        auto drop = std::find(l.begin(), l.end(), "dropped 2");
        return drop != l.end() && std::find(drop, l.end(), "entered 2 Bob") != l.end();
    };
    ASSERT_TRUE(settle({a.get()}, returned));
    // Ann's connection is served until the joiner is done: her last call may still be waiting
    // to go out (his return can arrive in the same batch as his drop).
    int status = 0;
    // WNOHANG keeps the wait from blocking, so Ann is serviced between polls. The child is reaped
    // by the one call that returns its pid, and that call also fills `status`.
    ASSERT_TRUE(settle({a.get()}, [&] { return ::waitpid(child, &status, WNOHANG) == child; }));

    // Reading after the child's exit is enough: six short lines fit in the pipe's buffer, so the
    // child never blocks on a write. With both write ends closed, read returns 0 after the last
    // line.
    std::string report;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) report.append(buffer, n);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The replay keeps the order of the calls across both senders: Bob's own call comes back to
    // him in fourth place, between Ann's.
    EXPECT_EQ(report,
              "1:1001:spondRpc()\n1:1001:spondRpc()\n1:1001:Rpcdeadplayer(5)\n"
              "2:2001:RpcFightAll()\n1:1001:RpcbackPeople()\n1:1001:RpcnormalPeople()\n");
}

TEST_F(ServerE2eTest, LobbyRoomsPropertiesAndMasterHandOver) {
    auto a = loggedIn("Ann");
    auto b = loggedIn("Bob");
    auto c = loggedIn("Cid");
    // Cid stays in the lobby as an onlooker, so the room list is checked as a third party sees it:
    // 1/2 after the creation and 2/2 once Bob is in.
    c->net->joinLobby();
    a->net->createRoom("first");
    ASSERT_TRUE(settle({a.get(), c.get()}, [&] { return c->rec.saw("rooms first:1/2"); }));

    b->net->joinRandomRoom();
    // Three separate views must agree: Bob's own state, Ann's notice of his entry and the lobby's
    // count. They arrive on different connections, so all three clients are serviced.
    ASSERT_TRUE(settle({a.get(), b.get(), c.get()}, [&] {
        return b->net->inRoom() && a->rec.saw("entered 2 Bob") && c->rec.saw("rooms first:2/2");
    }));
    EXPECT_EQ(b->net->roomName(), "first");

    c->net->leaveLobby();
    settle({c.get()}, [&] { return c->net->state() == ClientState::ConnectedToMaster; });
    // The room holds two of two players here, so the join is refused. Cid stays connected and
    // tries again once a place is free.
    c->net->joinRoom("first");
    ASSERT_TRUE(settle({c.get()}, [&] { return c->rec.saw("join failed room full"); }));

    a->net->setPlayerProperties({{"IsPlayerReady", true}});
    a->net->setRoomProperties({{"StartTime", a->net->serverTimeMs()}});
    // The two updates are seen in different ways: the player property through Bob's recorded
    // callback, the room property through the state his client keeps.
    ASSERT_TRUE(settle({a.get(), b.get()}, [&] {
        return b->rec.saw("player props 1 IsPlayerReady=true") &&
               b->net->roomProperties().count("StartTime");
    }));
    // Both clients estimate the same server clock to within a few milliseconds on loopback.
    EXPECT_NEAR(static_cast<double>(a->net->serverTimeMs()),
                static_cast<double>(b->net->serverTimeMs()), 20.0);

    a->net->leaveRoom();
    ASSERT_TRUE(settle({a.get(), b.get()}, [&] { return b->net->isMasterClient(); }));
    // "left", not "dropped": leaveRoom is a deliberate exit, while a lost connection is recorded
    // as "dropped" first.
    EXPECT_TRUE(b->rec.saw("left 1"));
    c->net->joinRoom("first");
    ASSERT_TRUE(settle({b.get(), c.get()}, [&] { return c->net->inRoom(); }));
    // Player numbers are not reused. Ann's number 1 is free by now, but Cid gets 3, and his
    // refused attempt used up no number.
    EXPECT_EQ(c->net->localPlayerNumber(), 3);
}

TEST_F(ServerE2eTest, RejoinRefusedAfterTheTimeToLiveAndNonOwnerCallsRefused) {
    auto a = loggedIn("Ann");
    auto b = loggedIn("Bob");
    // Two places, and a time to live of 300 ms for a dropped player, short enough for the test to
    // wait it out in real time.
    a->net->createRoom("short", RoomOptions{2, 300, true, true});
    ASSERT_TRUE(settle({a.get()}, [&] { return a->net->inRoom(); }));
    int view = a->net->instantiate("player", {}, {0, 0, 0, 1})->viewIds.front();
    b->net->joinRoom("short");
    // Bob must know Ann's object before he calls on its view, otherwise the refusal below would
    // not be about ownership.
    ASSERT_TRUE(settle({a.get(), b.get()}, [&] { return b->net->objectOf(view) != nullptr; }));

    b->net->call(view, "spondRpc");                          // not the owner: refused
    b->net->call(view, "Rpcdeadplayer", {std::int64_t{0}});  // anyone may report a death
    // The two outcomes reach different clients: the refusal goes to Bob and the accepted call to
    // Ann, so both are awaited.
    ASSERT_TRUE(settle({a.get(), b.get()},
                       [&] { return !b->rec.errors.empty() && !a->rec.calls.empty(); }));
    EXPECT_THAT(b->rec.errors, ElementsAre(ErrorCode::NotOwner));
    // The refused call was sent first. Had it been relayed, it would stand before this one, and
    // the exact match would fail.
    EXPECT_THAT(a->rec.calls, ElementsAre("2:1001:Rpcdeadplayer(0)"));

    b->net->dropConnection();
    // "left 2" comes when the time to live has run out; the drop itself is recorded as "dropped
    // 2". Waiting for the first makes sure the place is really gone.
    ASSERT_TRUE(settle({a.get(), b.get()}, [&] { return a->rec.saw("left 2"); }));  // 300 ms on
    b->net->connect("127.0.0.1", server.port(), "Bob");
    ASSERT_TRUE(
        settle({b.get()}, [&] { return b->net->state() == ClientState::ConnectedToMaster; }));
    // True only says that the client had a room to go back to and sent the request. The refusal
    // comes later from the server, as an error.
    ASSERT_TRUE(b->net->rejoinRoom());
    ASSERT_TRUE(settle({b.get()}, [&] { return b->rec.errors.size() >= 2; }));
    // The recorder was not cleared, so the earlier NotOwner is still in front, which is why two
    // errors are awaited.
    EXPECT_THAT(b->rec.errors, ElementsAre(ErrorCode::NotOwner, ErrorCode::BadToken));
    EXPECT_FALSE(b->net->inRoom());
}

// A connection that sends raw packets, as a broken or hostile client could.
struct RawEnet {
    std::unique_ptr<EnetTransport> t = EnetTransport::client({}, nullptr);
    PeerId peer = 0;
    // step() sets these two flags and nothing resets them, so they say that the event has happened
    // at some time, not what the state is now.
    bool up = false;
    bool down = false;
    std::vector<ServerMessage> got;

    // Handles events until a poll brings none. Messages that do not decode are left out of `got`,
    // the others are kept in order of arrival.
    void step() {
        TransportEvent e;
        while (t->poll(e, 2)) {
            if (e.kind == TransportEvent::Kind::Connected) up = true;
            if (e.kind == TransportEvent::Kind::Disconnected) down = true;
            if (e.kind == TransportEvent::Kind::Received)
                if (auto m = decodeServerMessage(e.data, nullptr)) got.push_back(*m);
        }
    }
    bool await(const std::function<bool()>& done) {
        return waitUntil(done, [&] { step(); });
    }
    // Looks at the newest message only: an error followed by another message gives null. The
    // pointer leads into `got`, so it must not be kept across a step().
    const ErrorMsg* lastError() const {
        return got.empty() ? nullptr : std::get_if<ErrorMsg>(&got.back());
    }
};

TEST_F(ServerE2eTest, OversizedAndMalformedPacketsAreRefusedAndTheServerGoesOn) {
    RawEnet raw;
    raw.t->connect("127.0.0.1", server.port(), &raw.peer);
    ASSERT_TRUE(raw.await([&] { return raw.up; }));

    const std::vector<std::vector<std::uint8_t>> bad = {
        std::vector<std::uint8_t>(kMaxMessageBytes + 1000, 0x90),  // past the protocol's bound
        {0xde, 0xad, 0xbe, 0xef},                                  // not MessagePack
        {0x81, 0xa1, 'v', 0x01},                                   // a map with no kind
        {0x82, 0xa1, 'v', 0x01, 0xa1, 't', 0x7f},                  // an unknown kind
    };
    for (const auto& packet : bad) {
        // `got` keeps the replies to earlier packets, so each packet has to add a new one;
        // otherwise an old error would pass for its answer.
        std::size_t before = raw.got.size();
        raw.t->send(raw.peer, packet);
        ASSERT_TRUE(raw.await([&] { return raw.got.size() > before; }));
        ASSERT_NE(raw.lastError(), nullptr);
        EXPECT_EQ(raw.lastError()->code, ErrorCode::BadMessage);
    }
    // Four refusals in a row have not cost the client its connection.
    EXPECT_FALSE(raw.down);

    // The same connection and a new client are still served.
    raw.t->send(raw.peer, encodeMessage(ClientMessage(HelloMsg{"Raw"})));
    ASSERT_TRUE(raw.await(
        [&] { return !raw.got.empty() && std::holds_alternative<WelcomeMsg>(raw.got.back()); }));
    auto a = loggedIn("Ann");
    EXPECT_EQ(a->net->state(), ClientState::ConnectedToMaster);
    // One refusal for each of the four bad packets; the hello and Ann's login add none.
    std::string stats = httpExchange(server.statusPort(), "GET /stats HTTP/1.0\r\n\r\n");
    EXPECT_THAT(stats, HasSubstr("\"refusals\":4"));
}

TEST_F(ServerE2eTest, StatusPortAnswersHealthAndStatsAndNothingElse) {
    auto a = loggedIn("Ann");
    a->net->createRoom("r");
    ASSERT_TRUE(settle({a.get()}, [&] { return a->net->inRoom(); }));

    // `status` must be the start of the reply, while `body` may stand anywhere in it. An empty
    // body matches every reply, so those cases check the status line alone.
    struct Case {
        std::string request;
        std::string status;
        std::string body;
    };
    const Case cases[] = {
        {"GET /healthz HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", "ok\n"},
        {"GET /stats HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.0 200 OK", "\"rooms\":1,\"clients\":1"},
        {"GET /admin HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found", ""},
        {"POST /stats HTTP/1.0\r\n\r\n", "HTTP/1.0 400 Bad Request", ""},
        {"GET /stats\r\n\r\n", "HTTP/1.0 400 Bad Request", ""},
        {"hello\r\n\r\n", "HTTP/1.0 400 Bad Request", ""},
        {"GET /" + std::string(4000, 'a') + " HTTP/1.0\r\n\r\n", "HTTP/1.0 400 Bad Request", ""},
    };
    for (const auto& c : cases) {
        std::string reply = httpExchange(server.statusPort(), c.request);
        // The request is cut to 30 characters in the message, as one of them is over 4000 long.
        EXPECT_EQ(reply.substr(0, c.status.size()), c.status) << c.request.substr(0, 30);
        EXPECT_THAT(reply, HasSubstr(c.body));
    }
    // Clients that connect and say nothing do not hold the port: with ten of them open, a
    // probe is still answered well within its client's three-second wait.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.statusPort());
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    std::vector<int> silent;
    for (int i = 0; i < 10; ++i) {
        silent.push_back(::socket(AF_INET, SOCK_STREAM, 0));
        ASSERT_EQ(::connect(silent.back(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    EXPECT_THAT(httpExchange(server.statusPort(), "GET /healthz HTTP/1.0\r\n\r\n"),
                HasSubstr("ok"));
    EXPECT_THAT(httpExchange(server.statusPort(), "GET /stats HTTP/1.0\r\n\r\n"),
                HasSubstr("\"handshakes\":"));
    // Closed only after both probes, so that all ten are open while the probes are answered.
    for (int fd : silent) ::close(fd);
}

TEST_F(ServerE2eTest, SigtermShutsDownCleanlyAndTheLogHoldsNoSecrets) {
    RawEnet raw;
    raw.t->connect("127.0.0.1", server.port(), &raw.peer);
    ASSERT_TRUE(raw.await([&] { return raw.up; }));
    raw.t->send(raw.peer, encodeMessage(ClientMessage(HelloMsg{"Raw"})));
    raw.t->send(raw.peer, encodeMessage(ClientMessage(CreateRoomMsg{"r", 2, 10000, true, true})));
    // The room exists and the number is that of its creator, so the token is the one thing wrong
    // with this request.
    raw.t->send(raw.peer, encodeMessage(ClientMessage(RejoinMsg{"r", 1, "wrongwrongwrong"})));
    std::string token;
    // Both are needed: the real token to look for in the log, and the error to show that the
    // server has dealt with the wrong one.
    ASSERT_TRUE(raw.await([&] {
        for (const auto& m : raw.got)
            if (auto* j = std::get_if<RoomJoinedMsg>(&m)) token = j->token;
        return !token.empty() && raw.lastError();
    }));
    EXPECT_EQ(token.size(), 32u);

    EXPECT_EQ(server.terminate(), 0);
    EXPECT_TRUE(raw.await([&] { return raw.down; }));  // told goodbye, not left to time out
    // The log is read after the server has exited, when nothing more is written, and before the
    // fixture's destructor removes the file.
    std::ifstream in(server.logPath());
    std::stringstream log;
    log << in.rdbuf();
    // These two finds also show that the log was written and read; on an empty log the searches
    // for the tokens would prove nothing.
    EXPECT_THAT(log.str(), HasSubstr("room 'r' created"));
    EXPECT_THAT(log.str(), HasSubstr("SIGTERM"));
    EXPECT_EQ(log.str().find(token), std::string::npos);
    EXPECT_EQ(log.str().find("wrongwrongwrong"), std::string::npos);
}

TEST(ServerFlagsTest, BadFlagsGiveUsageAndStatusTwo) {
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--port"},
        {"--port", "x"},
        {"--port", "70000"},
        {"--port", "1", "--max-rooms", "0"},
        {"--port", "1", "--status-port", "-3"},
        {"--port", "1", "--verbose", "1"},
        {"--port", "1", "--status-bind"},
        {"--port", "1", "--ws-port", "x"},
        {"--port", "1", "--ws-port", "70000"},
        {"--port", "1", "--ws-port", "0", "--ws-origin", "evil.example"},
        {"--port", "1", "--ws-origin", "https://good.example"},  // no WebSocket to check it on
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        // A server that accepts the flags and keeps running gives -1 after the time limit, and a
        // binary that cannot be started gives 127, so neither passes for a usage error.
        EXPECT_EQ(runServerWith(args), 2) << joined;
    }
}

}  // namespace
}  // namespace village
