/*
 * Picks the menu panel to show when the scene starts, from the state the session's client is in. A
 * client still in a room, or on its way out, is made to leave, and a routine puts the login panel
 * up again half a second later.
 */
#include "online/multiMenuSet.h"

#include "online/matchNet.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {

void show(const Ref<GameObject>& panel, bool on) {
    if (GameObject* p = panel.get()) p->setActive(on);
}

}  // namespace

void multiMenuSet::start() {
    matchNet* s = matchNet::of(engine());
    // Without a session the menu behaves as if disconnected and shows the login.
    const ClientState state = s ? s->client().state() : ClientState::Disconnected;
    switch (state) {
        case ClientState::Disconnected:
            show(login, true);
            show(lobby, false);
            show(room, false);
            break;
        case ClientState::ConnectedToMaster:
            show(login, false);
            show(lobby, true);
            show(room, false);
            break;
        case ClientState::Joined:
        case ClientState::Disconnecting:
            if (s) s->client().leaveRoom();
            check_ = true;
            show(login, true);
            show(lobby, false);
            show(room, false);
            startRoutine(backToLogin());
            break;
        // In the states between these the panels stay as the scene has them.
        default:
            break;
    }
}

Routine multiMenuSet::backToLogin() {
    co_await seconds(0.5f);
    // check_ is looked at after the wait, so clearing it in the meantime cancels the switch.
    if (!check_) co_return;
    show(login, true);
    show(lobby, false);
    check_ = false;
}

void multiMenuSet::visit(Fields& f) {
    f("login", login);
    f("lobby", lobby);
    f("room", room);
    f("check", check_);
}

}  // namespace village
