/*
 * Drives the online lobby from two sides: buttons send requests through the session's client, and
 * the answers arrive as on... calls that switch the panel and the message. The usual path is
 * login, choice, a waiting panel and then the room, from which the host starts the match.
 * connecting_ and gaveUp_ tell onDisconnected how a connection attempt ended, and ready_ holds the
 * local player's ready mark. update redraws the status each frame, and the room and list panels
 * while they are shown, so these follow the client's current data instead of single events.
 */
#include "online/lobbyFlow.h"

#include <charconv>

#include "online/matchNet.h"
#include "online/netHandler.h"
#include "platform/base/debug_log.h"
#include "platform/net/message_codec.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "platform/settings/settings.h"
#include "platform/ui/panel.h"

namespace village {
namespace {

constexpr const char* kNameKey = "playername";

void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}

void setText(const Ref<Text>& t, const std::string& text) {
    if (Text* label = t.get()) label->text = text;
}

// A row's pieces, by kind and order.
template <class T>
T* piece(GameObject& row, std::size_t i = 0) {
    // The index follows the order in which getComponentsInChildren lists the pieces, so
    // rearranging a row's children can change which text refreshRoom fills as 0 and 1. A row with
    // too few pieces gives null, which the callers test.
    std::vector<T*> all;
    row.getComponentsInChildren(all, true);
    return i < all.size() ? all[i] : nullptr;
}

// The service's refusal in the player's words.
std::string refusal(ErrorCode c, const std::string& text) {
    // The wordings are fragments without a full stop because the callers put them after a colon
    // and add the stop. A code without its own wording falls back to the service's text, or to the
    // code's name when that text is empty.
    switch (c) {
        case ErrorCode::RoomExists:
            return "a room of that name exists already";
        case ErrorCode::RoomFull:
            return "the room is full";
        case ErrorCode::RoomClosed:
            return "the match in that room has started";
        case ErrorCode::RoomNotFound:
            return "the room is gone";
        case ErrorCode::NoOpenRoom:
            return "no open room";
        case ErrorCode::TooManyRooms:
            return "the server is full: try again later";
        case ErrorCode::RateLimited:
            return "too many requests: wait a moment";
        default:
            return text.empty() ? std::string(errorName(c)) : text;
    }
}

}  // namespace

void lobbyFlow::start() {
    // Names the player typed before; a new player gets a random one to change or keep.
    std::string name = engine().settings().getString(kNameKey, "");
    // The random name is only put in the field here; login stores it once it is accepted as valid.
    if (name.empty()) name = "Player " + std::to_string(engine().random().range(1000, 10000));
    if (TextField* f = nameField.get()) {
        f->text = name;
        f->onSubmit = [this] { login(); };
    }
    if (TextField* f = roomNameField.get()) f->onSubmit = [this] { createRoom(); };
    matchNet* s = matchNet::of(engine());
    // Without a session the reason is shown and nothing is observed. The button handlers test for
    // a missing session themselves, so they can still be pressed.
    if (!s) {
        const std::string why = matchNet::offlineReason(engine());
        say("This game has no room service to play online with" +
            (why.empty() ? std::string(".") : ": " + why + "."));
        return;
    }
    // The room's master decides when the match scene loads, for both phones.
    s->client().setSyncScene(true);
    netHandler::ensure(scene());
    s->addObserver(this);
    // Remembers that the observer was added, so that onDestroy removes it only in that case.
    observing_ = true;
}

void lobbyFlow::onDestroy() {
    if (!observing_) return;
    if (matchNet* s = matchNet::of(engine())) s->removeObserver(this);
    observing_ = false;
}

std::string lobbyFlow::serverText() const {
    const matchNet* s = matchNet::of(engine());
    if (!s) return "?";
    return s->serverHost() + ":" + std::to_string(s->serverPort());
}

