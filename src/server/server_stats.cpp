#include "server/server_stats.h"

namespace village {

std::string ServerStats::toJson() const {
    return "{\"rooms\":" + std::to_string(rooms.load()) +
           ",\"clients\":" + std::to_string(clients.load()) +
           ",\"messages\":" + std::to_string(messages.load()) +
           ",\"calls\":" + std::to_string(calls.load()) +
           ",\"refusals\":" + std::to_string(refusals.load()) + "}";
}

}  // namespace village
