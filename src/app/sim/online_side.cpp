/*
 * Drives one headless phone of a two-player match. start() boots the game, builds the session on
 * its engine and either connects or resumes, so it must succeed before frame() is called. Each
 * frame() then advances the room flow, lets the agent act on the scene as it stands, and steps the
 * engine last. While calls execute, the session's callback folds those sent by a hub's owner into
 * per-owner hashes and counts, which hubs() and summary() later read.
 */
#include "app/sim/online_side.h"

#include <algorithm>
#include <set>

#include "core/levelManage.h"
#include "online/matchNet.h"
#include "online/netView.h"
#include "online/spondAllMul.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "workers/health.h"

namespace village {
namespace {

// Upper bound on the frames start() spends waiting for scene 1.
constexpr int kBootFrames = 600;
constexpr int kMatchScene = 5;

// Integers are written out and a value of another type adds just its comma, so the number and
// places of the arguments still show: 3, a string, 4 gives "3,,4,".
std::string argText(const NetArgs& args) {
    std::string out;
    for (const NetValue& v : args) {
        if (const auto* n = std::get_if<std::int64_t>(&v)) out += std::to_string(*n);
        out += ",";
    }
    return out;
}

// An empty reference counts as not shown. Only the object's own active flag is asked, not its
// parents'.
bool shown(const Ref<GameObject>& o) {
    return o && o->activeSelf();
}

}  // namespace

// `h` is the running state, so hashing "a" and then "b" gives the same result as hashing "ab" at
// once. The byte must be unsigned, or values above 127 would be sign-extended before the xor; the
// multiplication wraps modulo 2^64, as FNV-1a needs.
std::uint64_t fnv1a(std::uint64_t h, const std::string& text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// clock_ is declared before client_, so the copy is taken before the parameter is moved into the
// client; start() later hands that copy to the session.
OnlineSide::OnlineSide(Options options, std::unique_ptr<Transport> transport,
                       NetClient::Clock clock)
    : options_(std::move(options)),
      clock_(clock),
      client_(std::make_unique<NetClient>(std::move(transport), std::move(clock))) {}

OnlineSide::~OnlineSide() {
    // The hash and count maps are declared after session_ and would be destroyed before it.
    // Dropping the session here keeps them alive for as long as its callback could write to them.
    session_.reset();
}

bool OnlineSide::start(const std::string& host, std::uint16_t port, bool resume,
                       std::string* error) {
    if (!game_.boot(options_.profile, options_.seed, options_.logFile, options_.verbose, error))
        return false;
    Engine& e = game_.engine();
    session_ = std::make_unique<matchNet>(e, *client_, clock_);
    session_->setServer(host, port);
    if (!options_.profile.empty()) {
        std::string folder;
        if (profileFolder(options_.profile, &folder, error)) session_->setProfile(folder);
    }
    session_->onExecuted = [this](const NetCall& call, int owner) {
        if (call.sender != owner) return;
        // The view ids are the room's, the same on both phones.
        ownerHash_.try_emplace(owner, 14695981039346656037ull);
        // A call on view 7 named "hit" with the argument 3 is hashed as "7:hit(3,);". The closing
        // semicolon separates calls, and because the state carries on, the order of calls changes
        // the result.
        ownerHash_[owner] =
            fnv1a(ownerHash_[owner], std::to_string(call.viewId) + ":" + call.method + "(" +
                                         argText(call.args) + ");");
        ++ownerCalls_[owner];
    };
    client_->setSyncScene(true);
    e.loader().load(0);
    e.frame(0);
    for (int i = 0; i < kBootFrames && e.activeSceneIndex() != 1; ++i)
        e.frame(HeadlessGame::kFrame);
    resume_ = resume;
    if (resume) {
        if (!session_->resumeFromProfile(options_.name)) {
            *error = "no match to rejoin in the profile";
            return false;
        }
        return true;
    }
    if (!session_->connect(options_.name)) {
        *error = "cannot reach the room server at " + host + ": " + client_->lastError();
        return false;
    }
    return true;
}

void OnlineSide::roomFlow() {
    NetClient& c = *client_;
    if (resume_) return;  // the session takes the seat back by itself
    // One request at a time: joinAsked_ holds back the next one until the code below clears it.
    if (c.state() == ClientState::ConnectedToMaster && !joinAsked_ && !started_) {
        // Join the room, or make it when there is none: alternate, a few times.
        if (joinTries_ > 20) return;
        // Tries 0, 2, 4 join and tries 1, 3, 5 create, up to try 20, which makes 21 in all. A
        // request refused at once leaves joinAsked_ false, so the next frame makes the other kind.
        joinAsked_ = joinTries_ % 2 == 0 ? c.joinRoom(options_.room)
                                         : c.createRoom(options_.room, RoomOptions{});
        ++joinTries_;
        return;
    }
    // Still at the master on a frame after asking: clearing the flag lets the following frame try
    // again.
    if (c.state() == ClientState::ConnectedToMaster) joinAsked_ = false;
    if (c.inRoom() && joinAsked_) {
        joinAsked_ = false;
        c.setPlayerProperties({{"IsPlayerReady", false},
                               {"PlayerLives", std::int64_t{3}},
                               {"PlayerLoadedLevel", false}});
    }
    // The match is started once: a phone that became the master because the one that started
    // it dropped (whose seat still counts) must not start it again over the running match.
    if (c.isMasterClient() && !started_ && !session_->inMatch() && c.playerCount() == 2) {
        c.setRoomOpen(false);
        c.setRoomVisible(false);
        // Keeps the result of the load, so a refused one is tried again on the next frame.
        started_ = c.loadScene("mul");
    }
}

bool OnlineSide::inMatch() const {
    return const_cast<OnlineSide*>(this)->engine().activeSceneIndex() == kMatchScene;
}

void OnlineSide::frame() {
    roomFlow();
    if (session_->rejoined() && !countedRejoin_) {
        // The match is rebuilt from the room's calls: its counts start again with them.
        countedRejoin_ = true;
        ownerHash_.clear();
        ownerCalls_.clear();
    }
    Engine& e = engine();
    if (inMatch()) {
        // Set once, on the first frame that finds the match scene, so the agent's clock begins at
        // 0 there. Negative means no match has been seen yet.
        if (matchStart_ < 0) matchStart_ = toSeconds(e.time().realMicros());
        if (agent_ && !frozen_) agent_->act(e.scene(), matchSeconds());
    }
    e.frame(HeadlessGame::kFrame);
}

double OnlineSide::matchSeconds() const {
    if (matchStart_ < 0) return 0;
    // Uses the real clock, not the scaled one, so these seconds are not tied to the time scale
    // that freeze() sets to 0.
    return toSeconds(const_cast<OnlineSide*>(this)->engine().time().realMicros()) - matchStart_;
}

std::string OnlineSide::outcome() const {
    Engine& e = const_cast<OnlineSide*>(this)->engine();
    if (!inMatch()) return "";
    const levelManage* level = e.scene().findFirst<levelManage>();
    if (!level) return "";
    // Defeat is tested first and wins if both menus are active.
    if (shown(level->defetemenu)) return "defeat";
    if (shown(level->winmenu)) return "win";
    return "";
}

void OnlineSide::freeze() {
    frozen_ = true;
    engine().time().setTimeScale(0);
}

void OnlineSide::leave() {
    Engine& e = engine();
    if (!inMatch()) return;
    for (GameObject* o : {e.scene().findObject("leave")}) {
        if (!o) continue;
        if (auto* b = o->getComponent<Button>()) b->press();
    }
}

std::vector<spondAllMul*> OnlineSide::hubList() const {
    Engine& e = const_cast<OnlineSide*>(this)->engine();
    if (!inMatch()) return {};
    return e.scene().findAll<spondAllMul>(false);
}

// Units keep their list order and any duplicates, while the dead go through a set and come out
// sorted and unique.
nlohmann::json OnlineSide::hubs() const {
    nlohmann::json out = nlohmann::json::object();
    for (const spondAllMul* hub : hubList()) {
        const netView* v = hub->getComponent<netView>();
        if (!v) continue;
        nlohmann::json units = nlohmann::json::array();
        std::set<std::string> dead;
        for (const Ref<GameObject>& r : hub->people) {
            const GameObject* u = r.get();
            const health* h = u ? u->getComponent<health>() : nullptr;
            if (!h) continue;
            units.push_back(h->indexPlayer);
            if (h->dead) dead.insert(h->indexPlayer);
        }
        // The reference matters: the home's number is its address minus the start of the vector,
        // plus one, so the first is "home1". A copy would have no place in the vector.
        for (const Ref<health>& home : hub->homeHealth) {
            if (const health* h = home.get(); h && h->dead)
                dead.insert("home" + std::to_string(&home - hub->homeHealth.data() + 1));
        }
        // find() adds no entry, so an owner without recorded calls reports hash 0 and count 0.
        auto hash = ownerHash_.find(v->owner);
        auto calls = ownerCalls_.find(v->owner);
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx",
                      static_cast<unsigned long long>(hash == ownerHash_.end() ? 0 : hash->second));
        out[std::to_string(v->owner)] = {
            {"units", units},
            {"dead", nlohmann::json(std::vector<std::string>(dead.begin(), dead.end()))},
            {"ownerCalls", calls == ownerCalls_.end() ? 0 : calls->second},
            {"ownerHash", hex}};
    }
    return out;
}

// Player is 0 outside a room. Seconds are rounded to milliseconds: 12.34567 becomes 12.346.
nlohmann::json OnlineSide::summary() const {
    const matchNet& s = *session_;
    return {{"name", options_.name},
            {"player", client_->inRoom() ? client_->localPlayerNumber() : 0},
            {"outcome", outcome()},
            {"matchSeconds", std::round(matchSeconds() * 1000) / 1000},
            {"callsSent", s.callsSent()},
            {"callsRun", s.callsRun()},
            {"faults", s.faults()},
            {"rejoined", s.rejoined()},
            {"hubs", hubs()}};
}

}  // namespace village
