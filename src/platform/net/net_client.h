#pragma once
// The game's side of the room service: connects with a nickname, walks the lobby and rooms,
// keeps the room's players, properties and networked objects, and sends and receives remote
// calls. Single-threaded: call service() once a frame; every callback runs inside it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/message_codec.h"
#include "platform/net/net_listener.h"
#include "platform/net/transport.h"

namespace village {

enum class ClientState {
    Disconnected,
    Connecting,
    ConnectedToMaster,
    JoiningLobby,
    InLobby,
    Joining,
    Joined,
    Leaving,
    Disconnecting,
};

// The state's name as the lobby's status line shows it ("ConnectedToMaster").
const char* clientStateText(ClientState state);

struct RoomOptions {
    int maxPlayers = kMaxPlayersPerRoom;
    int playerTtlMs = 10000;  // a dropped player's seat and objects are kept this long
    bool visible = true;
    bool open = true;
};

class NetClient {
  public:
    // Milliseconds on a monotonic clock; tests may pass their own.
    using Clock = std::function<std::int64_t()>;

    explicit NetClient(std::unique_ptr<Transport> transport, Clock clock = {});
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    void setListener(NetListener* listener) { listener_ = listener; }

    // ---- connection ----
    bool connect(const std::string& host, std::uint16_t port, const std::string& nickname);
    // Leaves the room (a leave, not a drop) and closes the connection.
    void disconnect();
    // Loses the connection without leaving, as a phone that goes out of coverage does; the seat
    // stays for the room's time-to-live and rejoinRoom() can take it back.
    void dropConnection();
    // Handles what arrived; waits up to `timeoutMs` for the first event.
    void service(int timeoutMs = 0);

    ClientState state() const { return state_; }
    const char* stateText() const { return clientStateText(state_); }
    const std::string& nickname() const { return nickname_; }
    // Why the last connection ended or the last request was refused.
    const std::string& lastError() const { return lastError_; }

    // ---- lobby ----
    bool joinLobby();
    bool leaveLobby();
    bool inLobby() const { return state_ == ClientState::InLobby; }
    const std::vector<RoomInfo>& roomList() const { return roomList_; }

    // ---- rooms ----
    bool createRoom(const std::string& name, const RoomOptions& options = {});
    bool joinRoom(const std::string& name);
    bool joinRandomRoom();
    // Takes back the seat of the last room this client was in, with the token it was given.
    bool rejoinRoom();
    // What rejoinRoom() needs, for keeping past the end of this process; the token is a secret.
    struct SeatRecord {
        std::string room;
        int actor = 0;
        std::string token;
    };
    std::optional<SeatRecord> seat() const;
    // Takes a seat kept by an earlier run of the game, for rejoinRoom().
    void restoreSeat(const SeatRecord& seat);
    bool leaveRoom();

    bool inRoom() const { return state_ == ClientState::Joined; }
    const std::string& roomName() const { return room_.name; }
    int roomMaxPlayers() const { return room_.maxPlayers; }
    bool roomOpen() const { return room_.open; }
    bool roomVisible() const { return room_.visible; }
    int localPlayerNumber() const { return room_.actor; }
    int masterClient() const { return room_.master; }
    bool isMasterClient() const { return inRoom() && room_.master == room_.actor; }
    // Players in the room, by number, dropped ones included (see NetPlayer::active).
    const std::map<int, NetPlayer>& players() const { return room_.players; }
    const NetPlayer* player(int number) const;
    int playerCount() const { return static_cast<int>(room_.players.size()); }

    bool setPlayerProperties(const NetProperties& props);
    const NetProperties& roomProperties() const { return room_.props; }
    bool setRoomProperties(const NetProperties& props);
    bool setRoomOpen(bool open);
    bool setRoomVisible(bool visible);

    // ---- scenes ----
    // When on, a scene loaded by the master is loaded here too (onLoadScene), also on joining.
    void setSyncScene(bool on) { syncScene_ = on; }
    // Master only: runs onLoadScene here at once and on the others when it arrives.
    bool loadScene(const std::string& scene);

    // ---- networked objects and calls ----
    // Creates the object here at once (onObjectCreated) and on every other client; the local
    // player owns its `views` network identities. Returns the object, or nullptr when refused.
    const NetObject* instantiate(const std::string& templateName, const Vec3f& position,
                                 const Quat& rotation, int views = 1);
    const NetObject* objectOf(int viewId) const;
    bool isMine(int viewId) const;
    // Runs the call here at once (onCall) and then on the others in the order sent; buffered
    // calls are replayed to players who join or rejoin later.
    bool call(int viewId, const std::string& method, const NetArgs& args = {},
              bool buffered = true);

    // ---- clock ----
    // The server's clock in milliseconds, from this client's clock and the measured offset.
    std::int64_t serverTimeMs() const;
    // The last round trip to the server in milliseconds, -1 before the first.
    std::int64_t roundTripMs() const { return bestRoundTrip_; }

  private:
    struct Room {
        std::string name;
        int actor = 0;
        int master = 0;
        int maxPlayers = 0;
        bool open = true;
        bool visible = true;
        std::map<int, NetPlayer> players;
        NetProperties props;
        std::map<int, std::shared_ptr<NetObject>> objects;  // by each of its view ids
    };
    struct Seat {  // what a rejoin needs, kept past a drop
        std::string room;
        int actor = 0;
        std::string token;
    };
    enum class Pending { None, Create, Join, JoinRandom, Rejoin };

    std::int64_t now() const;
    void send(const ClientMessage& message);
    void handle(const ServerMessage& message);
    void handleError(const ErrorMsg& error);
    void handleJoined(const RoomJoinedMsg& joined);
    void handleObject(const ObjectCreatedMsg& created);
    void removeObjectsOf(int owner);
    void lost(const std::string& reason);
    void sendPing();
    bool startJoin(Pending kind, const ClientMessage& message);

    std::unique_ptr<Transport> transport_;
    Clock clock_;
    NetListener* listener_ = nullptr;
    NetListener silent_;

    ClientState state_ = ClientState::Disconnected;
    ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
    Pending pending_ = Pending::None;
    PeerId peer_ = 0;
    std::string nickname_;
    std::string lastError_;
    std::vector<RoomInfo> roomList_;
    Room room_;
    std::optional<Seat> seat_;
    bool syncScene_ = false;
    std::string loadedScene_;
    int nextView_ = 1;

    std::int64_t lastPingMs_ = 0;
    std::int64_t clockOffsetMs_ = 0;  // server clock minus this client's clock
    std::int64_t bestRoundTrip_ = -1;
    int pongsSinceBest_ = 0;
};

}  // namespace village