void lobbyFlow::update() {
    matchNet* s = matchNet::of(engine());
    setText(status, std::string(kStatusPrefix) +
                        (s ? s->client().stateText() : clientStateText(ClientState::Disconnected)));
    if (!s) return;
    // The limit applies only while the client is still in its Connecting state, and it is measured
    // on the real clock from the moment login succeeded in starting the attempt.
    if (connecting_ && s->client().state() == ClientState::Connecting &&
        toSeconds(engine().time().realMicros()) - connectStart_ > kConnectSeconds) {
        connecting_ = false;
        // Set before the disconnect so that onDisconnected, on seeing it, leaves the message below
        // in place instead of writing its own.
        gaveUp_ = true;
        s->client().disconnect();
        showOnly(loginPanel);
        say("No room server answers at " + serverText() + ". Is it running?");
    }
    // refreshRoom and refreshList use the session without testing it, so they must stay behind the
    // null check above.
    if (roomPanel && roomPanel->activeSelf()) refreshRoom();
    if (listPanel && listPanel->activeSelf()) refreshList();
}

void lobbyFlow::say(const std::string& text) {
    setText(message, text);
}

// Compares the objects pointed to, so exactly the given panel is switched on and the others off.
// If the given reference is empty, every panel that exists is hidden.
void lobbyFlow::showOnly(const Ref<GameObject>& panel) {
    for (const Ref<GameObject>* p : {&loginPanel, &choicePanel, &joinPanel, &listPanel, &roomPanel})
        show(*p, p->get() == panel.get());
}

// ---- buttons ----

void lobbyFlow::login() {
    matchNet* s = matchNet::of(engine());
    TextField* field = nameField.get();
    if (!s || !field || field->text.empty()) return;
    const std::string name = field->text;
    NetClient& c = s->client();
    if (c.state() == ClientState::ConnectedToMaster) {
        showOnly(choicePanel);  // still connected from before
        return;
    }
    // A connection that is neither ready nor fully closed cannot be reused or replaced yet, so the
    // player is asked to press again.
    if (c.state() != ClientState::Disconnected) {
        say("Still closing the last connection: try again in a moment.");
        return;
    }
    if (!validName(name)) {
        say("That name cannot be used: at most " + std::to_string(kMaxNameBytes) +
            " bytes, no control characters.");
        return;
    }
    // Stored before connecting, so the name is kept even when the server cannot be reached.
    engine().settings().setString(kNameKey, name);
    if (!s->connect(name)) {
        say("Cannot reach the room server at " + serverText() + ": " + c.lastError());
        return;
    }
    // The attempt is recorded only after connect has accepted it. Clearing gaveUp_ keeps an
    // earlier timeout from silencing the message of this attempt's own disconnect.
    connecting_ = true;
    gaveUp_ = false;
    connectStart_ = toSeconds(engine().time().realMicros());
    say("Connecting to " + serverText() + "...");
}

std::string lobbyFlow::randomRoomName() {
    return "Room " + std::to_string(engine().random().range(1000, 10000));
}

void lobbyFlow::createRoom() {
    matchNet* s = matchNet::of(engine());
    if (!s) return;
    std::string name = roomNameField ? roomNameField->text : std::string();
    if (name.empty()) name = randomRoomName();
    // The field is read, but a match is always for two.
    int asked = 0;
    // The number typed affects only the log. Empty text, or text that does not begin with a
    // number, leaves `asked` at 0 and is passed over like a 2; a 4 is logged and the room is still
    // made for two.
    if (const TextField* f = maxPlayersField.get()) {
        std::from_chars(f->text.data(), f->text.data() + f->text.size(), asked);
        if (asked != 0 && asked != 2)
            debugLog("lobby: " + std::to_string(asked) + " players asked; a match is for two");
    }
    RoomOptions options;
    options.maxPlayers = 2;
    options.playerTtlMs = kRoomTtlMs;
    if (!validName(name)) {
        say("That room name cannot be used.");
        return;
    }
    // A true result means only that the request went out. The waiting panel stays until
    // onJoinedRoom or onCreateRoomFailed replaces it.
    if (!s->client().createRoom(name, options)) {
        say("Not connected to the room server.");
        return;
    }
    showOnly(joinPanel);
    say("Creating " + name + "...");
}

