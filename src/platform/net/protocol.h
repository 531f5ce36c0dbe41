#pragma once
// The room service's messages. A client never names itself: the server stamps every event it
// relays with the sender it knows from the connection. Bounds below are what the game needs with
// room to spare; the decoder refuses anything past them.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/net_value.h"

namespace village {

// Bump on any change to a message's fields; peers of different versions refuse each other.
inline constexpr int kProtocolVersion = 1;

inline constexpr std::size_t kMaxMessageBytes = 8192;
inline constexpr std::size_t kMaxNameBytes = 32;   // nicknames, rooms, templates, calls, keys
inline constexpr std::size_t kMaxValueBytes = 64;  // a string property value or call argument
inline constexpr std::size_t kMaxErrorTextBytes = 256;
inline constexpr std::size_t kMaxTokenBytes = 64;
inline constexpr std::size_t kMaxProperties = 16;  // per player and per room, all sets together
inline constexpr std::size_t kMaxCallArgs = 8;
inline constexpr std::size_t kMaxViewsPerObject = 16;
inline constexpr std::size_t kMaxListedRooms = 50;
inline constexpr int kMaxPlayersPerRoom = 2;
inline constexpr int kMaxPlayerTtlMs = 60000;
// Network identities are actor * kViewsPerActor + n, with n from 1, so each client allocates its
// own without asking and the server can tell whose range an identity falls in.
inline constexpr int kViewsPerActor = 1000;

enum class ErrorCode : int {
    BadMessage = 1,
    VersionMismatch,
    NotLoggedIn,
    AlreadyLoggedIn,
    NotInRoom,
    AlreadyInRoom,
    RoomNotFound,
    RoomExists,
    RoomFull,
    RoomClosed,
    NoOpenRoom,
    TooManyRooms,
    BadToken,
    NotMaster,
    NotOwner,
    UnknownObject,
    LimitReached,
    RateLimited,
};
inline constexpr int kLastErrorCode = static_cast<int>(ErrorCode::RateLimited);

const char* errorName(ErrorCode code);

using Vec3f = std::array<double, 3>;
using Quat = std::array<double, 4>;

// ---- client to server ----

struct HelloMsg {
    std::string nickname;
};
struct PingMsg {
    std::int64_t clientTimeMs = 0;
};
struct JoinLobbyMsg {};
struct LeaveLobbyMsg {};
struct CreateRoomMsg {
    std::string name;
    int maxPlayers = kMaxPlayersPerRoom;
    int playerTtlMs = 10000;  // how long a dropped player's seat and objects are kept
    bool visible = true;
    bool open = true;
};
struct JoinRoomMsg {
    std::string name;
};
struct JoinRandomMsg {};
struct RejoinMsg {
    std::string name;
    int actor = 0;
    std::string token;  // the secret handed out at join; never logged
};
struct LeaveRoomMsg {};
struct SetPlayerPropsMsg {
    NetProperties props;
};
struct SetRoomPropsMsg {
    NetProperties props;
};
struct SetRoomFlagsMsg {
    bool open = true;
    bool visible = true;
};
struct LoadSceneMsg {
    std::string scene;
};
struct InstantiateMsg {
    std::string templateName;
    Vec3f position{};
    Quat rotation{0, 0, 0, 1};
    std::vector<int> viewIds;
};
struct CallMsg {
    int viewId = 0;
    std::string method;
    NetArgs args;
    bool buffered = true;  // kept in the room and replayed to players who (re)join
};

using ClientMessage =
    std::variant<HelloMsg, PingMsg, JoinLobbyMsg, LeaveLobbyMsg, CreateRoomMsg, JoinRoomMsg,
                 JoinRandomMsg, RejoinMsg, LeaveRoomMsg, SetPlayerPropsMsg, SetRoomPropsMsg,
                 SetRoomFlagsMsg, LoadSceneMsg, InstantiateMsg, CallMsg>;

// ---- server to client ----

struct RoomInfo {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
};
struct PlayerInfo {
    int actor = 0;
    std::string nickname;
    bool active = true;  // false while dropped and waiting out the time-to-live
    NetProperties props;
};

struct WelcomeMsg {
    std::int64_t serverTimeMs = 0;
};
struct PongMsg {
    std::int64_t clientTimeMs = 0;
    std::int64_t serverTimeMs = 0;
};
struct ErrorMsg {
    ErrorCode code = ErrorCode::BadMessage;
    std::string text;
    int request = -1;  // index in ClientMessage of the refused request, -1 when unknown
};
struct LobbyJoinedMsg {};
struct LobbyLeftMsg {};
struct RoomListMsg {
    std::vector<RoomInfo> rooms;
};
struct RoomJoinedMsg {
    std::string name;
    int actor = 0;
    std::string token;
    int master = 0;
    int maxPlayers = kMaxPlayersPerRoom;
    int playerTtlMs = 0;
    bool open = true;
    bool visible = true;
    bool created = false;  // this join created the room
    bool rejoined = false;
    std::string scene;  // the scene the master loaded, empty before
    std::vector<PlayerInfo> players;
    NetProperties roomProps;
};
struct RoomLeftMsg {};
struct PlayerEnteredMsg {
    PlayerInfo player;
};
struct PlayerLeftMsg {
    int actor = 0;
    bool dropped = false;  // true: seat kept for the time-to-live
};
struct PlayerPropsMsg {
    int actor = 0;
    NetProperties props;
};
struct RoomPropsMsg {
    int actor = 0;
    NetProperties props;
};
struct RoomFlagsMsg {
    bool open = true;
    bool visible = true;
};
struct MasterChangedMsg {
    int actor = 0;
};
struct SceneLoadMsg {
    int actor = 0;
    std::string scene;
};
struct ObjectCreatedMsg {
    int actor = 0;
    std::string templateName;
    Vec3f position{};
    Quat rotation{0, 0, 0, 1};
    std::vector<int> viewIds;
};
struct CallReceivedMsg {
    int actor = 0;
    int viewId = 0;
    std::string method;
    NetArgs args;
};

using ServerMessage =
    std::variant<WelcomeMsg, PongMsg, ErrorMsg, LobbyJoinedMsg, LobbyLeftMsg, RoomListMsg,
                 RoomJoinedMsg, RoomLeftMsg, PlayerEnteredMsg, PlayerLeftMsg, PlayerPropsMsg,
                 RoomPropsMsg, RoomFlagsMsg, MasterChangedMsg, SceneLoadMsg, ObjectCreatedMsg,
                 CallReceivedMsg>;

}  // namespace village
