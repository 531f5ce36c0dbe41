/*
 * Keeps one session with the room service per engine and turns the client's callbacks into changes
 * of the scene. Objects, removals and remote calls are copied into pending_; serviceNow polls the
 * client and then delivers from the front, stopping at the first event that has to wait, so
 * arrival order holds across a scene load. Calls sent from here skip the queue and run inside
 * send. Other callbacks go on to the observers through tell, some after updating the seat. A
 * connection lost in a match sets rejoinUntil_, which makes serviceNow reconnect until
 * onJoinedRoom or giveUpRejoin clears it.
 */
#include "online/matchNet.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "online/netBehaviour.h"
#include "online/netView.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {

// A function-local static, so the map exists at its first use whatever the order of static
// initialisation. The constructor adds the entry and the destructor erases it.
std::map<const Engine*, matchNet*>& sessions() {
    static std::map<const Engine*, matchNet*> all;
    return all;
}

std::map<const Engine*, std::string>& offlineReasons() {
    static std::map<const Engine*, std::string> all;
    return all;
}

// The match's remote calls and how many arguments each takes; nothing else is run.
struct CallShape {
    const char* method;
    int args;
};
// A new remote call needs a row here as well as an operation offered by a behaviour's remoteCalls:
// runCall refuses a name without a row before it looks at the object.
constexpr CallShape kCalls[] = {
    {"RpcstartSpond", 0},    {"spondRpc", 0},      {"rpcSpeed", 0},        {"rpcStartSpeed", 0},
    {"rpcStopSpeed", 0},     {"RpcFightAll", 0},   {"RpcStopAll", 0},      {"Rpcdeadplayer", 1},
    {"rpcSetHomeHealth", 0}, {"RpcbackPeople", 0}, {"RpcnormalPeople", 0}, {"Rpcleave", 0},
};

const CallShape* shapeOf(const std::string& method) {
    for (const CallShape& c : kCalls) {
        if (method == c.method) return &c;
    }
    return nullptr;
}

// The argument as the operation takes it: whole numbers only.
bool argumentText(const NetArgs& args, std::string* out) {
    // Reads just the first argument, because runCall has already compared the count with the
    // table. The integer 12 becomes "12", no argument gives an empty string, and a value of
    // another type makes the call a fault.
    out->clear();
    if (args.empty()) return true;
    const auto* n = std::get_if<std::int64_t>(&args.front());
    if (!n) return false;
    *out = std::to_string(*n);
    return true;
}

}  // namespace

// Engine and client are held by reference and must outlive the session. An offline reason noted
// for this engine is dropped, since it now has a session.
matchNet::matchNet(Engine& engine, NetClient& client, NetClient::Clock clock)
    : engine_(engine), client_(client), clock_(std::move(clock)) {
    templates_.insert("player");
    sessions()[&engine_] = this;
    offlineReasons().erase(&engine_);
    client_.setListener(this);
    systemId_ = engine_.addSystem(FramePhase::Network, [this] { serviceNow(); });
}

matchNet::~matchNet() {
    // The system's lambda and the client both hold a pointer to this object, so each must let go
    // of it before it is gone.
    engine_.removeSystem(systemId_);
    client_.setListener(nullptr);
    sessions().erase(&engine_);
}

matchNet* matchNet::of(const Engine& engine) {
    auto it = sessions().find(&engine);
    return it == sessions().end() ? nullptr : it->second;
}

void matchNet::setOfflineReason(const Engine& engine, std::string reason) {
    if (reason.empty())
        offlineReasons().erase(&engine);
    else
        offlineReasons()[&engine] = std::move(reason);
}

std::string matchNet::offlineReason(const Engine& engine) {
    auto it = offlineReasons().find(&engine);
    return it == offlineReasons().end() ? std::string() : it->second;
}

void matchNet::addObserver(NetListener* l) {
    if (std::find(observers_.begin(), observers_.end(), l) == observers_.end())
        observers_.push_back(l);
}