void lobbyFlow::joinRandom() {
    matchNet* s = matchNet::of(engine());
    if (!s || !s->client().joinRandomRoom()) {
        say("Not connected to the room server.");
        return;
    }
    showOnly(joinPanel);
    say("Looking for an open room...");
}

void lobbyFlow::showRoomList() {
    matchNet* s = matchNet::of(engine());
    if (!s) return;
    NetClient& c = s->client();
    // Entering the lobby is what brings the room list. The panel is shown without waiting for it,
    // and refreshList displays "Asking for the rooms..." until the client is in the lobby.
    if (!c.inLobby()) c.joinLobby();
    showOnly(listPanel);
    say("");
}

void lobbyFlow::backToChoice() {
    matchNet* s = matchNet::of(engine());
    if (s && s->client().inLobby()) s->client().leaveLobby();
    showOnly(choicePanel);
}

void lobbyFlow::joinListed(int row) {
    matchNet* s = matchNet::of(engine());
    // `row` indexes the names refreshList gathered last. The range check also turns away the -1
    // that the joinListed operation passes for text that is not a number.
    if (!s || row < 0 || row >= static_cast<int>(listed_.size())) return;
    const std::string name = listed_[static_cast<std::size_t>(row)];
    if (!s->client().joinRoom(name)) return;
    showOnly(joinPanel);
    say("Joining " + name + "...");
}

void lobbyFlow::leaveRoom() {
    matchNet* s = matchNet::of(engine());
    // Only sends the request; onLeftRoom changes the panel once the client has left.
    if (s) s->client().leaveRoom();
}

void lobbyFlow::toggleReady() {
    matchNet* s = matchNet::of(engine());
    if (!s || !s->client().inRoom()) return;
    // The local flag changes at once and labels the player's own button, while the property
    // carries the mark to the other phone, where refreshRoom reads it.
    ready_ = !ready_;
    s->client().setPlayerProperties({{"IsPlayerReady", ready_}});
}

void lobbyFlow::startGame() {
    matchNet* s = matchNet::of(engine());
    if (!s) return;
    NetClient& c = s->client();
    // Only the host of a full room can start. The ready marks are not part of this condition.
    // refreshRoom shows the start button under the same two tests, and they are repeated here
    // because the operation can be called without the button.
    if (!c.isMasterClient() || c.playerCount() != 2) return;
    // No third player can come in once the match runs, nor find the room.
    c.setRoomOpen(false);
    c.setRoomVisible(false);
    c.loadScene("mul");
}

// ---- what the room service answers ----

void lobbyFlow::onConnectedToMaster() {
    connecting_ = false;
    showOnly(choicePanel);
    say("Connected to " + serverText() + " as " + (nameField ? nameField->text : "") + ".");
}

void lobbyFlow::onDisconnected(const std::string& reason) {
    // Kept before the flag is cleared, because the choice of message below depends on whether the
    // connection had ever been made.
    const bool wasConnecting = connecting_;
    connecting_ = false;
    showOnly(loginPanel);
    ready_ = false;
    // update has already explained the timeout, so its message stays and the flag is used up.
    if (gaveUp_) {
        gaveUp_ = false;
        return;
    }
    // The two known refusals are tested before wasConnecting, since they can arrive during the
    // attempt and would otherwise be reported as a server that does not answer. An empty reason
    // outside an attempt just clears the message.
    if (reason.find("protocol version") != std::string::npos) {
        say("The room server at " + serverText() + " speaks another version: " + reason);
    } else if (reason.find("too many connections") != std::string::npos) {
        say("The room server at " + serverText() + " is full: try again later.");
    } else if (wasConnecting) {
        say("No room server answers at " + serverText() + ". Is it running?");
    } else if (!reason.empty()) {
        say("Disconnected: " + reason + ".");
    } else {
        say("");
    }
}

void lobbyFlow::onJoinedLobby() {
    showOnly(listPanel);
}

