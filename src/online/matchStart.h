#pragma once
// The start of a match in the match scene: this phone says it has loaded the scene; once every
// player has, the room's master starts a room-wide countdown, and when it runs out each phone
// makes its networked player object. It also leads back to the lobby when the phone has left,
// and, when the connection is lost, takes the seat back within the room's grace time first.

#include <cstdint>
#include <string>

#include "platform/net/net_listener.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/text.h"

namespace village {

class matchStart : public Behaviour, public NetListener {
    VILLAGE_BEHAVIOUR(matchStart)
  public:
    static constexpr const char* kPlayerTemplate = "player";
    static constexpr int kPlayerViews = 8;  // the hub's object and its seven spawners
    static constexpr const char* kStartKey = "StartTime";

    Ref<Text> info;        // "Waiting for other players..." and the countdown
    Ref<GameObject> lost;  // shown when the connection is gone for good: the way back
    Ref<Text> lostText;
    float countdown = 3;  // seconds from the start time to the player objects
    int lobbyScene = 4;

    void start() override;
    void update() override;
    void onDestroy() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    // The lost-connection panel's button.
    void backToLobby();
    bool created() const { return created_; }

  private:
    void onDisconnected(const std::string& reason) override;
    void onLeftRoom() override;
    void checkLoaded();
    void createPlayer();

    bool created_ = false;
    bool observing_ = false;
};

}  // namespace village
