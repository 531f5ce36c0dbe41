/*
 * Turns the live counters into one flat JSON object.
 */
#include "server/server_stats.h"

namespace village {

std::string ServerStats::toJson() const {
    // Each counter is loaded separately, so the figures may come from slightly different moments.
    // All are integers, so nothing needs quoting or escaping.
    return "{\"rooms\":" + std::to_string(rooms.load()) +
           ",\"clients\":" + std::to_string(clients.load()) +
           ",\"messages\":" + std::to_string(messages.load()) +
           ",\"calls\":" + std::to_string(calls.load()) +
           ",\"refusals\":" + std::to_string(refusals.load()) +
           ",\"handshakes\":" + std::to_string(handshakes.load()) +
           ",\"dropped_commands\":" + std::to_string(droppedCommands.load()) +
           ",\"slow_clients_dropped\":" + std::to_string(slowClientsDropped.load()) +
           ",\"ws_refused\":" + std::to_string(webSocketRefused.load()) + "}";
}

}  // namespace village