void lobbyFlow::onJoinedRoom() {
    matchNet* s = matchNet::of(engine());
    if (!s) return;
    ready_ = false;
    // Published afresh on each entry, so a ready mark or score from an earlier room does not carry
    // over. ready_ is reset with it to keep the button and the property in agreement.
    s->client().setPlayerProperties({{"IsPlayerReady", false},
                                     {"PlayerLives", std::int64_t{3}},
                                     {"PlayerLoadedLevel", false},
                                     {"score", std::int64_t{0}}});
    showOnly(roomPanel);
    setText(roomTitle, s->client().roomName());
    say("Waiting for a second player...");
    refreshRoom();
}

void lobbyFlow::requestFailed(const std::string& what, ErrorCode c, const std::string& text) {
    // The request had moved the player to the waiting panel, so a failure must lead back to the
    // choices. The message reads, for example, "Could not join the room: the room is full."
    showOnly(choicePanel);
    say(what + ": " + refusal(c, text) + ".");
}

void lobbyFlow::onCreateRoomFailed(ErrorCode c, const std::string& text) {
    requestFailed("Could not create the room", c, text);
}

void lobbyFlow::onJoinRoomFailed(ErrorCode c, const std::string& text) {
    requestFailed("Could not join the room", c, text);
}

void lobbyFlow::onJoinRandomFailed(ErrorCode c, const std::string& text) {
    // Finding no open room is not shown as a failure: the player stays on the waiting panel while
    // a room is created. Other codes end the request.
    if (c != ErrorCode::NoOpenRoom) {
        requestFailed("Could not join a room", c, text);
        return;
    }
    // Nobody waits yet: open a room for the next player who looks.
    matchNet* s = matchNet::of(engine());
    const std::string name = randomRoomName();
    RoomOptions options;
    options.maxPlayers = 2;
    options.playerTtlMs = kRoomTtlMs;
    if (!s || !s->client().createRoom(name, options)) {
        requestFailed("Could not create a room", c, text);
        return;
    }
    say("No open room: creating " + name + "...");
}

void lobbyFlow::onLeftRoom() {
    ready_ = false;
    matchNet* s = matchNet::of(engine());
    // Leaving can also be a result of a lost connection. The choice panel needs a live one, so in
    // that case the panel is left to onDisconnected, which shows the login.
    if (s && s->client().state() != ClientState::Disconnected &&
        s->client().state() != ClientState::Disconnecting)
        showOnly(choicePanel);
    // refreshRoom runs only while the room panel is shown, so the rows of the room just left are
    // hidden here.
    for (const Ref<GameObject>& row : playerRows) show(row, false);
    say("");
}

void lobbyFlow::onError(ErrorCode c, const std::string& text) {
    say("The room server refused: " + refusal(c, text) + ".");
}

// ---- the lists ----

Color lobbyFlow::playerColour(int number) {
    static const Color kColours[] = {
        {0.25f, 0.55f, 1.0f, 1}, {0.95f, 0.3f, 0.25f, 1}, {0.3f, 0.8f, 0.35f, 1},
        {0.95f, 0.8f, 0.2f, 1},
    };
    const int n = static_cast<int>(std::size(kColours));
    // Player numbers start at 1 and the colours repeat after four: 1 gives index 0 and 5 gives (4
    // % 4 + 4) % 4 = 0 again. Adding n keeps the index in range below 1 as well: 0 gives (-1 + 4)
    // % 4 = 3.
    return kColours[((number - 1) % n + n) % n];
}

