#pragma once
// Limits and rules of one room server process. Defaults fit the two-player match with room to
// spare; an operator raises maxRooms with --max-rooms.

#include <set>
#include <string>

namespace village {

// The match's calls that only the owner of the target object may send: a unit bought, a boost
// spent, an attack order or stand-down, the homes' starting health, a retreat or return, and a
// player leaving. The others ("RpcstartSpond", "rpcStartSpeed", "rpcStopSpeed", "Rpcdeadplayer")
// come from every phone.
std::set<std::string> defaultOwnerOnlyCalls();

struct ServerConfig {
    int maxRooms = 1000;
    int maxClients = 4000;        // connections, logged in or not
    int maxPeersPerAddress = 16;  // a home network shares one address; a flood does too
    int maxBufferedCallsPerRoom = 4096;
    int maxObjectsPerPlayer = 32;
    double messagesPerSecond = 60;  // steady rate per client; a match sends a few a second
    double messageBurst = 200;      // the start of a match sends a few dozen at once
    std::set<std::string> ownerOnlyCalls = defaultOwnerOnlyCalls();
};

}  // namespace village
