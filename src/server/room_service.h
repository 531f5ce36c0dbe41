#pragma once
// The room server's rules, driven by transport events: logins, the lobby, rooms and their
// seats, buffered calls, drops and rejoins, ownership and the per-client limits. It knows each
// sender from its connection alone and stamps what it relays with that sender. One thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "platform/net/message_codec.h"
#include "platform/net/transport.h"
#include "server/log_limiter.h"
#include "server/room.h"
#include "server/server_config.h"
#include "server/server_stats.h"

namespace village {

class RoomService {
  public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, monotonic

    RoomService(Transport& transport, ServerConfig config, ServerStats& stats, Clock clock = {});

    void handle(const TransportEvent& event);
    // Lets the seats of dropped players go once their time-to-live has passed.
    void tick();
    // Closes every connection politely, for shutdown.
    void closeAll();

    std::int64_t now() const;
    const Room* room(const std::string& name) const;
    std::size_t roomCount() const { return rooms_.size(); }
    std::size_t connectionCount() const { return connections_.size(); }

  private:
    struct Connection {
        PeerId peer = 0;
        std::string address;
        bool loggedIn = false;
        std::string nickname;
        bool inLobby = false;
        std::string room;  // empty when in none
        int actor = 0;
        double tokens = 0;  // rate limit bucket, in messages
        std::int64_t refilledMs = 0;
        std::int64_t lastRateReplyMs = -1'000'000;
        std::int64_t lastHeardMs = 0;  // the last message from it, pings included
        LogLimiter refusalLog;
    };

    void connected(PeerId peer);
    void disconnected(PeerId peer);
    void received(Connection& c, const std::vector<std::uint8_t>& bytes);
    bool takeToken(Connection& c);
    void dispatch(Connection& c, const ClientMessage& message);

    void onHello(Connection& c, const HelloMsg& m);
    void onJoinLobby(Connection& c);
    void onLeaveLobby(Connection& c);
    void onCreateRoom(Connection& c, const CreateRoomMsg& m);
    void onJoinRoom(Connection& c, const JoinRoomMsg& m);
    void onJoinRandom(Connection& c);
    void onRejoin(Connection& c, const RejoinMsg& m);
    void onLeaveRoom(Connection& c);
    void onSetPlayerProps(Connection& c, const SetPlayerPropsMsg& m);
    void onSetRoomProps(Connection& c, const SetRoomPropsMsg& m);
    void onSetRoomFlags(Connection& c, const SetRoomFlagsMsg& m);
    void onLoadScene(Connection& c, const LoadSceneMsg& m);
    void onInstantiate(Connection& c, const InstantiateMsg& m);
    void onCall(Connection& c, const CallMsg& m);

    bool canEnterRoom(Connection& c, int request);
    void seatInRoom(Connection& c, Room& room, bool created);
    void sendJoined(Connection& c, Room& room, const Seat& seat, bool created, bool rejoined);
    void leaveSeat(Room& room, int actor);
    void dropSeat(Room& room, int actor);
    void afterSeatChange(Room& room);
    // Buffers an event for replay, or ends the match when the room's buffer is full.
    bool buffer(Room& room, std::shared_ptr<const Bytes> bytes, int object);
    void endRoom(Room& room, const std::string& why);
    void dropSlowClients();
    void pushRoomList();
    RoomListMsg roomList() const;
    Room* roomOf(Connection& c);

    void refuse(Connection& c, int request, ErrorCode code, const std::string& text);
    void send(PeerId peer, const ServerMessage& message);
    void sendBytes(PeerId peer, const Bytes& bytes);
    void broadcast(Room& room, const ServerMessage& message, int exceptActor = 0);
    void broadcastBytes(Room& room, const Bytes& bytes, int exceptActor);
    void lobbyChanged();
    std::string newToken();
    void log(const std::string& text) const;

    Transport& transport_;
    ServerConfig config_;
    ServerStats& stats_;
    Clock clock_;
    std::unordered_map<PeerId, Connection> connections_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, int> perAddress_;
    std::unordered_set<PeerId> slow_;  // past their send cap, dropped after the current event
    // Dropped seats by the time their time-to-live runs out: (deadline, room, actor).
    std::set<std::tuple<std::int64_t, std::string, int>> drops_;
    bool roomListDirty_ = false;
    std::int64_t lastRoomListMs_ = -1'000'000;
    LogLimiter connectionRefusalLog_;
};

}  // namespace village