// Fills one row per player in the order the client lists them and hides the rest. It needs a
// session, which both callers check first.
void lobbyFlow::refreshRoom() {
    NetClient& c = matchNet::of(engine())->client();
    std::size_t i = 0;
    for (const auto& [number, player] : c.players()) {
        if (i >= playerRows.size()) break;
        GameObject* row = playerRows[i++].get();
        if (!row) continue;
        row->setActive(true);
        const bool local = number == c.localPlayerNumber();
        if (Panel* swatch = piece<Panel>(*row)) swatch->color = playerColour(number);
        const bool isReady = propertyBool(player.props, "IsPlayerReady", false);
        if (Text* name = piece<Text>(*row, 0)) {
            name->text = player.nickname + (number == c.masterClient() ? "  (host)" : "") +
                         (player.active ? "" : "  (lost)");
        }
        // The local player's row keeps the button and hides the plain label; the opponent's row
        // does the reverse, so a player can change only their own mark.
        if (Button* b = piece<Button>(*row)) {
            b->gameObject().setActive(local);
            b->label = ready_ ? "Ready!" : "Ready?";
        }
        if (Text* other = piece<Text>(*row, 1)) {
            other->gameObject().setActive(!local);
            other->text = isReady ? "Ready!" : "Ready?";
        }
    }
    for (; i < playerRows.size(); ++i) show(playerRows[i], false);
    const bool canStart = c.isMasterClient() && c.playerCount() == 2;
    if (Button* b = startButton.get()) b->gameObject().setActive(canStart);
    // Chosen anew on each refresh, so the text follows when a player comes or goes or the host
    // changes.
    if (c.playerCount() == 2 && !c.isMasterClient())
        say("Waiting for the host to start the match...");
    else if (canStart)
        say("Both players are here: press START.");
    else if (c.inRoom())
        say("Waiting for a second player...");
}

void lobbyFlow::refreshList() {
    NetClient& c = matchNet::of(engine())->client();
    // Rebuilt together with the rows, so joinListed works from the rooms now on screen. Rooms
    // beyond the number of rows are neither shown nor recorded.
    listed_.clear();
    std::size_t i = 0;
    for (const RoomInfo& room : c.roomList()) {
        if (i >= roomRows.size()) break;
        GameObject* row = roomRows[i++].get();
        if (!row) continue;
        row->setActive(true);
        listed_.push_back(room.name);
        if (Text* t = piece<Text>(*row))
            t->text = room.name + "   " + std::to_string(room.players) + "/" +
                      std::to_string(room.maxPlayers);
    }
    for (std::size_t k = i; k < roomRows.size(); ++k) show(roomRows[k], false);
    if (noRooms) noRooms->gameObject().setActive(i == 0);
    if (noRooms)
        noRooms->text = c.inLobby() ? "No open rooms yet: create one." : "Asking for the rooms...";
}

void lobbyFlow::operations(Operations& ops) {
    ops("login", [this] { login(); });
    ops("createRoom", [this] { createRoom(); });
    ops("joinRandom", [this] { joinRandom(); });
    ops("showRoomList", [this] { showRoomList(); });
    ops("backToChoice", [this] { backToChoice(); });
    ops.withArgument("joinListed", [this](const std::string& row) {
        // from_chars leaves n unchanged when the text does not begin with a number, so -1 reaches
        // joinListed and is refused there; "2" selects the third name.
        int n = -1;
        std::from_chars(row.data(), row.data() + row.size(), n);
        joinListed(n);
    });
    ops("leaveRoom", [this] { leaveRoom(); });
    ops("toggleReady", [this] { toggleReady(); });
    ops("startGame", [this] { startGame(); });
}

void lobbyFlow::visit(Fields& f) {
    f("nameField", nameField);
    f("roomNameField", roomNameField);
    f("maxPlayersField", maxPlayersField);
    f("status", status);
    f("message", message);
    f("roomTitle", roomTitle);
    f("loginPanel", loginPanel);
    f("choicePanel", choicePanel);
    f("joinPanel", joinPanel);
    f("listPanel", listPanel);
    f("roomPanel", roomPanel);
    f("roomRows", roomRows);
    f("noRooms", noRooms);
    f("playerRows", playerRows);
    f("startButton", startButton);
    f("menuScene", menuScene);
    f("matchSceneIndex", matchSceneIndex);
    f("connecting", connecting_);
    f("gaveUp", gaveUp_);
    f("ready", ready_);
}

}  // namespace village
