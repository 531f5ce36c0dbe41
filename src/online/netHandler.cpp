/*
 * Ties the connection with the room service to the life of one scene object: ensure() finds or
 * makes it, and destroying it disconnects the client.
 */
#include "online/netHandler.h"

#include "online/matchNet.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace village {

void netHandler::onDestroy() {
    if (matchNet* s = matchNet::of(engine())) s->client().disconnect();
}

netHandler& netHandler::ensure(Scene& scene) {
    const auto all = scene.findAll<netHandler>(true);
    if (!all.empty()) return *all.front();
    GameObject& o = scene.createObject("network handler");
    scene.dontDestroyOnLoad(o);
    return o.addComponent<netHandler>();
}

}  // namespace village
