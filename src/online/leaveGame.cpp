/*
 * Turns a leave request into a remote call that destroys this object after a delay, then closes
 * the connection.
 */
#include "online/leaveGame.h"

#include "online/matchNet.h"
#include "online/netView.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace village {

void leaveGame::start() {
    netView = getComponent<village::netView>();
}

void leaveGame::leveGame() {
    village::netView* v = netView.get();
    if (!v) return;
    // Sent first, since a closed connection could no longer carry it.
    v->rpc("Rpcleave");
    if (matchNet* s = v->session()) s->client().disconnect();
}

void leaveGame::Rpcleave() {
    scene().destroy(gameObject(), 1);
}

void leaveGame::remoteCalls(Operations& ops) {
    ops("Rpcleave", [this] { Rpcleave(); });
}

void leaveGame::visit(Fields& f) {
    f("netView", netView);
}

}  // namespace village
