/*
 * Brings the players of a room into a match together. start reports this phone as loaded in its
 * player properties; update then polls the room each frame until the master has written a start
 * time, counts down to it and creates this phone's player object. The properties held by the
 * service are the state the phones share. Disconnects arrive through matchNet, whose rejoin state
 * decides whether to wait, show the lost panel or load the lobby.
 */
#include "online/matchStart.h"

#include <cmath>
#include <numbers>

#include "online/matchNet.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"

namespace village {
namespace {

void say(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

}  // namespace

void matchStart::start() {
    matchNet* s = matchNet::of(engine());
    if (!s) {
        say(info, "Not connected");
        return;
    }
    s->addObserver(this);
    observing_ = true;
    s->client().setPlayerProperties({{"PlayerLoadedLevel", true}});
    if (s->rejoined()) created_ = true;  // the room brings this phone's object back
}

void matchStart::onDestroy() {
    if (!observing_) return;
    // The session may be gone before this scene is, and its observer list went with it.
    if (matchNet* s = matchNet::of(engine())) s->removeObserver(this);
}

void matchStart::checkLoaded() {
    matchNet* s = matchNet::of(engine());
    NetClient& c = s->client();
    // The key doubles as the done mark: once it is in the room the countdown cannot be restarted.
    // Checking each frame lets a new master take over if the old one left before writing it.
    if (!c.isMasterClient() || c.roomProperties().count(kStartKey)) return;
    bool all = c.playerCount() > 0;
    for (const auto& [n, p] : c.players()) {
        if (!propertyBool(p.props, "PlayerLoadedLevel", false)) all = false;
    }
    if (all)
        c.setRoomProperties({{kStartKey, static_cast<std::int64_t>(c.serverTimeMs())}});
    else
        say(info, "Waiting for other players...");
}

void matchStart::update() {
    matchNet* s = matchNet::of(engine());
    if (!s) return;
    NetClient& c = s->client();
    if (!c.inRoom()) return;
    checkLoaded();
    if (created_) return;
    const NetProperties& room = c.roomProperties();
    if (!room.count(kStartKey)) {
        if (!c.isMasterClient()) say(info, "Waiting for other players...");
        return;
    }
    // Both times are the service's, so the phones count alike whatever their own clocks say. A
    // start at 100000 with a countdown of 3 gives 103000; at 101500 there are 1500 ms left and the
    // label shows 1500 / 1000 + 1 = 2.
    const std::int64_t at =
        propertyInt(room, kStartKey, 0) + static_cast<std::int64_t>(countdown * 1000);
    const std::int64_t left = at - c.serverTimeMs();
    if (left > 0) {
        say(info, std::to_string(left / 1000 + 1));
        return;
    }
    createPlayer();
}

void matchStart::createPlayer() {
    NetClient& c = matchNet::of(engine())->client();
    // Spreads the players over a circle of radius 20 by player number. With four players, number 1
    // gets 90 degrees and stands at about (20, 0, 0). The turn is the same angle about the y axis,
    // halved as a quaternion needs. The minimum of 1 keeps the division from meeting zero.
    const int players = std::max(1, c.playerCount());
    const double a = 360.0 / players * c.localPlayerNumber();
    const double r = a * std::numbers::pi / 180;
    const Vec3f at{20 * std::sin(r), 0, 20 * std::cos(r)};
    const Quat turn{0, std::sin(r / 2), 0, std::cos(r / 2)};
    // On a refusal created_ stays false, so update tries again on the next frame.
    if (!c.instantiate(kPlayerTemplate, at, turn, kPlayerViews)) {
        debugLog("match: the room refused this phone's player object");
        return;
    }
    created_ = true;
    say(info, "");
}

void matchStart::onLeftRoom() {
    // The phone has left the room: off the service and back to the lobby.
    if (matchNet* s = matchNet::of(engine())) s->client().disconnect();
}

void matchStart::onDisconnected(const std::string& /*reason*/) {
    matchNet* s = matchNet::of(engine());
    if (s && s->rejoining()) {
        say(info, "Connection lost. Rejoining...");
        return;
    }
    if (s && s->rejoinFailed()) {
        if (GameObject* panel = lost.get()) panel->setActive(true);
        say(lostText, "Connection lost: the match could not be rejoined.");
        return;
    }
    engine().loader().load(lobbyScene);
}

void matchStart::backToLobby() {
    // Loads the scene itself rather than leaving it to onDisconnected, because after a failed
    // rejoin the connection is already down.
    if (matchNet* s = matchNet::of(engine())) s->client().disconnect();
    engine().loader().load(lobbyScene);
}

void matchStart::operations(Operations& ops) {
    ops("backToLobby", [this] { backToLobby(); });
}

void matchStart::visit(Fields& f) {
    f("info", info);
    f("lost", lost);
    f("lostText", lostText);
    f("countdown", countdown);
    f("lobbyScene", lobbyScene);
}

}  // namespace village
