#pragma once
// Which lobby panel shows when the lobby opens, by the state of the session with the room
// service: the login while not connected, the room choices once connected; a phone still in a
// room leaves it and comes back to the login half a second later.

#include "platform/scene/behaviour.h"

namespace village {

class multiMenuSet : public Behaviour {
    VILLAGE_BEHAVIOUR(multiMenuSet)
  public:
    Ref<GameObject> login;
    Ref<GameObject> lobby;
    Ref<GameObject> room;

    void start() override;
    void visit(Fields& f) override;

    bool checkPending() const { return check_; }

  private:
    Routine backToLogin();

    bool check_ = false;
};

}  // namespace village
