#pragma once
// One room of the server: its seats, properties, networked objects and the calls buffered for
// players who join later. Plain data with the bookkeeping that keeps those parts consistent;
// RoomService decides who may change what.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/message_codec.h"
#include "platform/net/transport.h"

namespace village {

struct Seat {
    int actor = 0;
    std::string nickname;
    NetProperties props;
    std::string token;  // the rejoin secret; never logged
    PeerId peer = 0;
    bool active = true;
    std::int64_t dropDeadlineMs = 0;  // server clock; the seat goes when it passes
};

// A creation or a call kept for replay, already encoded: replay sends the same bytes.
struct BufferedEvent {
    std::shared_ptr<const Bytes> bytes;
    int object = 0;  // first view id of the object created or called
};

class Room {
  public:
    std::string name;
    int maxPlayers = kMaxPlayersPerRoom;
    int playerTtlMs = 0;
    bool open = true;
    bool visible = true;
    int master = 0;
    std::string scene;
    NetProperties props;
    std::map<int, Seat> seats;
    int nextActor = 1;
    std::deque<BufferedEvent> buffered;
    std::size_t bufferedBytes = 0;  // the encoded size of everything in `buffered`

    int activeCount() const;
    Seat* seat(int actor);
    RoomInfo info() const;
    std::vector<PlayerInfo> playerInfos() const;
    bool listed() const { return open && visible; }

    // Networked objects: each view id maps to its owner and to the object's first view id.
    bool viewInUse(int viewId) const { return views_.count(viewId) > 0; }
    int ownerOf(int viewId) const;  // 0 when unknown
    int objectOf(int viewId) const;
    int objectCountOf(int actor) const;
    void addObject(int owner, const std::vector<int>& viewIds);
    // Forgets the objects of a player who left, with every buffered event about them.
    void removeObjectsOf(int actor);

    // The master stays while active; otherwise the lowest-numbered active player, or none.
    // Returns true when it changed.
    bool electMaster();

  private:
    struct View {
        int owner = 0;
        int object = 0;
    };
    std::map<int, View> views_;
};

}  // namespace village
