/*
 * Runs one client's connection to the room service as a state machine, with a local mirror of the
 * room it is in. Requests check the state, send a message and return without waiting. service()
 * later polls the transport, decodes the replies and passes them to handle(), which updates the
 * state and the room before it tells the listener. Loading a scene, creating an object and making
 * a call also take effect locally at once. connect() comes first, and service() must then run
 * repeatedly, because the hello and the regular pings are sent from it. The seat outlives a lost
 * connection, so rejoinRoom() can use it after reconnecting.
 */
#include "platform/net/net_client.h"

#include <algorithm>
#include <chrono>

#include "platform/base/debug_log.h"

namespace village {
namespace {

constexpr std::int64_t kPingIntervalMs = 1000;
// The offset follows the fastest recent round trip; older samples age out after this many.
constexpr int kPongsPerBest = 10;

// Inherits the call operator of every lambda it is built from, so std::visit in handle() picks the
// one that matches the message's type. A message type that no lambda accepts fails to compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// The steady clock's starting point is arbitrary, so these values mean something only as
// differences; clockOffsetMs_ turns them into server time. Changes to the wall clock do not
// disturb them.
std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Gives the position of T in the ClientMessage variant, read from a default-made T. handleError()
// compares it with the request number in an error, so both ends must list the message types in the
// same order.
template <typename T>
int requestIndex() {
    ClientMessage m = T{};
    return static_cast<int>(m.index());
}

}  // namespace

const char* clientStateText(ClientState state) {
    switch (state) {
        case ClientState::Disconnected:
            return "Disconnected";
        case ClientState::Connecting:
            return "Connecting";
        case ClientState::ConnectedToMaster:
            return "ConnectedToMaster";
        case ClientState::JoiningLobby:
            return "JoiningLobby";
        // The text differs from the enumerator's name here, so code that compares status strings
        // must look for "JoinedLobby".
        case ClientState::InLobby:
            return "JoinedLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::Joined:
            return "Joined";
        case ClientState::Leaving:
            return "Leaving";
        case ClientState::Disconnecting:
            return "Disconnecting";
    }
    return "Unknown";
}

// listener_ starts at the built-in silent_, so callbacks are made without a null check. A listener
// passed to setListener() must therefore not be null.
NetClient::NetClient(std::unique_ptr<Transport> transport, Clock clock)
    : transport_(std::move(transport)), clock_(std::move(clock)), listener_(&silent_) {}

// Nothing is polled here, so lost() does not run and the listener gets no onDisconnected from a
// client destroyed while connected.
NetClient::~NetClient() {
    if (state_ != ClientState::Disconnected) disconnect();
    if (transport_) transport_->flush();
}

std::int64_t NetClient::now() const {
    return clock_ ? clock_() : steadyMs();
}

// True means only that the attempt has started. The nickname is kept for the hello, which
// service() sends once the transport reports the connection; the state stays Connecting until the
// welcome arrives.
bool NetClient::connect(const std::string& host, std::uint16_t port, const std::string& nickname) {
    if (state_ != ClientState::Disconnected || !validName(nickname)) return false;
    if (!transport_->connect(host, port, &peer_)) {
        lastError_ = "cannot reach " + host;
        return false;
    }
    nickname_ = nickname;
    lastError_.clear();
    state_ = ClientState::Connecting;
    return true;
}

void NetClient::disconnect() {
    if (state_ == ClientState::Disconnected) return;
    // A join still waiting for its answer gets a leave too, since the server may already have
    // given this client a place.
    if (state_ == ClientState::Joined || state_ == ClientState::Joining) send(LeaveRoomMsg{});
    seat_.reset();  // a deliberate leave gives up the seat
    // This marks the coming Disconnected event as expected, so service() hands lost() an empty
    // reason instead of "connection lost". The state becomes Disconnected when that event is
    // polled, and connect() is refused until then.
    state_ = ClientState::Disconnecting;
    transport_->disconnect(peer_);
    transport_->flush();
}

void NetClient::dropConnection() {
    if (state_ == ClientState::Disconnected) return;
    transport_->disconnect(peer_);
    transport_->flush();
    state_ = ClientState::Disconnecting;
}

void NetClient::service(int timeoutMs) {
    TransportEvent event;
    int wait = timeoutMs;
    while (transport_->poll(event, wait)) {
        // Only the first poll may wait; the rest drain what is already queued, so a burst of
        // events does not add a timeout for each one.
        wait = 0;
        // An event from a peer other than the current connection must not change this connection's
        // state.
        if (event.peer != peer_) continue;
        switch (event.kind) {
            case TransportEvent::Kind::Connected:
                if (state_ == ClientState::Connecting) send(HelloMsg{nickname_});
                break;
            case TransportEvent::Kind::Disconnected:
                lost(state_ == ClientState::Disconnecting ? std::string()
                                                          : std::string("connection lost"));
                break;
            case TransportEvent::Kind::Received: {
                DecodeError error;
                auto message = decodeServerMessage(event.data, &error);
                if (message) {
                    handle(*message);
                } else if (error.versionMismatch) {
                    lastError_ = "the server speaks protocol version " +
                                 std::to_string(error.peerVersion) + ", this game speaks " +
                                 std::to_string(kProtocolVersion) + ": update the game";
                    // The state changes now but the listener hears of it from lost(), when the
                    // Disconnected event comes. lastError_ is already set, so onDisconnected()
                    // receives the version text.
                    transport_->disconnect(peer_);
                    state_ = ClientState::Disconnecting;
                } else {
                    debugLog("net: refused a message from the server: " + error.text);
                }
                break;
            }
        }
    }
    // Pings start after the welcome, because before it the server has not accepted the hello.
    if (state_ != ClientState::Disconnected && state_ != ClientState::Connecting &&
        state_ != ClientState::Disconnecting && now() - lastPingMs_ >= kPingIntervalMs)
        sendPing();
    transport_->flush();
}

void NetClient::lost(const std::string& reason) {
    // Read before room_ is cleared below. The name is also still set while Leaving or
    // Disconnecting, so the listener gets its onLeftRoom() in those cases too. seat_ is left alone
    // so that a rejoin stays possible.
    bool wasInRoom = !room_.name.empty();
    if (!reason.empty() && lastError_.empty()) lastError_ = reason;
    state_ = ClientState::Disconnected;
    pending_ = Pending::None;
    room_ = Room{};
    roomList_.clear();
    if (wasInRoom) listener_->onLeftRoom();
    listener_->onDisconnected(lastError_);
}

void NetClient::send(const ClientMessage& message) {
    Bytes bytes = encodeMessage(message);
    transport_->send(peer_, bytes);
}

void NetClient::sendPing() {
    lastPingMs_ = now();
    send(PingMsg{lastPingMs_});
}

std::int64_t NetClient::serverTimeMs() const {
    return now() + clockOffsetMs_;
}

// ---- requests ----

bool NetClient::joinLobby() {
    if (state_ != ClientState::ConnectedToMaster) return false;
    state_ = ClientState::JoiningLobby;
    send(JoinLobbyMsg{});
    return true;
}

// The state stays InLobby until LobbyLeftMsg arrives.
bool NetClient::leaveLobby() {
    if (state_ != ClientState::InLobby) return false;
    send(LeaveLobbyMsg{});
    return true;
}

// Common path of the four ways into a room. The earlier state is saved so that a refusal can go
// back to it, for example to InLobby, and pending_ records which request is waiting, so that the
// answer reaches the right callback.
bool NetClient::startJoin(Pending kind, const ClientMessage& message) {
    if (state_ != ClientState::ConnectedToMaster && state_ != ClientState::InLobby) return false;
    stateBeforeJoin_ = state_;
    state_ = ClientState::Joining;
    pending_ = kind;
    send(message);
    return true;
}

bool NetClient::createRoom(const std::string& name, const RoomOptions& options) {
    CreateRoomMsg m{name, options.maxPlayers, options.playerTtlMs, options.visible, options.open};
    return startJoin(Pending::Create, m);
}

bool NetClient::joinRoom(const std::string& name) {
    return startJoin(Pending::Join, JoinRoomMsg{name});
}

bool NetClient::joinRandomRoom() {
    return startJoin(Pending::JoinRandom, JoinRandomMsg{});
}

bool NetClient::rejoinRoom() {
    if (!seat_) return false;
    return startJoin(Pending::Rejoin, RejoinMsg{seat_->room, seat_->actor, seat_->token});
}

std::optional<NetClient::SeatRecord> NetClient::seat() const {
    if (!seat_) return std::nullopt;
    return SeatRecord{seat_->room, seat_->actor, seat_->token};
}

void NetClient::restoreSeat(const SeatRecord& seat) {
    seat_ = Seat{seat.room, seat.actor, seat.token};
}

bool NetClient::leaveRoom() {
    if (state_ != ClientState::Joined) return false;
    state_ = ClientState::Leaving;
    seat_.reset();
    send(LeaveRoomMsg{});
    return true;
}

const NetPlayer* NetClient::player(int number) const {
    auto it = room_.players.find(number);
    return it == room_.players.end() ? nullptr : &it->second;
}

// The local copy is not touched here; it changes when a PlayerPropsMsg arrives.
bool NetClient::setPlayerProperties(const NetProperties& props) {
    if (!inRoom()) return false;
    send(SetPlayerPropsMsg{props});
    return true;
}

bool NetClient::setRoomProperties(const NetProperties& props) {
    if (!inRoom()) return false;
    send(SetRoomPropsMsg{props});
    return true;
}

// Updates the local flag without calling the listener; onRoomFlagsChanged() runs when a
// RoomFlagsMsg arrives.
bool NetClient::setRoomOpen(bool open) {
    if (!isMasterClient()) return false;
    room_.open = open;  // so a change of the other flag right after keeps this one
    send(SetRoomFlagsMsg{open, room_.visible});
    return true;
}

bool NetClient::setRoomVisible(bool visible) {
    if (!isMasterClient()) return false;
    room_.visible = visible;
    send(SetRoomFlagsMsg{room_.open, visible});
    return true;
}

bool NetClient::loadScene(const std::string& scene) {
    if (!isMasterClient() || !validName(scene)) return false;
    send(LoadSceneMsg{scene});
    loadedScene_ = scene;
    listener_->onLoadScene(scene);
    return true;
}

// View ids are the actor number times kViewsPerActor plus a counter that starts at 1, so actors'
// ranges do not overlap. If kViewsPerActor were 100, actor 2 asking for two views first would get
// 201 and 202. The request is refused when its last id would run into the next actor's range.
const NetObject* NetClient::instantiate(const std::string& templateName, const Vec3f& position,
                                        const Quat& rotation, int views) {
    if (!inRoom() || !validName(templateName) || views < 1 ||
        views > static_cast<int>(kMaxViewsPerObject) || nextView_ + views > kViewsPerActor)
        return nullptr;
    ObjectCreatedMsg created{room_.actor, templateName, position, rotation, {}};
    for (int i = 0; i < views; ++i)
        created.viewIds.push_back(room_.actor * kViewsPerActor + nextView_ + i);
    // Sent before the local creation, so calls made from inside onObjectCreated() go out after the
    // object they refer to. handleObject() then moves nextView_ past these ids.
    send(InstantiateMsg{templateName, position, rotation, created.viewIds});
    handleObject(created);
    return objectOf(created.viewIds.front());
}

const NetObject* NetClient::objectOf(int viewId) const {
    auto it = room_.objects.find(viewId);
    return it == room_.objects.end() ? nullptr : it->second.get();
}

bool NetClient::isMine(int viewId) const {
    const NetObject* object = objectOf(viewId);
    return object && inRoom() && object->owner == room_.actor;
}

bool NetClient::call(int viewId, const std::string& method, const NetArgs& args, bool buffered) {
    if (!inRoom() || !objectOf(viewId) || !validName(method) || args.size() > kMaxCallArgs)
        return false;
    // Sending comes before the local callback, so further calls made inside onCall() are sent
    // after this one.
    send(CallMsg{viewId, method, args, buffered});
    listener_->onCall(NetCall{room_.actor, viewId, method, args});
    return true;
}

// ---- events ----

void NetClient::handle(const ServerMessage& message) {
    std::visit(
        Overloaded{
            [&](const WelcomeMsg& m) {
                if (state_ != ClientState::Connecting) return;
                // A first estimate that ignores the reply's travel time; the pongs refine it.
                clockOffsetMs_ = m.serverTimeMs - now();
                state_ = ClientState::ConnectedToMaster;
                sendPing();
                listener_->onConnectedToMaster();
            },
            [&](const PongMsg& m) {
                std::int64_t t = now();
                std::int64_t rtt = t - m.clientTimeMs;
                if (rtt < 0) return;
                // A negative best means no sample yet. The counter rises only for slower samples:
                // with a best of 40 ms, nine pongs of 60 ms are ignored and the tenth replaces it,
                // so the offset can follow a route that has become slower.
                if (bestRoundTrip_ < 0 || rtt <= bestRoundTrip_ ||
                    ++pongsSinceBest_ >= kPongsPerBest) {
                    bestRoundTrip_ = rtt;
                    pongsSinceBest_ = 0;
                    // Assumes the server read its clock halfway through the trip. A ping sent at
                    // 1000 and answered at 1040 with server time 5030 gives 5030 - 1020 = 4010.
                    clockOffsetMs_ = m.serverTimeMs - (m.clientTimeMs + rtt / 2);
                }
            },
            [&](const ErrorMsg& m) { handleError(m); },
            [&](const LobbyJoinedMsg&) {
                if (state_ != ClientState::JoiningLobby) return;
                state_ = ClientState::InLobby;
                listener_->onJoinedLobby();
            },
            [&](const LobbyLeftMsg&) {
                // The check keeps a join started in the meantime from being overwritten.
                if (state_ == ClientState::InLobby) state_ = ClientState::ConnectedToMaster;
                roomList_.clear();
                listener_->onLeftLobby();
            },
            [&](const RoomListMsg& m) {
                roomList_ = m.rooms;
                listener_->onRoomListUpdate(roomList_);
            },
            [&](const RoomJoinedMsg& m) { handleJoined(m); },
            [&](const RoomLeftMsg&) {
                if (state_ != ClientState::Leaving) return;
                state_ = ClientState::ConnectedToMaster;
                room_ = Room{};
                listener_->onLeftRoom();
            },
            [&](const PlayerEnteredMsg& m) {
                if (!inRoom()) return;
                NetPlayer p{m.player.actor, m.player.nickname, m.player.active, m.player.props};
                room_.players[p.number] = p;
                listener_->onPlayerEntered(p);
            },
            [&](const PlayerLeftMsg& m) {
                if (!inRoom()) return;
                auto it = room_.players.find(m.actor);
                if (it == room_.players.end()) return;
                // Copied because the entry may be erased below, while the listener still needs the
                // player. A dropped player keeps the entry and its objects; one who left loses
                // both, and onObjectsRemoved() runs before onPlayerLeft().
                NetPlayer p = it->second;
                p.active = false;
                if (m.dropped) {
                    it->second.active = false;
                } else {
                    room_.players.erase(it);
                    removeObjectsOf(m.actor);
                }
                listener_->onPlayerLeft(p, m.dropped);
            },
            [&](const PlayerPropsMsg& m) {
                if (!inRoom()) return;
                auto it = room_.players.find(m.actor);
                if (it == room_.players.end()) return;
                // Merges key by key: properties missing from the message keep their values, and
                // the listener gets just the changed ones.
                for (const auto& [k, v] : m.props) it->second.props[k] = v;
                listener_->onPlayerPropertiesChanged(it->second, m.props);
            },
            [&](const RoomPropsMsg& m) {
                if (!inRoom()) return;
                for (const auto& [k, v] : m.props) room_.props[k] = v;
                listener_->onRoomPropertiesChanged(m.props);
            },
            [&](const RoomFlagsMsg& m) {
                if (!inRoom()) return;
                room_.open = m.open;
                room_.visible = m.visible;
                listener_->onRoomFlagsChanged(m.open, m.visible);
            },
            [&](const MasterChangedMsg& m) {
                if (!inRoom()) return;
                room_.master = m.actor;
                listener_->onMasterClientSwitched(m.actor);
            },
            [&](const SceneLoadMsg& m) {
                if (!inRoom() || !syncScene_) return;
                loadedScene_ = m.scene;
                listener_->onLoadScene(m.scene);
            },
            [&](const ObjectCreatedMsg& m) {
                if (inRoom()) handleObject(m);
            },
            [&](const CallReceivedMsg& m) {
                if (!inRoom()) return;
                listener_->onCall(NetCall{m.actor, m.viewId, m.method, m.args});
            },
        },
        message);
}

void NetClient::handleError(const ErrorMsg& error) {
    lastError_ = std::string(errorName(error.code)) + ": " + error.text;
    if (error.code == ErrorCode::VersionMismatch) {
        transport_->disconnect(peer_);
        state_ = ClientState::Disconnecting;
        return;
    }
    // An error about some other request may arrive while a join is waiting. It goes to onError()
    // and leaves the join pending.
    const bool answersJoin =
        state_ == ClientState::Joining && (error.request == requestIndex<CreateRoomMsg>() ||
                                           error.request == requestIndex<JoinRoomMsg>() ||
                                           error.request == requestIndex<JoinRandomMsg>() ||
                                           error.request == requestIndex<RejoinMsg>());
    if (!answersJoin) {
        listener_->onError(error.code, error.text);
        return;
    }
    state_ = stateBeforeJoin_;
    Pending kind = pending_;
    pending_ = Pending::None;
    // A rejoin refused for a rate limit, or because the seat's old connection still looks
    // alive to the server, may be tried again; any other refusal means the seat is gone.
    if (kind == Pending::Rejoin && error.code != ErrorCode::RateLimited &&
        error.code != ErrorCode::AlreadyInRoom)
        seat_.reset();
    switch (kind) {
        case Pending::Create:
            listener_->onCreateRoomFailed(error.code, error.text);
            break;
        case Pending::JoinRandom:
            listener_->onJoinRandomFailed(error.code, error.text);
            break;
        default:
            listener_->onJoinRoomFailed(error.code, error.text);
            break;
    }
}

// The room, the seat and the state are filled in before any callback, so a listener can query the
// client or send requests from inside onJoinedRoom(). The scene comes last, and is skipped if it
// is the one last loaded here.
void NetClient::handleJoined(const RoomJoinedMsg& joined) {
    if (state_ != ClientState::Joining) return;
    Pending kind = pending_;
    pending_ = Pending::None;
    state_ = ClientState::Joined;
    room_ = Room{};
    room_.name = joined.name;
    room_.actor = joined.actor;
    room_.master = joined.master;
    room_.maxPlayers = joined.maxPlayers;
    room_.open = joined.open;
    room_.visible = joined.visible;
    room_.props = joined.roomProps;
    for (const auto& p : joined.players)
        room_.players[p.actor] = NetPlayer{p.actor, p.nickname, p.active, p.props};
    seat_ = Seat{joined.name, joined.actor, joined.token};
    nextView_ = 1;
    if (kind == Pending::Create && joined.created) listener_->onCreatedRoom();
    listener_->onJoinedRoom();
    if (syncScene_ && !joined.scene.empty() && joined.scene != loadedScene_) {
        loadedScene_ = joined.scene;
        listener_->onLoadScene(joined.scene);
    }
}

// Serves both local and received creations. Each view id maps to the same shared object, so it
// lives until its last id is removed. For the local actor the counter moves past the highest id:
// with 100 ids per actor, 205 makes the next at least 6.
void NetClient::handleObject(const ObjectCreatedMsg& created) {
    auto object = std::make_shared<NetObject>(NetObject{
        created.actor, created.templateName, created.position, created.rotation, created.viewIds});
    for (int id : created.viewIds) room_.objects[id] = object;
    if (created.actor == room_.actor) {
        // A replay after a rejoin brings back identities already handed out.
        for (int id : created.viewIds) nextView_ = std::max(nextView_, id % kViewsPerActor + 1);
    }
    listener_->onObjectCreated(*object);
}

// Collects the ids while erasing and reports them once at the end, when the objects can no longer
// be looked up. An object with several views contributes every one of its ids.
void NetClient::removeObjectsOf(int owner) {
    std::vector<int> removed;
    for (auto it = room_.objects.begin(); it != room_.objects.end();) {
        if (it->second->owner == owner) {
            removed.push_back(it->first);
            it = room_.objects.erase(it);
        } else {
            ++it;
        }
    }
    if (!removed.empty()) listener_->onObjectsRemoved(owner, removed);
}

}  // namespace village
