#pragma once
// The network identity of one scene object of a networked player object. The room service
// hands it an id when the object is created; remote calls are addressed to that id, so they reach
// the same behaviours of the same player's object on both phones.

#include <string>

#include "platform/net/net_value.h"
#include "platform/scene/behaviour.h"

namespace village {

class matchNet;

class netView : public Behaviour {
    VILLAGE_BEHAVIOUR(netView)
  public:
    int viewId = 0;  // given by the match session when the object is created; 0 before
    int owner = 0;   // the player number of the creating phone

    void update() override;
    void onDestroy() override;
    void visit(Fields& f) override;

    // Owned by the local player: only the owner sends the owner calls of its object.
    bool isMine() const;
    // Sends a remote call to all players, buffered; it runs here at once, inside the send.
    // False when nothing was sent (no session, not in a room): then it did not run here either.
    bool rpc(const std::string& method, const NetArgs& args = {});
    // Every behaviour of this object has started, so calls addressed to it can run.
    bool ready() const { return ready_; }
    matchNet* session() const;

  private:
    bool ready_ = false;
};

}  // namespace village
