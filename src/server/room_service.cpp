/*
 * Turns transport events into room changes and replies. A received message is charged to the
 * client's budget, decoded and dispatched to a handler, which refuses it or changes the room and
 * tells its players. A connection names its room and actor while the seat names its peer; joining,
 * dropping, rejoining and leaving must update both sides. Slow clients and room list changes are
 * only marked during a message and settled at the end of handle or in tick, so tick has to be
 * called regularly.
 */
#include "server/room_service.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/base/debug_log.h"

namespace village {
namespace {

// Merges the lambdas given to std::visit into one object with an overload for each message type,
// so the variant's current type picks the handler.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Not constexpr: Emscripten's libc++ cannot build a std::variant at compile time.
template <typename T>
int requestOf() {
    // The index of a type in the ClientMessage variant serves as its request number in error
    // replies; dispatch takes the same number from message.index().
    ClientMessage m = T{};
    return static_cast<int>(m.index());
}

// Compares secrets in time that does not depend on where they differ.
bool sameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered with OR and judged after the loop, so a mismatch in the first byte
    // costs as many steps as one in the last.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

RoomService::RoomService(Transport& transport, ServerConfig config, ServerStats& stats, Clock clock)
    : transport_(transport), config_(std::move(config)), stats_(stats), clock_(std::move(clock)) {}

std::int64_t RoomService::now() const {
    // A clock passed to the constructor replaces the steady clock, and budgets, deadlines and log
    // windows all follow it because they read the time through here.
    if (clock_) return clock_();
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so seat deadlines and message
    // budgets keep their length.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const Room* RoomService::room(const std::string& name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

void RoomService::log(const std::string& text) const {
    if (DebugLog::enabled()) DebugLog::write("server: " + text);
}

// ---- connections ----

void RoomService::handle(const TransportEvent& event) {
    switch (event.kind) {
        case TransportEvent::Kind::Connected:
            connected(event.peer);
            break;
        case TransportEvent::Kind::Disconnected:
            disconnected(event.peer);
            break;
        case TransportEvent::Kind::Received: {
            auto it = connections_.find(event.peer);
            // A peer refused in connected was never entered in connections_, so anything it still
            // sends before its link closes is ignored here.
            if (it != connections_.end()) received(it->second, event.data);
            break;
        }
    }
    // The list goes out first because sending it can mark further clients as slow; the next call
    // then drops those in the same turn.
    pushRoomList();
    dropSlowClients();
}

void RoomService::connected(PeerId peer) {
    std::string address = transport_.peerAddress(peer);
    Connection c;
    c.peer = peer;
    c.address = address;
    // A new client starts with a full budget, so its opening burst is not held against it.
    c.tokens = config_.messageBurst;
    c.refilledMs = now();
    c.lastHeardMs = c.refilledMs;
    // Both limits are tested before the connection is counted: with maxPeersPerAddress at 4, the
    // fourth connection finds a count of 3 and is let in, and the fifth finds 4 and is refused.
    if (static_cast<int>(connections_.size()) >= config_.maxClients ||
        perAddress_[address] >= config_.maxPeersPerAddress) {
        std::string line = "refused a connection from " + address + ": too many connections";
        if (connectionRefusalLog_.allow(now(), line)) log(line);
        stats_.refusals++;
        send(peer, ErrorMsg{ErrorCode::LimitReached, "too many connections", -1});
        transport_.disconnect(peer);
        // Looking up the count creates an entry of zero for a new address; removing it keeps
        // refused addresses from piling up in the map.
        if (perAddress_[address] == 0) perAddress_.erase(address);
        return;
    }
    perAddress_[address]++;
    connections_.emplace(peer, std::move(c));
    stats_.clients = static_cast<std::int64_t>(connections_.size());
}

void RoomService::disconnected(PeerId peer) {
    auto it = connections_.find(peer);
    // Peers that were refused, or already removed by dropSlowClients, have no entry, so a late
    // event for them changes nothing and the address count is not lowered twice.
    if (it == connections_.end()) return;
    Connection& c = it->second;
    // The seat is dropped while the connection still exists, since roomOf and the actor number are
    // read from it. A connection whose room name was cleared by a leave, a takeover or the end of
    // its room touches no seat.
    if (Room* room = roomOf(c)) dropSeat(*room, c.actor);
    if (--perAddress_[c.address] <= 0) perAddress_.erase(c.address);
    connections_.erase(it);
    stats_.clients = static_cast<std::int64_t>(connections_.size());
}

// Clients that stopped reading: their queue is thrown away and their seat kept for the
// room's time-to-live, as for any other drop.
void RoomService::dropSlowClients() {
    while (!slow_.empty()) {
        // Dropping one client tells the others in its room, which can push another over its queue
        // limit, so the set is read afresh on each pass instead of being iterated.
        PeerId peer = *slow_.begin();
        slow_.erase(slow_.begin());
        auto it = connections_.find(peer);
        if (it == connections_.end()) continue;
        log("dropped client " + std::to_string(peer) + " (" + it->second.address +
            "): too much unacknowledged data queued for it");
        stats_.slowClientsDropped++;
        transport_.disconnectNow(peer);
        // The bookkeeping is done here directly instead of waiting for the transport to report the
        // disconnect.
        disconnected(peer);
    }
}

void RoomService::closeAll() {
    for (auto& [peer, c] : connections_) transport_.disconnect(peer);
    // Without the flush the goodbyes could sit in the transport until its next turn. The
    // connections stay in the map; the caller goes on polling for the disconnects.
    transport_.flush();
}

bool RoomService::takeToken(Connection& c) {
    std::int64_t t = now();
    // The budget refills with the time passed and is capped at the burst size. At 50 messages a
    // second, 100 ms add 100 * 50 / 1000 = 5 tokens; with a burst of 20, a client holding 18 ends
    // at 20, not 23.
    c.tokens = std::min(config_.messageBurst, c.tokens + static_cast<double>(t - c.refilledMs) *
                                                             config_.messagesPerSecond / 1000.0);
    c.refilledMs = t;
    // The refill above is kept even when the message is refused, so fractions of a token add up
    // across quick calls instead of being lost.
    if (c.tokens < 1) return false;
    c.tokens -= 1;
    return true;
}

void RoomService::received(Connection& c, const std::vector<std::uint8_t>& bytes) {
    stats_.messages++;
    const std::int64_t t = now();
    // Set before the budget is checked, so a client that is being rate limited still counts as
    // alive when someone tries to rejoin its seat.
    c.lastHeardMs = t;
    if (!takeToken(c)) {
        stats_.refusals++;
        // One reply and one line a second at most, so a flood does not turn into a flood of
        // replies; the line says how many were refused since the last one.
        if (t - c.lastRateReplyMs >= 1000) {
            c.lastRateReplyMs = t;
            std::string line =
                "rate limited client " + std::to_string(c.peer) + " (" + c.address + ")";
            if (c.refusalLog.allow(t, line)) log(line);
            send(c.peer, ErrorMsg{ErrorCode::RateLimited, "too many messages", -1});
        } else {
            std::string unused;
            c.refusalLog.allow(t, unused);
        }
        return;
    }
    DecodeError error;
    auto message = decodeClientMessage(bytes, &error);
    if (!message) {
        // A client with another protocol version is told both versions and disconnected, while one
        // malformed message only earns an error and the connection stays.
        if (error.versionMismatch) {
            refuse(c, -1, ErrorCode::VersionMismatch,
                   "this server speaks protocol version " + std::to_string(kProtocolVersion) +
                       ", the client " + std::to_string(error.peerVersion));
            transport_.disconnect(c.peer);
        } else {
            refuse(c, -1, ErrorCode::BadMessage, error.text);
        }
        return;
    }
    dispatch(c, *message);
}

void RoomService::dispatch(Connection& c, const ClientMessage& message) {
    const bool hello = std::holds_alternative<HelloMsg>(message);
    const bool ping = std::holds_alternative<PingMsg>(message);
    // Only a hello or a ping passes before login, so the other handlers can count on c.nickname
    // having been set by onHello.
    if (!c.loggedIn && !hello && !ping) {
        refuse(c, static_cast<int>(message.index()), ErrorCode::NotLoggedIn, "say hello first");
        return;
    }
    // There is no catch-all overload, so a message type added to the variant needs a handler here
    // before this compiles.
    std::visit(Overloaded{
                   [&](const HelloMsg& m) { onHello(c, m); },
                   [&](const PingMsg& m) {
                       send(c.peer, PongMsg{m.clientTimeMs, now()});
                   },
                   [&](const JoinLobbyMsg&) { onJoinLobby(c); },
                   [&](const LeaveLobbyMsg&) { onLeaveLobby(c); },
                   [&](const CreateRoomMsg& m) { onCreateRoom(c, m); },
                   [&](const JoinRoomMsg& m) { onJoinRoom(c, m); },
                   [&](const JoinRandomMsg&) { onJoinRandom(c); },
                   [&](const RejoinMsg& m) { onRejoin(c, m); },
                   [&](const LeaveRoomMsg&) { onLeaveRoom(c); },
                   [&](const SetPlayerPropsMsg& m) { onSetPlayerProps(c, m); },
                   [&](const SetRoomPropsMsg& m) { onSetRoomProps(c, m); },
                   [&](const SetRoomFlagsMsg& m) { onSetRoomFlags(c, m); },
                   [&](const LoadSceneMsg& m) { onLoadScene(c, m); },
                   [&](const InstantiateMsg& m) { onInstantiate(c, m); },
                   [&](const CallMsg& m) { onCall(c, m); },
               },
               message);
}

void RoomService::refuse(Connection& c, int request, ErrorCode code, const std::string& text) {
    stats_.refusals++;
    if (DebugLog::enabled()) {
        std::string line = "refused " +
                           std::string(request >= 0 ? clientMessageName(request) : "a message") +
                           " from client " + std::to_string(c.peer) + " (" + c.address +
                           "): " + errorName(code) + ": " + text;
        // allow may append the number of lines held back to the text, so it has to run before the
        // line is logged.
        if (c.refusalLog.allow(now(), line)) log(line);
    }
    // The text is cut to the protocol's bound because it can include strings that came from the
    // client, such as a method name. A request of -1 means the error answers no particular
    // request.
    send(c.peer, ErrorMsg{code, text.substr(0, kMaxErrorTextBytes), request});
}

// ---- sending ----

void RoomService::sendBytes(PeerId peer, const Bytes& bytes) {
    // Once marked slow, a client gets nothing more, so its queue stops growing until
    // dropSlowClients removes it.
    if (slow_.count(peer)) return;
    transport_.send(peer, bytes);
    // The client is only marked here. Removing it at once would change connections_ and the room's
    // seats while a handler or broadcast further up the call still holds references to them or is
    // looping over them.
    if (transport_.queuedBytes(peer) > config_.maxQueuedBytesPerClient) slow_.insert(peer);
}

void RoomService::send(PeerId peer, const ServerMessage& message) {
    sendBytes(peer, encodeMessage(message));
}

void RoomService::broadcastBytes(Room& room, const Bytes& bytes, int exceptActor) {
    for (const auto& [actor, seat] : room.seats)
        if (seat.active && actor != exceptActor) sendBytes(seat.peer, bytes);
}

void RoomService::broadcast(Room& room, const ServerMessage& message, int exceptActor) {
    // The message is encoded once and the same bytes go to each active seat.
    broadcastBytes(room, encodeMessage(message), exceptActor);
}

void RoomService::lobbyChanged() {
    roomListDirty_ = true;
}

RoomListMsg RoomService::roomList() const {
    RoomListMsg list;
    for (const auto& [name, room] : rooms_) {
        if (!room->listed()) continue;
        list.rooms.push_back(room->info());
        // The check follows the push, so the list stops at exactly kMaxListedRooms entries;
        // unlisted rooms were skipped above and take no place in it.
        if (list.rooms.size() >= kMaxListedRooms) break;
    }
    return list;
}

// Changes to rooms are gathered into one list at most every roomListIntervalMs: with every
// seat and flag change pushing the whole list to every lobby client, a busy server would spend
// its time and its clients' links on lists nobody reads before the next one.
void RoomService::pushRoomList() {
    if (!roomListDirty_) return;
    const std::int64_t t = now();
    // The dirty flag stays set when it is too early, so a later handle or tick sends the change.
    // With an interval of 500 ms and a list sent at 1000, a change at 1200 waits for the first
    // call at 1500 or later.
    if (t - lastRoomListMs_ < config_.roomListIntervalMs) return;
    roomListDirty_ = false;
    lastRoomListMs_ = t;
    bool anyone = std::any_of(connections_.begin(), connections_.end(),
                              [](const auto& c) { return c.second.inLobby; });
    // The change can be forgotten when the lobby is empty, because onJoinLobby sends a newcomer
    // the current list.
    if (!anyone) return;
    Bytes bytes = encodeMessage(roomList());
    for (const auto& [peer, c] : connections_)
        if (c.inLobby) sendBytes(peer, bytes);
}

std::string RoomService::newToken() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::string token;
    // 128 bits from the system's random source.
    for (int i = 0; i < 4; ++i) {
        // Each of the four words gives four bytes and each byte two hex digits, so a token has 32
        // characters, the low digit of each byte first.
        std::uint32_t word = device();
        for (int b = 0; b < 4; ++b) {
            token.push_back(kHex[(word >> (b * 8)) & 0xf]);
            token.push_back(kHex[(word >> (b * 8 + 4)) & 0xf]);
        }
    }
    return token;
}

// ---- login and lobby ----

void RoomService::onHello(Connection& c, const HelloMsg& m) {
    if (c.loggedIn)
        return refuse(c, requestOf<HelloMsg>(), ErrorCode::AlreadyLoggedIn, "hello again");
    // Login is only a nickname, with no account behind it; from here on dispatch lets the client's
    // other requests through.
    c.loggedIn = true;
    c.nickname = m.nickname;
    log("client " + std::to_string(c.peer) + " (" + c.address + ") logged in as '" + m.nickname +
        "'");
    send(c.peer, WelcomeMsg{now()});
}

void RoomService::onJoinLobby(Connection& c) {
    // The lobby and a room exclude each other: a seated client is refused here, and taking a seat
    // clears inLobby.
    if (!c.room.empty())
        return refuse(c, requestOf<JoinLobbyMsg>(), ErrorCode::AlreadyInRoom, "in a room");
    c.inLobby = true;
    send(c.peer, LobbyJoinedMsg{});
    // Sent directly, since pushRoomList runs only after a change and a quiet server would leave
    // the newcomer without a list.
    send(c.peer, roomList());
}

void RoomService::onLeaveLobby(Connection& c) {
    c.inLobby = false;
    send(c.peer, LobbyLeftMsg{});
}

// ---- rooms ----

Room* RoomService::roomOf(Connection& c) {
    // The connection keeps its room's name, not a pointer, so a room erased in the meantime gives
    // null here. An empty name means the client is in no room.
    if (c.room.empty()) return nullptr;
    auto it = rooms_.find(c.room);
    return it == rooms_.end() ? nullptr : it->second.get();
}

bool RoomService::canEnterRoom(Connection& c, int request) {
    // Entering a room is refused while the client holds a seat, because a connection has space for
    // one room and one actor number. On false the error has already been sent, so the caller just
    // returns.
    if (!c.room.empty()) {
        refuse(c, request, ErrorCode::AlreadyInRoom, "leave the room first");
        return false;
    }
    return true;
}

void RoomService::onCreateRoom(Connection& c, const CreateRoomMsg& m) {
    const int request = requestOf<CreateRoomMsg>();
    if (!canEnterRoom(c, request)) return;
    if (rooms_.count(m.name)) return refuse(c, request, ErrorCode::RoomExists, "name taken");
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms)
        return refuse(c, request, ErrorCode::TooManyRooms, "server full");
    auto room = std::make_unique<Room>();
    room->name = m.name;
    // Values out of range are pulled in, not refused: a request for 0 players makes a room for 1,
    // and a negative time-to-live becomes 0, which gives up a dropped seat at once.
    room->maxPlayers = std::clamp(m.maxPlayers, 1, kMaxPlayersPerRoom);
    room->playerTtlMs = std::clamp(m.playerTtlMs, 0, kMaxPlayerTtlMs);
    room->open = m.open;
    room->visible = m.visible;
    // The reference is taken before the pointer moves into the map; the room itself stays where it
    // is, so it remains valid.
    Room& r = *room;
    rooms_.emplace(m.name, std::move(room));
    stats_.rooms = static_cast<std::int64_t>(rooms_.size());
    log("room '" + m.name + "' created by client " + std::to_string(c.peer));
    seatInRoom(c, r, true);
}

void RoomService::onJoinRoom(Connection& c, const JoinRoomMsg& m) {
    const int request = requestOf<JoinRoomMsg>();
    if (!canEnterRoom(c, request)) return;
    auto it = rooms_.find(m.name);
    if (it == rooms_.end()) return refuse(c, request, ErrorCode::RoomNotFound, "no such room");
    Room& room = *it->second;
    // Only open is tested, so a hidden room can still be joined by its name, while the room list
    // and onJoinRandom need it to be visible as well.
    if (!room.open) return refuse(c, request, ErrorCode::RoomClosed, "room closed");
    // Seats of dropped players count until their time runs out, so a room for two with one active
    // and one dropped player is full to newcomers; the dropped one returns through onRejoin.
    if (static_cast<int>(room.seats.size()) >= room.maxPlayers)
        return refuse(c, request, ErrorCode::RoomFull, "room full");
    seatInRoom(c, room, false);
}

void RoomService::onJoinRandom(Connection& c) {
    const int request = requestOf<JoinRandomMsg>();
    if (!canEnterRoom(c, request)) return;
    for (auto& [name, room] : rooms_) {
        // Takes the first room in map order that is listed and has a free seat, so the choice is
        // not actually random.
        if (room->listed() && static_cast<int>(room->seats.size()) < room->maxPlayers) {
            seatInRoom(c, *room, false);
            return;
        }
    }
    refuse(c, request, ErrorCode::NoOpenRoom, "no open room");
}

void RoomService::seatInRoom(Connection& c, Room& room, bool created) {
    Seat seat;
    // Actor numbers are not reused within a room, so a newcomer cannot be mistaken for a player
    // who left or inherit that player's range of view ids.
    seat.actor = room.nextActor++;
    seat.nickname = c.nickname;
    seat.token = newToken();
    seat.peer = c.peer;
    c.room = room.name;
    c.actor = seat.actor;
    c.inLobby = false;
    PlayerInfo info{seat.actor, seat.nickname, true, {}};
    // The seat is stored before sendJoined, so the player list in the reply includes the newcomer.
    room.seats.emplace(seat.actor, seat);
    // A master of 0 means a new room, or one whose players have all dropped; the newcomer takes
    // over before the reply reports the master.
    if (room.master == 0) room.master = seat.actor;
    log("client " + std::to_string(c.peer) + " joined room '" + room.name + "' as player " +
        std::to_string(seat.actor));
    sendJoined(c, room, room.seats.at(seat.actor), created, false);
    broadcast(room, PlayerEnteredMsg{info}, seat.actor);
    lobbyChanged();
}

void RoomService::sendJoined(Connection& c, Room& room, const Seat& seat, bool created,
                             bool rejoined) {
    RoomJoinedMsg joined;
    joined.name = room.name;
    joined.actor = seat.actor;
    joined.token = seat.token;
    joined.master = room.master;
    joined.maxPlayers = room.maxPlayers;
    joined.playerTtlMs = room.playerTtlMs;
    joined.open = room.open;
    joined.visible = room.visible;
    joined.created = created;
    joined.rejoined = rejoined;
    joined.scene = room.scene;
    // The list includes dropped players, each marked as not active, so the newcomer knows of seats
    // that may come back.
    joined.players = room.playerInfos();
    joined.roomProps = room.props;
    send(c.peer, joined);
    // Everything buffered, in the order it happened, before anything newer.
    for (const BufferedEvent& e : room.buffered) sendBytes(c.peer, *e.bytes);
}

void RoomService::onRejoin(Connection& c, const RejoinMsg& m) {
    const int request = requestOf<RejoinMsg>();
    // The open flag and the player limit are not checked for a rejoin: the seat was kept and still
    // counts towards the room's size.
    if (!canEnterRoom(c, request)) return;
    auto it = rooms_.find(m.name);
    Seat* seat = it == rooms_.end() ? nullptr : it->second->seat(m.actor);
    // One answer for a missing seat and a wrong token, so a guess learns nothing.
    if (!seat || !sameSecret(seat->token, m.token))
        return refuse(c, request, ErrorCode::BadToken, "no seat for that token");
    Room& room = *it->second;
    // An active seat means the server has not yet seen the old connection end, which happens when
    // a client crashes and comes back before the transport times it out.
    if (seat->active) {
        auto old = connections_.find(seat->peer);
        // A seat whose player is still there is not up for grabs, whoever holds its token;
        // the player's client pings every second.
        if (old != connections_.end() && now() - old->second.lastHeardMs < config_.rejoinAliveMs)
            return refuse(c, request, ErrorCode::AlreadyInRoom,
                          "the seat's player is still connected; try again in a few seconds");
        // The old connection has gone quiet (a crashed or restarted client): the token holder
        // takes over, and the old connection is told why before it goes.
        if (old != connections_.end()) {
            // Clearing the old connection's room keeps its coming disconnect from dropping the
            // seat that the new connection now holds.
            old->second.room.clear();
            old->second.actor = 0;
            send(seat->peer, ErrorMsg{ErrorCode::BadToken,
                                      "your seat was taken over with its rejoin token", -1});
            transport_.disconnect(seat->peer);
        }
    }
    // A token opens the seat once: a copy of the old one is worth nothing after this.
    seat->token = newToken();
    // Remembered before the seat is made active, because the others are told of a return only if
    // they were told of the drop.
    const bool wasActive = seat->active;
    seat->active = true;
    seat->peer = c.peer;
    seat->nickname = c.nickname;
    c.room = room.name;
    c.actor = seat->actor;
    c.inLobby = false;
    log("client " + std::to_string(c.peer) + " rejoined room '" + room.name + "' as player " +
        std::to_string(seat->actor));
    // Run after the seat is active and before the reply: if all had dropped and master was 0, the
    // returning player can be elected, and the joined message already carries the result.
    const bool masterChanged = room.electMaster();
    sendJoined(c, room, *seat, false, true);
    if (!wasActive)
        broadcast(room,
                  PlayerEnteredMsg{PlayerInfo{seat->actor, seat->nickname, true, seat->props}},
                  seat->actor);
    // The returning player is left out, having read the master from the joined message.
    if (masterChanged) broadcast(room, MasterChangedMsg{room.master}, seat->actor);
}

void RoomService::onLeaveRoom(Connection& c) {
    Room* room = roomOf(c);
    if (!room) return refuse(c, requestOf<LeaveRoomMsg>(), ErrorCode::NotInRoom, "not in a room");
    int actor = c.actor;
    // The connection is detached before the seat goes, using the actor number copied above.
    // Leaving on purpose gives up the seat whatever the room's time-to-live.
    c.room.clear();
    c.actor = 0;
    send(c.peer, RoomLeftMsg{});
    leaveSeat(*room, actor);
}

void RoomService::leaveSeat(Room& room, int actor) {
    // Erased before the broadcast, so the leaver is not among those told. The last seat to go
    // takes the room with it in afterSeatChange, so callers must not use their Room reference
    // after this method.
    room.seats.erase(actor);
    room.removeObjectsOf(actor);
    log("player " + std::to_string(actor) + " left room '" + room.name + "'");
    broadcast(room, PlayerLeftMsg{actor, false});
    afterSeatChange(room);
}

void RoomService::dropSeat(Room& room, int actor) {
    Seat* seat = room.seat(actor);
    if (!seat) return;
    if (room.playerTtlMs <= 0) return leaveSeat(room, actor);
    // Marked inactive before the broadcast, so nothing is sent to the lost peer. The seat keeps
    // its token, properties and objects for a rejoin.
    seat->active = false;
    seat->peer = 0;
    seat->dropDeadlineMs = now() + room.playerTtlMs;
    // The entry is not taken out when the player comes back; tick compares it with the seat and
    // ignores it if it no longer fits.
    drops_.emplace(seat->dropDeadlineMs, room.name, actor);
    log("player " + std::to_string(actor) + " dropped from room '" + room.name + "'");
    broadcast(room, PlayerLeftMsg{actor, true});
    afterSeatChange(room);
}

// Hands the master on, and lets the room go once nobody holds a seat.
void RoomService::afterSeatChange(Room& room) {
    if (room.seats.empty()) {
        log("room '" + room.name + "' closed");
        rooms_.erase(room.name);  // `room` is gone after this line
        stats_.rooms = static_cast<std::int64_t>(rooms_.size());
        lobbyChanged();
        return;
    }
    // When the last active player drops, the master becomes 0 and there is nobody to tell; the
    // next to join or rejoin takes it over.
    if (room.electMaster() && room.master != 0) broadcast(room, MasterChangedMsg{room.master});
    lobbyChanged();
}

void RoomService::tick() {
    pushRoomList();
    dropSlowClients();
    // Only the seats dropped so far are looked at, in the order their time runs out: walking
    // every room a hundred times a second cost a busy server a millisecond each time.
    const std::int64_t t = now();
    while (!drops_.empty() && std::get<0>(*drops_.begin()) <= t) {
        // Copied out by value, because the erase below destroys the entry.
        const auto [deadline, name, actor] = *drops_.begin();
        drops_.erase(drops_.begin());
        auto it = rooms_.find(name);
        if (it == rooms_.end()) continue;
        // A seat taken back (or dropped again later) has moved on from this deadline.
        const Seat* seat = it->second->seat(actor);
        // A player dropped at 10000 with 5000 ms to live has the deadline 15000. If they rejoin
        // and drop again at 12000, the seat says 17000, so the entry for 15000 is skipped and the
        // later one decides.
        if (!seat || seat->active || seat->dropDeadlineMs != deadline) continue;
        leaveSeat(*it->second, actor);
    }
}

// ---- inside a room ----

namespace {

// Applies `changes` to `props` unless the result would hold more than the bound.
bool mergeProps(NetProperties& props, const NetProperties& changes) {
    // Only new keys count towards the bound, so a full set can still have its values changed. The
    // check comes before any write, so a refused change leaves props untouched.
    std::size_t added = 0;
    for (const auto& [k, v] : changes)
        if (!props.count(k)) ++added;
    if (props.size() + added > kMaxProperties) return false;
    for (const auto& [k, v] : changes) props[k] = v;
    return true;
}

}  // namespace

void RoomService::onSetPlayerProps(Connection& c, const SetPlayerPropsMsg& m) {
    const int request = requestOf<SetPlayerPropsMsg>();
    Room* room = roomOf(c);
    if (!room) return refuse(c, request, ErrorCode::NotInRoom, "not in a room");
    // A connection with a room also has a seat in it, since leaving, takeover and the end of a
    // room clear both together; that is why the seat is used without a null check.
    Seat* seat = room->seat(c.actor);
    if (!mergeProps(seat->props, m.props))
        return refuse(c, request, ErrorCode::LimitReached, "too many player properties");
    // Only the changes are sent; players who join later get the merged properties in the joined
    // message.
    broadcast(*room, PlayerPropsMsg{c.actor, m.props});
}

void RoomService::onSetRoomProps(Connection& c, const SetRoomPropsMsg& m) {
    const int request = requestOf<SetRoomPropsMsg>();
    Room* room = roomOf(c);
    if (!room) return refuse(c, request, ErrorCode::NotInRoom, "not in a room");
    if (!mergeProps(room->props, m.props))
        return refuse(c, request, ErrorCode::LimitReached, "too many room properties");
    broadcast(*room, RoomPropsMsg{c.actor, m.props});
}

void RoomService::onSetRoomFlags(Connection& c, const SetRoomFlagsMsg& m) {
    const int request = requestOf<SetRoomFlagsMsg>();
    Room* room = roomOf(c);
    if (!room) return refuse(c, request, ErrorCode::NotInRoom, "not in a room");
    if (room->master != c.actor) return refuse(c, request, ErrorCode::NotMaster, "master only");
    room->open = m.open;
    room->visible = m.visible;
    broadcast(*room, RoomFlagsMsg{m.open, m.visible});
    // Either flag can add the room to the public list or take it off, so the lobby needs a new
    // one.
    lobbyChanged();
}

void RoomService::onLoadScene(Connection& c, const LoadSceneMsg& m) {
    const int request = requestOf<LoadSceneMsg>();
    Room* room = roomOf(c);
    if (!room) return refuse(c, request, ErrorCode::NotInRoom, "not in a room");
    if (room->master != c.actor) return refuse(c, request, ErrorCode::NotMaster, "master only");
    // Stored so that players who join or rejoin later learn the scene from the joined message;
    // those present get the broadcast.
    room->scene = m.scene;
    broadcast(*room, SceneLoadMsg{c.actor, m.scene}, c.actor);
}

void RoomService::onInstantiate(Connection& c, const InstantiateMsg& m) {
    const int request = requestOf<InstantiateMsg>();
    Room* room = roomOf(c);
    if (!room) return refuse(c, request, ErrorCode::NotInRoom, "not in a room");
    for (int id : m.viewIds) {
        // Each actor owns one block of ids, so clients can number objects without asking the
        // server. With 1000 views per actor, actor 2 may use 2001 to 2999; 2000 is refused for its
        // zero remainder and 3000 belongs to actor 3.
        if (id / kViewsPerActor != c.actor || id % kViewsPerActor == 0)
            return refuse(c, request, ErrorCode::NotOwner, "identity outside the player's range");
        // The count catches an id listed twice in this message, which the room's view table cannot
        // know about yet.
        if (room->viewInUse(id) || std::count(m.viewIds.begin(), m.viewIds.end(), id) > 1)
            return refuse(c, request, ErrorCode::BadMessage, "identity in use");
    }
    if (room->objectCountOf(c.actor) >= config_.maxObjectsPerPlayer)
        return refuse(c, request, ErrorCode::LimitReached, "too many objects");
    // Encoded once and shared, so the players present now and those who join later receive the
    // same bytes.
    auto created = std::make_shared<const Bytes>(encodeMessage(
        ObjectCreatedMsg{c.actor, m.templateName, m.position, m.rotation, m.viewIds}));
    // On false the room has been ended and freed, so nothing below may touch it. The views are
    // registered only once the creation is kept, so a known object always has its creation in the
    // replay.
    if (!buffer(*room, created, m.viewIds.front())) return;
    room->addObject(c.actor, m.viewIds);
    broadcastBytes(*room, *created, c.actor);
}

bool RoomService::buffer(Room& room, std::shared_ptr<const Bytes> bytes, int object) {
    // Tested before adding, so neither the number of events nor their total size goes over its
    // limit; an event that brings the bytes exactly to the limit still fits.
    if (static_cast<int>(room.buffered.size()) >= config_.maxBufferedCallsPerRoom ||
        room.bufferedBytes + bytes->size() > config_.maxBufferedBytesPerRoom) {
        // Refusing the call would leave the two sides of the match out of step for good, and a
        // joiner could never be shown the whole match; it ends here instead.
        endRoom(room, "the match has sent more than a room keeps; it ends here");
        return false;
    }
    room.bufferedBytes += bytes->size();
    room.buffered.push_back(BufferedEvent{std::move(bytes), object});
    return true;
}

void RoomService::endRoom(Room& room, const std::string& why) {
    log("room '" + room.name + "' ended: " + why);
    stats_.refusals++;
    for (const auto& [actor, seat] : room.seats) {
        auto it = connections_.find(seat.peer);
        if (!seat.active || it == connections_.end()) continue;
        // With the room name cleared, the disconnect that follows does not look for a seat in a
        // room that is gone.
        it->second.room.clear();
        it->second.actor = 0;
        send(seat.peer, ErrorMsg{ErrorCode::LimitReached, why, -1});
        transport_.disconnect(seat.peer);
    }
    const std::string name = room.name;
    rooms_.erase(name);  // `room` is gone after this line
    stats_.rooms = static_cast<std::int64_t>(rooms_.size());
    lobbyChanged();
}

void RoomService::onCall(Connection& c, const CallMsg& m) {
    const int request = requestOf<CallMsg>();
    Room* room = roomOf(c);
    if (!room) return refuse(c, request, ErrorCode::NotInRoom, "not in a room");
    // Owner 0 means the view is unknown, for instance because its owner left while this call was
    // on its way.
    const int owner = room->ownerOf(m.viewId);
    if (owner == 0) return refuse(c, request, ErrorCode::UnknownObject, "no such object");
    // Other players may call methods on an object they do not own, unless the method is listed in
    // ownerOnlyCalls.
    if (owner != c.actor && config_.ownerOnlyCalls.count(m.method))
        return refuse(c, request, ErrorCode::NotOwner, "only the owner sends " + m.method);
    auto call = std::make_shared<const Bytes>(
        encodeMessage(CallReceivedMsg{c.actor, m.viewId, m.method, m.args}));
    // The event is filed under the object's first view id, whichever of its views was called, so
    // it goes when the object does. A call that is not buffered reaches only the players active
    // now.
    if (m.buffered && !buffer(*room, call, room->objectOf(m.viewId))) return;
    stats_.calls++;
    broadcastBytes(*room, *call, c.actor);
}

}  // namespace village
