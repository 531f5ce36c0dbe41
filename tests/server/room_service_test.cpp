/*
 * Runs the room service together with its clients and checks what each side sees of rooms, calls,
 * rejoining, refusals and limits. A test sends requests through a client or a RawPeer, pumps the
 * fixture so that they are delivered and answered, and then compares the recorder's lines, the
 * client's state and the service's own rooms. Where a time limit matters, advance() moves the
 * clock instead of waiting. Recorders keep what they saw until they are cleared, so a test that
 * compares a whole list has to clear first or start from Match, which does so.
 */
#include "server/room_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/base/debug_log.h"
#include "server/service_fixture.h"

namespace village {
namespace {

using ::testing::ElementsAre;

// Two players in room "r": the creator (player 1, master) and a joiner (player 2), each with a
// networked object "player" of two identities.
struct Match {
    ServiceFixture f;
    // Both pointers refer to clients that f hands out by reference, so they are good only as long
    // as f is.
    TestClient* a = nullptr;
    TestClient* b = nullptr;
    // The first of the object's two identities; the second is the next number, so Ann has 1001 and
    // 1002 and Bob 2001 and 2002.
    int aView = 0;
    int bView = 0;

    // The pumps between the steps matter: the room must exist before Bob joins it, and both must
    // be seated before they create objects, since identities come from the player's number.
    explicit Match(ServerConfig config = {}) : f(std::move(config)) {
        a = &f.client("Ann");
        b = &f.client("Bob");
        a->net->createRoom("r");
        f.pump();
        b->net->joinRoom("r");
        f.pump();
        aView = a->net->instantiate("player", {0, 0, 0}, {0, 0, 0, 1}, 2)->viewIds.front();
        bView = b->net->instantiate("player", {1, 0, 0}, {0, 0, 0, 1}, 2)->viewIds.front();
        f.pump();
        // Drops the lines from joining and creating, so tests can compare complete lists of what
        // they cause themselves.
        a->rec.clear();
        b->rec.clear();
    }
};

TEST(RoomServiceTest, CreateJoinAndAFullRoom) {
    ServiceFixture f;
    TestClient& a = f.client("Ann");
    TestClient& watcher = f.client("Wes");
    EXPECT_EQ(a.net->state(), ClientState::ConnectedToMaster);
    EXPECT_STREQ(a.net->stateText(), "ConnectedToMaster");
    watcher.net->joinLobby();
    f.pump();
    EXPECT_TRUE(watcher.net->inLobby());

    a.net->createRoom("r", RoomOptions{8, 10000, true, true});  // asks for 8, gets 2
    f.pump();
    EXPECT_TRUE(a.rec.saw("created"));
    EXPECT_TRUE(a.net->inRoom());
    EXPECT_EQ(a.net->roomMaxPlayers(), 2);
    EXPECT_TRUE(a.net->isMasterClient());
    // The first list arrives without moving the clock, whereas the change to 2/2 further down has
    // to wait for the next interval.
    EXPECT_TRUE(watcher.rec.saw("rooms r:1/2"));

    TestClient& b = f.client("Bob");
    b.net->joinRandomRoom();
    f.pump();
    EXPECT_EQ(b.net->roomName(), "r");
    EXPECT_EQ(b.net->localPlayerNumber(), 2);
    EXPECT_FALSE(b.net->isMasterClient());
    EXPECT_TRUE(a.rec.saw("entered 2 Bob"));
    ASSERT_NE(b.net->player(1), nullptr);
    EXPECT_EQ(b.net->player(1)->nickname, "Ann");
    EXPECT_FALSE(watcher.rec.saw("rooms r:2/2"));  // lists go out a few times a second
    f.advance(250);
    EXPECT_TRUE(watcher.rec.saw("rooms r:2/2"));

    TestClient& c = f.client("Cid");
    c.net->joinRoom("r");
    f.pump();
    EXPECT_TRUE(c.rec.saw("join failed room full"));
    EXPECT_EQ(c.net->state(), ClientState::ConnectedToMaster);
    // A full room counts as no open room for a random join, while a join by name is told the
    // actual reason.
    c.net->joinRandomRoom();
    f.pump();
    EXPECT_TRUE(c.rec.saw("random failed no open room"));
    c.net->createRoom("r");
    f.pump();
    EXPECT_TRUE(c.rec.saw("create failed room exists"));
    // None of the three refusals may have added a seat.
    EXPECT_EQ(f.service->room("r")->seats.size(), 2u);
}

TEST(RoomServiceTest, ClosedAndHiddenRoomsAreNotOffered) {
    ServiceFixture f;
    TestClient& a = f.client("Ann");
    TestClient& b = f.client("Bob");
    b.net->joinLobby();
    a.net->createRoom("r");
    f.pump();
    EXPECT_TRUE(b.rec.saw("rooms r:1/2"));
    a.net->setRoomOpen(false);
    f.advance(250);
    EXPECT_FALSE(a.net->roomOpen());
    // A bare "rooms" is an empty list: closing the room takes it out of the lobby although a seat
    // is free.
    EXPECT_EQ(b.rec.lines.back(), "rooms");
    b.net->leaveLobby();
    f.pump();
    b.net->joinRoom("r");
    f.pump();
    EXPECT_TRUE(b.rec.saw("join failed room closed"));
    b.net->joinRandomRoom();
    f.pump();
    EXPECT_TRUE(b.rec.saw("random failed no open room"));
}

TEST(RoomServiceTest, CallsRunAtOnceOnTheSenderAndInOrderOnTheOther) {
    Match m;
    m.a->net->call(m.aView, "spondRpc");
    // Checked before any pump, so the call must have run locally within call(). The text reads
    // sender, identity, method, arguments.
    EXPECT_THAT(m.a->rec.calls, ElementsAre("1:1001:spondRpc()"));  // inside the send
    m.a->net->call(m.aView + 1, "Rpcdeadplayer", {std::int64_t{-1}});
    m.b->net->call(m.bView, "RpcFightAll");
    m.f.pump();
    // Bob's own call comes first because it ran as he made it; Ann's two arrive with the pump, in
    // the order she sent them.
    EXPECT_THAT(m.b->rec.calls, ElementsAre("2:2001:RpcFightAll()", "1:1001:spondRpc()",
                                            "1:1002:Rpcdeadplayer(-1)"));
    // Each call counts once, however many players it runs on.
    EXPECT_EQ(m.f.stats.calls.load(), 3);
}

TEST(RoomServiceTest, LateJoinerGetsEveryBufferedEventInOrder) {
    ServiceFixture f;
    TestClient& a = f.client("Ann");
    a.net->createRoom("r");
    f.pump();
    int view = a.net->instantiate("player", {0, 0, 0}, {0, 0, 0, 1})->viewIds.front();
    for (int i = 0; i < 10; ++i) a.net->call(view, "spondRpc");
    a.net->call(view, "Rpcdeadplayer", {std::int64_t{3}});
    a.net->call(view, "rpcStartSpeed", {}, false);  // not buffered: gone for a late joiner
    f.pump();

    TestClient& b = f.client("Bob");
    b.rec.clear();
    b.net->joinRoom("r");
    f.pump();
    ASSERT_GE(b.rec.lines.size(), 2u);
    EXPECT_EQ(b.rec.lines[0], "joined");
    // The object has to come before the calls, which need something to run on.
    EXPECT_EQ(b.rec.lines[1], "object player 1001 owner 1");
    // Ten spondRpc and one Rpcdeadplayer make 11; the unbuffered rpcStartSpeed would have been the
    // twelfth.
    ASSERT_EQ(b.rec.calls.size(), 11u);
    EXPECT_EQ(b.rec.calls.back(), "1:1001:Rpcdeadplayer(3)");
    EXPECT_FALSE(b.net->isMine(view));
    EXPECT_TRUE(a.net->isMine(view));
}

TEST(RoomServiceTest, DroppedPlayerRejoinsWithTokenAndGetsEverythingAgain) {
    Match m;
    m.a->net->call(m.aView, "spondRpc");
    m.b->net->call(m.bView, "spondRpc");
    m.f.pump();

    // Unlike leaveRoom(), a drop keeps the seat and its objects until the time-to-live of 10000 ms
    // has run out.
    m.b->net->dropConnection();
    m.f.pump();
    EXPECT_TRUE(m.a->rec.saw("dropped 2"));
    EXPECT_FALSE(m.a->rec.saw("removed 2 of 2"));  // seat and objects kept
    m.a->net->call(m.aView, "RpcbackPeople");      // sent while the other is away
    // 9000 ms is still inside the time-to-live, so the seat can be taken back.
    m.f.advance(9000);

    // Cleared before the rejoin, so the calls compared below are purely the replay.
    m.b->rec.clear();
    m.b->net->connect("server", 0, "Bob");
    m.f.pump();
    // True means only that the request went out; whether the seat was granted shows after the
    // pump.
    ASSERT_TRUE(m.b->net->rejoinRoom());
    m.f.pump();
    ASSERT_TRUE(m.b->net->inRoom());
    EXPECT_EQ(m.b->net->localPlayerNumber(), 2);
    EXPECT_TRUE(m.a->rec.saw("entered 2 Bob"));
    // The replay holds Bob's own earlier call as well as the one he missed, in the order they were
    // made.
    EXPECT_THAT(m.b->rec.calls,
                ElementsAre("1:1001:spondRpc()", "2:2001:spondRpc()", "1:1001:RpcbackPeople()"));
    // The identities it handed out before the drop stay its own and are not handed out again.
    EXPECT_TRUE(m.b->net->isMine(m.bView));
    // Match used up 2001 and 2002, so numbering goes on at 2003. Starting again at 2001 would
    // clash with the object that was kept.
    EXPECT_EQ(m.b->net->instantiate("unit", {}, {0, 0, 0, 1})->viewIds.front(), 2003);

    // The first drop's time-to-live reaches neither the seat taken back nor a second drop.
    m.f.advance(2000);
    // 11000 ms have passed since the first drop, more than the time-to-live, yet the seat is in
    // use again and must stay.
    EXPECT_TRUE(m.b->net->inRoom());
    m.b->net->dropConnection();
    m.f.pump();
    m.f.advance(5000);
    // The second drop starts its own count: at 5000 ms the seat is still held, and at 10001 ms it
    // is gone.
    EXPECT_EQ(m.f.service->room("r")->seats.count(2), 1u);
    m.f.advance(5001);
    EXPECT_EQ(m.f.service->room("r")->seats.count(2), 0u);
}

TEST(RoomServiceTest, RejoinIsRefusedWithAWrongTokenOrAfterTheTimeToLive) {
    Match m;
    m.b->net->dropConnection();
    m.f.pump();

    // Somebody else claims seat 2 with a guess.
    RawPeer thief = m.f.raw("Eve");
    // Bob is away, so seat 2 is not refused for being in use: the token alone decides.
    thief.send(RejoinMsg{"r", 2, "0123456789abcdef0123456789abcdef"});
    m.f.pump();
    EXPECT_THAT(thief.errors(), ElementsAre(ErrorCode::BadToken));
    // The failed claim must leave the seat waiting for Bob, and Ann must not hear of a new player.
    EXPECT_FALSE(m.f.service->room("r")->seats.at(2).active);
    EXPECT_FALSE(m.a->rec.saw("entered 2 Eve"));

    // Past the time-to-live the seat and its objects are gone, token or not.
    m.f.advance(10001);
    // The line reads count, then owner: the two identities of player 2.
    EXPECT_TRUE(m.a->rec.saw("removed 2 of 2"));
    EXPECT_TRUE(m.a->rec.saw("left 2"));
    m.b->net->connect("server", 0, "Bob");
    m.f.pump();
    // The client still holds its token and sends it; the refusal comes from the server.
    ASSERT_TRUE(m.b->net->rejoinRoom());
    m.f.pump();
    EXPECT_FALSE(m.b->net->inRoom());
    // An expired seat is answered in the same words as a wrong token.
    EXPECT_TRUE(m.b->rec.saw("join failed bad rejoin token"));
}

TEST(RoomServiceTest, LeavingRemovesObjectsAndHandsMasterOver) {
    Match m;
    m.a->net->call(m.aView, "spondRpc");
    m.f.pump();
    m.a->net->leaveRoom();
    m.f.pump();
    EXPECT_TRUE(m.a->rec.saw("left room"));
    EXPECT_EQ(m.a->net->state(), ClientState::ConnectedToMaster);
    // The order is part of the check: the leaver's objects go first, then the player, and then the
    // master role passes on. Here "2 of 1" means two identities of player 1.
    EXPECT_THAT(m.b->rec.lines,
                ElementsAre("call 1:1001:spondRpc()", "removed 2 of 1", "left 1", "master 2"));
    EXPECT_TRUE(m.b->net->isMasterClient());
    EXPECT_EQ(m.b->net->objectOf(m.aView), nullptr);

    // A newcomer sees neither the leaver's object nor the calls made on it.
    TestClient& c = m.f.client("Cid");
    c.rec.clear();
    c.net->joinRoom("r");
    m.f.pump();
    EXPECT_THAT(c.rec.lines, ElementsAre("joined", "object player 2001 owner 2"));
}

TEST(RoomServiceTest, MasterDropHandsOverAndTheRoomGoesWithItsLastSeat) {
    Match m;
    m.a->net->dropConnection();
    m.f.pump();
    // The master role moves as soon as Ann drops, although her seat is still being kept for her.
    EXPECT_TRUE(m.b->rec.saw("master 2"));
    m.b->net->disconnect();
    m.f.pump();
    EXPECT_NE(m.f.service->room("r"), nullptr);  // the dropped seat still holds it
    m.f.advance(10001);
    // One millisecond past the time-to-live Ann's kept seat goes, and as it was the last one the
    // room goes with it.
    EXPECT_EQ(m.f.service->room("r"), nullptr);
    EXPECT_EQ(m.f.stats.rooms.load(), 0);
}

TEST(RoomServiceTest, OwnerOnlyCallsFromAnotherPlayerAreRefused) {
    Match m;
    for (const char* method :
         {"spondRpc", "rpcSpeed", "RpcFightAll", "RpcStopAll", "rpcSetHomeHealth", "RpcbackPeople",
          "RpcnormalPeople", "Rpcleave"}) {
        m.b->net->call(m.aView, method);  // runs on the sender only
    }
    m.f.pump();
    // Each of the eight calls names Ann's object but comes from Bob, so none may reach her and
    // each brings him one NotOwner.
    EXPECT_TRUE(m.a->rec.calls.empty());
    EXPECT_EQ(m.b->rec.errors.size(), 8u);
    EXPECT_EQ(m.b->rec.errors.front(), ErrorCode::NotOwner);

    // Calls every phone sends reach the owner whoever sends them, stamped with the real sender.
    m.b->rec.clear();
    m.b->net->call(m.aView, "Rpcdeadplayer", {std::int64_t{0}});
    m.b->net->call(m.aView + 1, "RpcstartSpond");
    m.f.pump();
    // The leading 2 is the player who sent the call, not the owner of identity 1001 or 1002.
    EXPECT_THAT(m.a->rec.calls, ElementsAre("2:1001:Rpcdeadplayer(0)", "2:1002:RpcstartSpond()"));
    EXPECT_TRUE(m.b->rec.errors.empty());
}

TEST(RoomServiceTest, OwnerOnlyCallNamesComeFromTheConfiguration) {
    ServerConfig config;
    // The list replaces the default names instead of adding to them: spondRpc, refused in the test
    // above, now passes between players.
    config.ownerOnlyCalls = {"RpcstartSpond"};
    Match m(config);
    m.b->net->call(m.aView, "spondRpc");
    m.b->net->call(m.aView, "RpcstartSpond");
    m.f.pump();
    EXPECT_THAT(m.a->rec.calls, ElementsAre("2:1001:spondRpc()"));
    EXPECT_THAT(m.b->rec.errors, ElementsAre(ErrorCode::NotOwner));
}

// Requests a modified client could send, each refused with its error and nothing changed.
struct RawCase {
    // Printed when a case fails, as the checks run in a loop and would otherwise look alike.
    const char* what;
    ClientMessage message;
    // The one error the request must bring; a second error would fail the case too.
    ErrorCode expected;
};

TEST(RoomServiceTest, ForgedRequestsAreRefusedAndChangeNothing) {
    ServiceFixture f;
    TestClient& a = f.client("Ann");
    a.net->createRoom("r");
    f.pump();
    a.net->instantiate("player", {}, {0, 0, 0, 1});
    f.pump();
    // A raw peer can send identities of its own choosing, which the forged cases below need.
    RawPeer member = f.raw("Mal");
    member.send(JoinRoomMsg{"r"});
    // As player 2 the member may use 2001. Creating it here lets a later case try to reuse it.
    member.send(InstantiateMsg{"player", {}, {0, 0, 0, 1}, {2001}});
    f.pump();
    // Empties what has arrived so far, so that the cases see only their own answers.
    member.take();
    RawPeer outsider = f.raw("Out");
    // From here on Ann should hear nothing, which the empty list after the loops confirms.
    a.rec.clear();

    const RawCase fromOutsider[] = {
        {"call from outside the room", CallMsg{1001, "RpcstartSpond", {}, true},
         ErrorCode::NotInRoom},
        {"properties from outside", SetRoomPropsMsg{{{"k", true}}}, ErrorCode::NotInRoom},
        {"object from outside", InstantiateMsg{"player", {}, {0, 0, 0, 1}, {3001}},
         ErrorCode::NotInRoom},
        {"leave without a room", LeaveRoomMsg{}, ErrorCode::NotInRoom},
    };
    // The three object cases differ only in the number: 1005 lies in Ann's range, 2000 in
    // nobody's, and 2001 is the member's own but taken.
    const RawCase fromMember[] = {
        {"object in another's range", InstantiateMsg{"player", {}, {0, 0, 0, 1}, {1005}},
         ErrorCode::NotOwner},
        {"object in no one's range", InstantiateMsg{"player", {}, {0, 0, 0, 1}, {2000}},
         ErrorCode::NotOwner},
        {"object reusing an identity", InstantiateMsg{"player", {}, {0, 0, 0, 1}, {2001}},
         ErrorCode::BadMessage},
        {"call on an unknown object", CallMsg{4242, "RpcstartSpond", {}, true},
         ErrorCode::UnknownObject},
        {"owner-only call on another's object", CallMsg{1001, "spondRpc", {}, true},
         ErrorCode::NotOwner},
        {"flags from a non-master", SetRoomFlagsMsg{false, false}, ErrorCode::NotMaster},
        {"scene from a non-master", LoadSceneMsg{"mul"}, ErrorCode::NotMaster},
        {"second hello", HelloMsg{"Ann"}, ErrorCode::AlreadyLoggedIn},
        {"join while in a room", JoinRoomMsg{"r"}, ErrorCode::AlreadyInRoom},
    };
    for (const auto& c : fromOutsider) {
        outsider.send(c.message);
        f.pump();
        EXPECT_THAT(outsider.errors(), ElementsAre(c.expected)) << c.what;
    }
    // All cases share one connection, so a refusal must leave the member seated; the last case,
    // joining while in a room, depends on it.
    for (const auto& c : fromMember) {
        member.send(c.message);
        f.pump();
        EXPECT_THAT(member.errors(), ElementsAre(c.expected)) << c.what;
    }
    EXPECT_TRUE(a.rec.lines.empty());
    EXPECT_TRUE(a.net->roomOpen());
    EXPECT_EQ(a.net->objectOf(1005), nullptr);

    // Garbage and a message of another version get an error; the server goes on serving.
    const std::vector<std::uint8_t> garbage = {0xc1, 0x00, 0xff};
    // Goes straight to the transport, because send() takes a well-formed ClientMessage and could
    // not carry these bytes.
    member.transport->send(member.peer, garbage);
    f.pump();
    EXPECT_THAT(member.errors(), ElementsAre(ErrorCode::BadMessage));
    a.net->call(1001, "RpcstartSpond");
    f.pump();
    auto relayed = member.take();
    // The error was already taken out above, so the relayed call must be the sole message. It also
    // shows that the member was not disconnected for the garbage.
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(std::get<CallReceivedMsg>(relayed[0]).actor, 1);
}

// Packs the hello by hand so that its version can differ from kProtocolVersion.
Bytes helloOfVersion(int version) {
    nlohmann::json j = {{"v", version}, {"t", 0}, {"n", "Old"}};
    return nlohmann::json::to_msgpack(j);
}

TEST(RoomServiceTest, PeersOfAnotherProtocolVersionRefuseEachOther) {
    // A client of version 2 reaching this server: refused, told why, disconnected.
    ServiceFixture f;
    // Put together without f.raw(), so that the first message the server gets from this peer is
    // the foreign hello.
    RawPeer old{f.net.client(), 0};
    // connect() fills in old.peer, which the send below needs.
    old.transport->connect("server", 0, &old.peer);
    f.pump();
    old.transport->send(old.peer, helloOfVersion(kProtocolVersion + 1));
    f.pump();
    bool told = false, closed = false;
    TransportEvent e;
    // A wait of 0 drains what is already there. The refusal and the disconnect must both turn up,
    // and the flags remember each.
    while (old.transport->poll(e, 0)) {
        if (e.kind == TransportEvent::Kind::Disconnected) closed = true;
        if (e.kind != TransportEvent::Kind::Received) continue;
        auto m = decodeServerMessage(e.data, nullptr);
        ASSERT_TRUE(m);
        // Throws if the message is something other than an error, so a welcome to this client
        // would fail the test.
        auto& err = std::get<ErrorMsg>(*m);
        EXPECT_EQ(err.code, ErrorCode::VersionMismatch);
        EXPECT_NE(err.text.find("protocol version 1"), std::string::npos) << err.text;
        told = true;
    }
    EXPECT_TRUE(told);
    EXPECT_TRUE(closed);

    // This client reaching a server of version 2: it gives up with a message for the player.
    auto fake = f.net.listen("newer");
    NetClient client(f.net.client());
    Recorder rec;
    // Set before connecting, so that a "connected" notice could not slip past the last check.
    client.setListener(&rec);
    client.connect("newer", 0, "Ann");
    client.service();
    PeerId peer = 0;
    // The fake server learns the client's peer id from the Connected event and needs it to answer.
    while (fake->poll(e, 0))
        if (e.kind == TransportEvent::Kind::Connected) peer = e.peer;
    // A welcome that differs from this client's protocol by one version, sent in place of a real
    // server's answer.
    nlohmann::json welcome = {{"v", kProtocolVersion + 1}, {"t", 100}, {"s", 0}};
    fake->send(peer, nlohmann::json::to_msgpack(welcome));
    client.service();
    client.service();
    EXPECT_EQ(client.state(), ClientState::Disconnected);
    EXPECT_NE(client.lastError().find("protocol version 2"), std::string::npos)
        << client.lastError();
    // The listener must not be told of a connection that the version check turned down.
    EXPECT_FALSE(rec.saw("connected"));
}

TEST(RoomServiceTest, PropertiesNotifyEveryoneAndStayWithinBounds) {
    Match m;
    m.a->net->setPlayerProperties({{"IsPlayerReady", false}, {"PlayerLives", std::int64_t{3}}});
    m.b->net->setRoomProperties({{"StartTime", std::int64_t{123456}}});
    m.f.pump();
    // Whoever makes the change is notified like the other player, and both keep the same values.
    for (TestClient* c : {m.a, m.b}) {
        EXPECT_TRUE(c->rec.saw("player props 1 IsPlayerReady=false,PlayerLives=3"));
        EXPECT_TRUE(c->rec.saw("room props StartTime=123456"));
        EXPECT_EQ(propertyInt(c->net->roomProperties(), "StartTime", 0), 123456);
        EXPECT_EQ(propertyInt(c->net->player(1)->props, "PlayerLives", 0), 3);
    }
    NetProperties many;
    for (int i = 0; i < 15; ++i) many["k" + std::to_string(i)] = std::int64_t{i};
    m.a->net->setPlayerProperties(many);  // 2 + 15 keys: past the bound
    m.f.pump();
    EXPECT_THAT(m.a->rec.errors, ElementsAre(ErrorCode::LimitReached));
    // The oversized update is refused as a whole: Ann still has her first two keys, not as many as
    // would fit.
    EXPECT_EQ(m.b->net->player(1)->props.size(), 2u);
}

TEST(RoomServiceTest, MasterLoadsTheSceneForEveryoneIncludingLateJoiners) {
    ServiceFixture f;
    TestClient& a = f.client("Ann");
    TestClient& b = f.client("Bob");
    // Bob asks to follow the master's scene before he joins, so the scene loaded earlier reaches
    // him on joining.
    b.net->setSyncScene(true);
    a.net->createRoom("r");
    f.pump();
    EXPECT_TRUE(a.net->loadScene("lobby"));
    // No pump has run yet, so the master's own scene change happens inside loadScene().
    EXPECT_TRUE(a.rec.saw("scene lobby"));
    f.pump();
    b.net->joinRoom("r");
    f.pump();
    EXPECT_TRUE(b.rec.saw("scene lobby"));
    // The client turns this down itself, so the answer is there without a pump.
    EXPECT_FALSE(b.net->loadScene("mul"));  // only the master
    a.net->setRoomOpen(false);
    a.net->setRoomVisible(false);
    a.net->loadScene("mul");
    f.pump();
    // The two flag changes travel ahead of the scene, so by now Bob must have all three.
    EXPECT_EQ(b.rec.lines.back(), "scene mul");
    EXPECT_FALSE(b.net->roomOpen());
    EXPECT_FALSE(b.net->roomVisible());
}

TEST(RoomServiceTest, ClientEstimatesTheServerClock) {
    ServiceFixture f;
    TestClient& a = f.client("Ann");
    // The loopback delivers at once, so the estimate is exact.
    EXPECT_EQ(a.net->serverTimeMs(), f.clockMs);
    f.advance(1500);
    // The estimate has to move on with the clock and not stay at the value from the connection.
    EXPECT_EQ(a.net->serverTimeMs(), f.clockMs);
    EXPECT_EQ(a.net->roundTripMs(), 0);
}

TEST(RoomServiceTest, LimitsOnRoomsAddressesAndRate) {
    ServerConfig config;
    config.maxRooms = 1;
    config.maxPeersPerAddress = 2;
    config.messageBurst = 5;
    config.messagesPerSecond = 1;
    ServiceFixture f(config);
    TestClient& a = f.client("Ann", "10.0.0.1");
    TestClient& b = f.client("Bob", "10.0.0.1");
    TestClient& c = f.client("Cid", "10.0.0.1");  // third from one address
    EXPECT_EQ(c.net->state(), ClientState::Disconnected);
    // The client turned away for its address is not counted.
    EXPECT_EQ(f.stats.clients.load(), 2);

    a.net->createRoom("one");
    b.net->createRoom("two");
    f.pump();
    // Ann's room was requested first and fills the limit of one.
    EXPECT_TRUE(b.rec.saw("create failed too many rooms"));

    // Ann has spent hello, ping and create of her burst of five.
    for (int i = 0; i < 6; ++i) a.net->setRoomProperties({{"k", std::int64_t{i}}});
    f.pump();
    // Two of the five messages are left, so k=0 and k=1 pass and the other four are refused, yet
    // Ann is told only once.
    EXPECT_THAT(a.rec.errors, ElementsAre(ErrorCode::RateLimited));
    // The last value that got through is 1; the refused updates leave no trace.
    EXPECT_EQ(propertyInt(a.net->roomProperties(), "k", -1), 1);
    f.advance(3000);  // one message a second refills; the client's ping takes one
    a.net->setRoomProperties({{"k", std::int64_t{9}}});
    f.pump();
    // 3000 ms give back three messages; the ping takes one, which leaves enough for this update.
    EXPECT_EQ(propertyInt(a.net->roomProperties(), "k", -1), 9);
}

}  // namespace
}  // namespace village
