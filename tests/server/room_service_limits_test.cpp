// The room service against clients that misbehave on purpose: a stolen rejoin token, a lobby
// client that never reads, a match that never stops calling, a flood of refused requests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/debug_log.h"
#include "server/room_service.h"
#include "server/service_fixture.h"

namespace village {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

template <typename T>
const T* find(const std::vector<ServerMessage>& messages) {
    for (const auto& m : messages)
        if (auto* p = std::get_if<T>(&m)) return p;
    return nullptr;
}

TEST(RoomServiceLimitsTest, RejoinTokensOpenASeatOnceAndNeverAwayFromALivePlayer) {
    ServiceFixture f;
    TestClient& a = f.client("Ann");
    a.net->createRoom("r");
    f.pump();
    // Bob speaks the protocol by hand here, so the test decides when he goes quiet.
    RawPeer bob = f.raw("Bob");
    bob.send(JoinRoomMsg{"r"});
    f.pump();
    const auto first = bob.take();
    const auto* joined = find<RoomJoinedMsg>(first);
    ASSERT_NE(joined, nullptr);
    const std::string stolen = joined->token;

    // Bob was heard a moment ago: his token is no use to anybody else.
    f.clockMs += 1500;
    RawPeer eve = f.raw("Eve");
    eve.send(RejoinMsg{"r", 2, stolen});
    f.pump();
    EXPECT_THAT(eve.errors(), ElementsAre(ErrorCode::AlreadyInRoom));
    EXPECT_EQ(f.service->room("r")->seats.at(2).nickname, "Bob");

    // Bob's process died without a goodbye; his restarted client takes the seat over.
    f.advance(2500);
    RawPeer restarted = f.raw("Bob");
    restarted.send(RejoinMsg{"r", 2, stolen});
    f.pump();
    const auto got = restarted.take();
    const auto* rejoined = find<RoomJoinedMsg>(got);
    ASSERT_NE(rejoined, nullptr);
    EXPECT_TRUE(rejoined->rejoined);
    EXPECT_NE(rejoined->token, stolen);
    const auto old = bob.take();
    const auto* told = find<ErrorMsg>(old);
    ASSERT_NE(told, nullptr);
    EXPECT_THAT(told->text, HasSubstr("taken over"));

    // The old token opened the seat once and is worth nothing now, even once the seat is free.
    f.net.cut(*restarted.transport, restarted.peer);
    f.pump();
    RawPeer late = f.raw("Eve");
    late.send(RejoinMsg{"r", 2, stolen});
    f.pump();
    EXPECT_THAT(late.errors(), ElementsAre(ErrorCode::BadToken));
}

TEST(RoomServiceLimitsTest, ALobbyClientThatNeverReadsIsDroppedAndListsAreGathered) {
    ServerConfig config;
    config.maxQueuedBytesPerClient = 4096;
    ServiceFixture f(config);
    TestClient& owner = f.client("Ann");
    TestClient& watcher = f.client("Wes");
    watcher.net->joinLobby();
    RawPeer slow = f.raw("Sid");
    slow.send(JoinLobbyMsg{});
    for (int i = 0; i < 8; ++i) {
        TestClient& other = f.client("P" + std::to_string(i));
        other.net->createRoom("room " + std::to_string(i));
    }
    owner.net->createRoom("flags");
    f.advance(250);
    watcher.rec.clear();

    // Two flag changes every 250 ms for 15 s; the slow client never takes what it is sent.
    for (int i = 0; i < 60; ++i) {
        owner.net->setRoomVisible(false);
        owner.net->setRoomVisible(true);
        f.advance(250);
    }
    const auto lists = std::count_if(watcher.rec.lines.begin(), watcher.rec.lines.end(),
                                     [](const std::string& l) { return l.rfind("rooms", 0) == 0; });
    EXPECT_LE(lists, 61);  // one per interval at most, not one per change
    EXPECT_GE(lists, 55);
    EXPECT_EQ(f.stats.slowClientsDropped.load(), 1);
    EXPECT_EQ(f.service->connectionCount(), 10u);  // everyone but the slow reader
    EXPECT_TRUE(watcher.net->inLobby());
}

TEST(RoomServiceLimitsTest, AMatchThatFillsItsBufferEndsWithAMessageToBoth) {
    ServerConfig config;
    config.maxBufferedBytesPerRoom = 2048;
    ServiceFixture f(config);
    TestClient& a = f.client("Ann");
    TestClient& b = f.client("Bob");
    a.net->createRoom("r");
    f.pump();
    b.net->joinRoom("r");
    f.pump();
    int view = a.net->instantiate("player", {}, {0, 0, 0, 1})->viewIds.front();
    f.pump();
    int sent = 0;
    while (f.service->room("r") && sent < 200) {
        a.net->call(view, "spondRpc", {std::string(40, 'x')});
        ++sent;
        f.pump();
    }
    EXPECT_EQ(f.service->room("r"), nullptr);
    EXPECT_GT(sent, 20);
    EXPECT_LT(sent, 60);  // about 2 KB of calls of 60-odd bytes each
    for (TestClient* c : {&a, &b}) {
        EXPECT_TRUE(c->rec.saw("error limit reached")) << c->net->nickname();
        EXPECT_THAT(c->net->lastError(), HasSubstr("more than a room keeps"));
        EXPECT_EQ(c->net->state(), ClientState::Disconnected);
    }
}

TEST(RoomServiceLimitsTest, RefusalsAreLoggedAFewASecondWithACountOfTheRest) {
    std::vector<std::string> lines;
    DebugLog::setCapture(&lines);
    ServiceFixture f;
    RawPeer raw = f.raw("Eve");
    for (int i = 0; i < 100; ++i) raw.send(JoinRoomMsg{"nowhere"});
    f.pump();
    EXPECT_EQ(raw.errors().size(), 100u);  // every one is answered
    f.advance(1000);
    raw.send(JoinRoomMsg{"nowhere"});
    f.pump();
    DebugLog::setCapture(nullptr);
    std::vector<std::string> refused;
    for (const auto& l : lines)
        if (l.find("refused join-room") != std::string::npos) refused.push_back(l);
    ASSERT_EQ(refused.size(), 6u);
    EXPECT_THAT(refused.back(), HasSubstr("(95 more not logged)"));
}

}  // namespace
}  // namespace village