void matchNet::removeObserver(NetListener* l) {
    std::erase(observers_, l);
}

template <class F>
void matchNet::tell(F&& f) {
    // An observer may leave the list while it is told (a scene that unloads).
    const std::vector<NetListener*> now = observers_;
    for (NetListener* l : now) {
        // The second look in the live list skips an observer that an earlier one removed, whose
        // pointer may already dangle. One added meanwhile first hears the next event.
        if (std::find(observers_.begin(), observers_.end(), l) != observers_.end()) f(*l);
    }
}

bool matchNet::connect(const std::string& nickname) {
    nickname_ = nickname;
    rejoinFailed_ = false;
    return client_.connect(host_, port_, nickname);
}

bool matchNet::resumeFromProfile(const std::string& nickname) {
    const std::optional<NetClient::SeatRecord> seat = seatFile_.load();
    if (!seat) return false;
    client_.restoreSeat(*seat);
    nickname_ = nickname;
    rejoinFailed_ = false;
    // Nothing is sent yet. With nextTry_ at 0 the next serviceNow connects at once, and
    // onConnectedToMaster then asks for the old room. With the clock at 50000, tries go on until
    // 60000.
    rejoinUntil_ = nowMs() + kRejoinMs;
    nextTry_ = 0;
    return true;
}

void matchNet::keepSeat() {
    if (const auto seat = client_.seat()) seatFile_.save(*seat);
}

void matchNet::giveUpRejoin() {
    // The flags change before the observers are told, because matchStart asks rejoining and
    // rejoinFailed from inside its onDisconnected to choose what to show.
    rejoinUntil_ = 0;
    awaitingRejoin_ = false;
    rejoinFailed_ = true;
    seatFile_.remove();
    debugLog("match: the seat could not be taken back");
    tell([](NetListener& l) { l.onDisconnected("the match could not be rejoined"); });
}

void matchNet::serviceNow() {
    if (rejoinUntil_ > 0) {
        const std::int64_t now = nowMs();
        if (now > rejoinUntil_) {
            // Dropped while rejoinUntil_ is still set, so an onDisconnected raised by the drop
            // returns early and the observers hear just the one from giveUpRejoin.
            if (client_.state() != ClientState::Disconnected) client_.dropConnection();
            giveUpRejoin();
        } else if (client_.state() == ClientState::Disconnected && now >= nextTry_) {
            // Spaces the attempts at least a second apart: a try at 50000 that ends disconnected
            // is repeated from 51000 on.
            nextTry_ = now + 1000;
            client_.connect(host_, port_, nickname_.empty() ? "player" : nickname_);
        }
    }
    client_.service(0);
    while (!pending_.empty()) {
        // An event leaves the queue after its delivery, so one that must wait stays in front and
        // holds back those behind it. Skipping ahead could run a call before an earlier event it
        // depends on.
        if (!deliver(pending_.front())) break;
        pending_.pop_front();
    }
}

void matchNet::queue(Event e) {
    // At the limit the new event is dropped and the queued ones stay. The fault is charged to a
    // call's sender, or to the owner for an object or a removal.
    if (pending_.size() >= kMaxPending) {
        const int peer = e.kind == Event::Kind::Call ? e.call.sender : e.object.owner;
        fault(peer, "flood", "too many events waiting for the scene");
        return;
    }
    pending_.push_back(std::move(e));
}

void matchNet::fault(int peer, const std::string& kind, const std::string& detail) {
    ++faultCount_;
    // The count rises each time but the log line comes once per pair: three unknown calls from
    // player 2 add 3 to faultCount_ and write one line.
    if (faultsSeen_.insert({peer, kind}).second)
        debugLog("match: player " + std::to_string(peer) + " sent " + kind + ": " + detail);
}

