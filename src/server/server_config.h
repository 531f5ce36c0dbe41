#pragma once
// Limits and rules of one room server process. Defaults fit the two-player match with room to
// spare; an operator raises maxRooms with --max-rooms.

#include <cstddef>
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
    // What a room keeps for replay, encoded. A six-minute bot duel makes about 1,650 calls and
    // 64 units, some 60 KB (docs/server.md); a match that fills this ends, with a message to
    // both players.
    std::size_t maxBufferedBytesPerRoom = 256 * 1024;
    // Sent to one client and not yet acknowledged; past it the client is dropped as too slow.
    // Above one full replay (the buffer above plus the room's state), so a joiner on a slow
    // link still gets it.
    std::size_t maxQueuedBytesPerClient = 512 * 1024;
    // A rejoin is refused while the seat's connection was heard from this recently (its
    // client pings every second); after that the token holder takes the seat over.
    int rejoinAliveMs = 2000;
    // Lobby clients get the room list at most this often, in milliseconds.
    int roomListIntervalMs = 250;
    int maxObjectsPerPlayer = 32;
    double messagesPerSecond = 60;  // steady rate per client; a match sends a few a second
    double messageBurst = 200;      // the start of a match sends a few dozen at once
    std::set<std::string> ownerOnlyCalls = defaultOwnerOnlyCalls();
};

}  // namespace village
