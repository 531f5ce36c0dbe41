#pragma once
// The game's session with the room service, for the lobby and the online match. It lives as long
// as the connection, across scene loads: it services the client at the start of every frame,
// creates the networked objects the room announces from the templates of the scene, and runs the
// remote calls on their behaviours in the order they came. A call a peer sends with an unknown
// object, name or argument changes nothing; each kind of fault is logged once per peer.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "online/rejoinFile.h"
#include "platform/net/net_client.h"
#include "platform/scene/object.h"

namespace village {

class Engine;
class GameObject;
class netView;

class matchNet : public NetListener {
  public:
    // Most pending events a session holds while a scene loads; a peer cannot push it further.
    static constexpr std::size_t kMaxPending = 16384;

    // `clock`: milliseconds of the wall clock for the rejoin's grace time; the steady clock when
    // not given.
    matchNet(Engine& engine, NetClient& client, NetClient::Clock clock = {});
    ~matchNet() override;
    matchNet(const matchNet&) = delete;
    matchNet& operator=(const matchNet&) = delete;

    // The session serving this engine, or null when it plays offline.
    static matchNet* of(const Engine& engine);
    // Why a game that wanted a session has none (its server's address cannot be used), for the
    // lobby to tell the player; empty otherwise.
    static void setOfflineReason(const Engine& engine, std::string reason);
    static std::string offlineReason(const Engine& engine);

    NetClient& client() { return client_; }
    Engine& engine() { return engine_; }
    int localPlayer() const { return client_.inRoom() ? client_.localPlayerNumber() : 0; }

    // This process took back a seat it had lost: it creates no player object of its own and
    // sends no start calls, and rebuilds both villages from the replayed calls.
    bool rejoined() const { return rejoined_; }
    void setRejoined(bool on) { rejoined_ = on; }

    // Templates the room may create copies of; "player", the match's, from the start.
    void allowTemplate(const std::string& name) { templates_.insert(name); }

    // ---- the connection ----
    // Where the room service is, used by the lobby's login and by a rejoin.
    void setServer(const std::string& host, std::uint16_t port) {
        host_ = host;
        port_ = port;
    }
    const std::string& serverHost() const { return host_; }
    std::uint16_t serverPort() const { return port_; }
    bool connect(const std::string& nickname);
    // The profile folder that keeps the seat of a running match; empty keeps none.
    void setProfile(const std::string& folder) { seatFile_ = rejoinFile(folder); }
    const rejoinFile& seatFile() const { return seatFile_; }
    // Takes back the seat the profile kept from an earlier run: connects and rejoins. False when
    // there is no seat to take back.
    bool resumeFromProfile(const std::string& nickname);
    // A lost connection is being won back (within the room's grace time).
    bool rejoining() const { return rejoinUntil_ > 0; }
    // The seat could not be taken back: the match is over for this phone.
    bool rejoinFailed() const { return rejoinFailed_; }
    // Milliseconds of the wall clock a lost connection is tried again: as long as the room keeps
    // a dropped seat.
    static constexpr std::int64_t kRejoinMs = 10'000;

    // ---- used by netView ----
    bool send(netView& view, const std::string& method, const NetArgs& args);
    void dropView(int viewId, const netView& view);
    // The sender of the call that runs now (the local player for its own calls).
    int sender() const { return sender_; }
    // Logs a peer's fault once per peer and kind.
    void fault(int peer, const std::string& kind, const std::string& detail);

    static constexpr const char* kMatchScene = "mul";
    // The room's match has been started here (its scene loaded) and not left since.
    bool inMatch() const { return matchLoaded_ && client_.seat().has_value(); }

    // Other parts of the game that want the service's events (the lobby, the match start).
    void addObserver(NetListener* l);
    void removeObserver(NetListener* l);

    // Called with every call that ran here: the call and the owner of its object.
    std::function<void(const NetCall&, int owner)> onExecuted;

    std::uint64_t callsSent() const { return sent_; }
    // Calls of a name this phone sent since it took its seat back.
    int sentAfterRejoin(const std::string& method) const {
        auto it = sentAfterRejoin_.find(method);
        return it == sentAfterRejoin_.end() ? 0 : it->second;
    }
    std::uint64_t callsRun() const { return run_; }
    std::uint64_t faults() const { return faultCount_; }
    // Whether a fault of this kind came from this peer.
    bool faulted(int peer, const std::string& kind) const {
        return faultsSeen_.count({peer, kind}) > 0;
    }

    // Handles what came in and runs what can run; the engine calls it at the start of a frame.
    void serviceNow();

  private:
    struct Event {
        enum class Kind { Object, Call, Removed } kind = Kind::Call;
        NetObject object;
        NetCall call;
        std::vector<int> views;
    };

    bool deliver(Event& e);
    bool createObject(const NetObject& object);
    bool runCall(const NetCall& call);
    void removeViews(const std::vector<int>& views, int owner);
    int ownerOf(int viewId) const;
    std::int64_t nowMs() const;
    void queue(Event e);

    // NetListener: the match's own events, the rest passed on to the observers.
    void onObjectCreated(const NetObject& object) override;
    void onObjectsRemoved(int owner, const std::vector<int>& viewIds) override;
    void onCall(const NetCall& call) override;
    void onConnectedToMaster() override;
    void onDisconnected(const std::string& reason) override;
    void onJoinedLobby() override;
    void onLeftLobby() override;
    void onRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
    void onCreatedRoom() override;
    void onJoinedRoom() override;
    void onCreateRoomFailed(ErrorCode c, const std::string& text) override;
    void onJoinRoomFailed(ErrorCode c, const std::string& text) override;
    void onJoinRandomFailed(ErrorCode c, const std::string& text) override;
    void onLeftRoom() override;
    void onPlayerEntered(const NetPlayer& p) override;
    void onPlayerLeft(const NetPlayer& p, bool dropped) override;
    void onPlayerPropertiesChanged(const NetPlayer& p, const NetProperties& changed) override;
    void onRoomPropertiesChanged(const NetProperties& changed) override;
    void onMasterClientSwitched(int master) override;
    void onLoadScene(const std::string& scene) override;
    void onError(ErrorCode c, const std::string& text) override;
    template <class F>
    void tell(F&& f);

    void keepSeat();
    void giveUpRejoin();

    Engine& engine_;
    NetClient& client_;
    NetClient::Clock clock_;
    std::string host_ = "127.0.0.1";
    std::uint16_t port_ = 0;
    std::string nickname_;
    rejoinFile seatFile_{""};
    std::int64_t rejoinUntil_ = 0;  // the client's clock, ms; 0 when not rejoining
    std::int64_t nextTry_ = 0;
    bool awaitingRejoin_ = false;  // a rejoin request is on its way
    bool rejoinFailed_ = false;
    int systemId_ = 0;
    bool rejoined_ = false;
    bool matchLoaded_ = false;
    bool sending_ = false;
    int sender_ = 0;
    std::set<std::string> templates_;
    std::map<int, Ref<netView>> views_;
    std::map<int, std::vector<Ref<GameObject>>> objectsOf_;  // by owner
    std::deque<Event> pending_;
    std::vector<NetListener*> observers_;
    std::set<std::pair<int, std::string>> faultsSeen_;
    std::uint64_t sent_ = 0, run_ = 0, faultCount_ = 0;
    std::map<std::string, int> sentAfterRejoin_;
};

}  // namespace village