std::int64_t matchNet::nowMs() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int matchNet::ownerOf(int viewId) const {
    const NetObject* o = client_.objectOf(viewId);
    return o ? o->owner : 0;
}

// Answers false while the event must wait (its scene or its object is not ready yet).
bool matchNet::deliver(Event& e) {
    switch (e.kind) {
        case Event::Kind::Object:
            return createObject(e.object);
        case Event::Kind::Removed:
            removeViews(e.views, e.object.owner);
            return true;
        case Event::Kind::Call:
            return runCall(e.call);
    }
    return true;
}

bool matchNet::createObject(const NetObject& object) {
    Scene& scene = engine_.scene();
    // A copy made now would land in the scene that is being replaced, so the event waits for the
    // new one.
    if (engine_.loader().loading()) return false;
    GameObject* original = templates_.count(object.templateName)
                               ? scene.findObject(object.templateName, true)
                               : nullptr;
    if (!original) {
        // Not in this scene: the match scene has not loaded yet, or the name is not ours.
        if (!templates_.count(object.templateName)) {
            fault(object.owner, "unknown template", object.templateName);
            return true;
        }
        return false;
    }
    std::vector<netView*> ids;
    original->getComponentsInChildren(ids, true);
    // Numbers and views are paired by position, so the counts must agree. matchStart asks for
    // kPlayerViews, 8, so announced with 8 numbers, a "player" template holding 7 views would be
    // refused here.
    if (ids.size() != object.viewIds.size()) {
        fault(object.owner, "bad object", "identities do not fit " + object.templateName);
        return true;
    }
    for (int id : object.viewIds) {
        // count comes first because operator[] would add an empty entry for an unknown number. An
        // entry whose view is gone reads as null, and its number may be used again.
        if (views_.count(id) && views_[id]) {
            fault(object.owner, "bad object", "identity " + std::to_string(id) + " in use");
            return true;
        }
    }
    GameObject& copy = scene.instantiate(*original, nullptr);
    copy.name = object.templateName + " " + std::to_string(object.owner);
    ids.clear();
    copy.getComponentsInChildren(ids, true);
    // The i-th view found gets the i-th number, so phones agree on which child a call means only
    // if they walk the template in the same order. Numbers and owner are filled in before
    // setActive, so the copy is not activated without them.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i]->viewId = object.viewIds[i];
        ids[i]->owner = object.owner;
        views_[object.viewIds[i]] = ids[i];
    }
    objectsOf_[object.owner].emplace_back(&copy);
    copy.setActive(true);
    return true;
}

void matchNet::removeViews(const std::vector<int>& views, int owner) {
    for (int id : views) {
        auto it = views_.find(id);
        if (it == views_.end()) continue;
        if (netView* v = it->second.get()) {
            GameObject& root = v->gameObject();
            // Only a view on an object without a parent destroys it, and the children go with it;
            // for views further down just the map entry is erased.
            if (!root.transform().parent()) engine_.scene().destroy(root);
        }
        views_.erase(it);
    }
    (void)owner;
}

void matchNet::dropView(int viewId, const netView& view) {
    auto it = views_.find(viewId);
    // Compares the view as well as the number, so one that goes late cannot erase the entry of a
    // newer view with the same number.
    if (it != views_.end() && it->second.get() == &view) views_.erase(it);
}

