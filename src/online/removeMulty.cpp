/*
 * Ends the session in two ways: remove() destroys the handler objects, whose onDestroy
 * disconnects, while leveGame() disconnects the client and leaves those objects standing.
 */
#include "online/removeMulty.h"

#include "online/matchNet.h"
#include "online/netHandler.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"

namespace village {

void removeMulty::remove() {
    for (netHandler* h : scene().findAll<netHandler>(true)) scene().destroy(h->gameObject());
}

void removeMulty::leveGame() {
    if (matchNet* s = matchNet::of(engine())) s->client().disconnect();
}

void removeMulty::operations(Operations& ops) {
    ops("remove", [this] { remove(); });
    ops("leveGame", [this] { leveGame(); });
}

}  // namespace village