bool matchNet::runCall(const NetCall& call) {
    const CallShape* shape = shapeOf(call.method);
    // A refused call answers true, here and below, so that serviceNow takes it off the queue;
    // answering false would block the events behind it.
    if (!shape) {
        fault(call.sender, "unknown call", call.method);
        return true;
    }
    std::string argument;
    if (static_cast<int>(call.args.size()) != shape->args || !argumentText(call.args, &argument)) {
        fault(call.sender, "bad arguments", call.method);
        return true;
    }
    auto it = views_.find(call.viewId);
    netView* view = it == views_.end() ? nullptr : it->second.get();
    if (!view) {
        // Its object may still wait for the scene; anything else is a call to nothing.
        const bool waiting = std::any_of(pending_.begin(), pending_.end(), [&](const Event& e) {
            return e.kind == Event::Kind::Object &&
                   std::count(e.object.viewIds.begin(), e.object.viewIds.end(), call.viewId);
        });
        if (waiting) return false;
        fault(call.sender, "call to no object", call.method);
        return true;
    }
    // A queued call waits until its view is ready. One that comes from send runs regardless, since
    // it has no place in the queue to wait in.
    if (!view->ready() && !sending_) return false;
    GameObject& target = view->gameObject();
    std::function<void(const std::string&)> op;
    for (const auto& b : target.behaviours()) {
        auto* nb = dynamic_cast<netBehaviour*>(b.get());
        if (!nb) continue;
        // The finder picks out the operation named like the call from those the behaviour offers.
        // The first behaviour with a match gets the call and later ones are not asked.
        OperationFinder finder(call.method);
        nb->remoteCalls(finder);
        if (finder.found) {
            op = std::move(finder.found);
            break;
        }
    }
    if (!op) {
        fault(call.sender, "call to the wrong object", call.method);
        return true;
    }
    // Saved and restored because an operation may itself send a call, which runs nested inside
    // this one and sets its own sender.
    const int before = sender_;
    sender_ = call.sender;
    ++run_;
    op(argument);
    sender_ = before;
    if (onExecuted) onExecuted(call, ownerOf(call.viewId));
    return true;
}

bool matchNet::send(netView& view, const std::string& method, const NetArgs& args) {
    if (view.viewId == 0) return false;
    // Up during the client's call, in which the client hands the call back to onCall; there the
    // flag means run it now rather than queue it.
    sending_ = true;
    const bool ok = client_.call(view.viewId, method, args, true);
    sending_ = false;
    if (ok) {
        ++sent_;
        if (rejoined_) ++sentAfterRejoin_[method];
    } else {
        debugLog("match: " + method + " not sent: not in a room");
    }
    return ok;
}

// ---- events ----

void matchNet::onObjectCreated(const NetObject& object) {
    Event e;
    e.kind = Event::Kind::Object;
    e.object = object;
    queue(std::move(e));
}

void matchNet::onObjectsRemoved(int owner, const std::vector<int>& viewIds) {
    Event e;
    e.kind = Event::Kind::Removed;
    e.object.owner = owner;
    e.views = viewIds;
    queue(std::move(e));
}

void matchNet::onCall(const NetCall& call) {
    if (sending_) {
        // The sender runs its own call at once, inside the send.
        runCall(call);
        return;
    }
    Event e;
    e.kind = Event::Kind::Call;
    e.call = call;
    queue(std::move(e));
}

void matchNet::onConnectedToMaster() {
    if (rejoinUntil_ > 0) {
        // During a rejoin the observers are not told of the connection, so the lobby does not act
        // on it. If the request cannot be made, the rejoin ends here.
        awaitingRejoin_ = client_.rejoinRoom();
        if (!awaitingRejoin_) giveUpRejoin();
        return;
    }
    tell([](NetListener& l) { l.onConnectedToMaster(); });
}
void matchNet::onDisconnected(const std::string& reason) {
    if (rejoinUntil_ > 0) return;  // one more try follows, until the grace time is over
    // Only a running match is worth winning back; a room in the lobby is simply gone.
    if (client_.seat() && inMatch()) {
        // Lost, not left: the room keeps the seat for a while, so try to take it back.
        debugLog("match: connection lost (" + reason + "); rejoining");
        // Set before the observers are told, so that matchStart finds rejoining true and stays in
        // the match scene.
        rejoinUntil_ = nowMs() + kRejoinMs;
        nextTry_ = 0;
        tell([&](NetListener& l) { l.onDisconnected(reason); });
        return;
    }
    // There is no match to win back, so the next run must not find a seat to resume either.
    seatFile_.remove();
    tell([&](NetListener& l) { l.onDisconnected(reason); });
}
void matchNet::onJoinedLobby() {
    tell([](NetListener& l) { l.onJoinedLobby(); });
}
void matchNet::onLeftLobby() {
    tell([](NetListener& l) { l.onLeftLobby(); });
}
void matchNet::onRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    tell([&](NetListener& l) { l.onRoomListUpdate(rooms); });
}
void matchNet::onCreatedRoom() {
    tell([](NetListener& l) { l.onCreatedRoom(); });
}
void matchNet::onJoinedRoom() {
    if (awaitingRejoin_) {
        keepSeat();
        // A run resumed from the profile has not been through onLoadScene for this match. Without
        // this inMatch would stay false and a second drop would not be won back.
        matchLoaded_ = true;
        awaitingRejoin_ = false;
        rejoinUntil_ = 0;
        // Must be set before the scene loads: matchStart::start reads it so as not to create a
        // second player object.
        rejoined_ = true;
        // Events left from before the rejoin would otherwise run ahead of the replay, in a scene
        // they were not meant for.
        pending_.clear();
        debugLog("match: seat taken back; rebuilding the match from the room's calls");
        // Both villages come back from the replay alone, on a fresh match scene.
        engine_.loader().load(kMatchScene);
    }
    tell([](NetListener& l) { l.onJoinedRoom(); });
}
void matchNet::onCreateRoomFailed(ErrorCode c, const std::string& text) {
    tell([&](NetListener& l) { l.onCreateRoomFailed(c, text); });
}
void matchNet::onJoinRoomFailed(ErrorCode c, const std::string& text) {
    if (awaitingRejoin_) {
        // Disconnects while rejoinUntil_ still mutes onDisconnected, for the same reason as the
        // drop in serviceNow.
        client_.disconnect();
        giveUpRejoin();
        return;
    }
    tell([&](NetListener& l) { l.onJoinRoomFailed(c, text); });
}
void matchNet::onJoinRandomFailed(ErrorCode c, const std::string& text) {
    tell([&](NetListener& l) { l.onJoinRandomFailed(c, text); });
}
void matchNet::onLeftRoom() {
    if (!client_.seat()) matchLoaded_ = false;  // left, not dropped: the match is over here
    seatFile_.remove();
    tell([](NetListener& l) { l.onLeftRoom(); });
}
void matchNet::onPlayerEntered(const NetPlayer& p) {
    tell([&](NetListener& l) { l.onPlayerEntered(p); });
}
void matchNet::onPlayerLeft(const NetPlayer& p, bool dropped) {
    tell([&](NetListener& l) { l.onPlayerLeft(p, dropped); });
}
void matchNet::onPlayerPropertiesChanged(const NetPlayer& p, const NetProperties& changed) {
    tell([&](NetListener& l) { l.onPlayerPropertiesChanged(p, changed); });
}
void matchNet::onRoomPropertiesChanged(const NetProperties& changed) {
    tell([&](NetListener& l) { l.onRoomPropertiesChanged(changed); });
}
void matchNet::onMasterClientSwitched(int master) {
    tell([&](NetListener& l) { l.onMasterClientSwitched(master); });
}
void matchNet::onLoadScene(const std::string& scene) {
    // From here on a lost connection is won back, by this run or the next.
    if (scene == kMatchScene) {
        matchLoaded_ = true;
        // Saved as the match begins, so that a run that ends in the middle of it leaves
        // resumeFromProfile a seat to load.
        keepSeat();
    }
    engine_.loader().load(scene);
    tell([&](NetListener& l) { l.onLoadScene(scene); });
}
void matchNet::onError(ErrorCode c, const std::string& text) {
    debugLog("match: the room service refused: " + text);
    tell([&](NetListener& l) { l.onError(c, text); });
}

}  // namespace village
