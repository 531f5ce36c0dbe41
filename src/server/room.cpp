/*
 * Keeps a room's seats, view table and replay buffer in step. Each view stores the first view id
 * of its object and buffered events carry the same id, so dropping a player's views also tells
 * which events to forget.
 */
#include "server/room.h"

#include <algorithm>
#include <set>

namespace village {

int Room::activeCount() const {
    return static_cast<int>(
        std::count_if(seats.begin(), seats.end(), [](const auto& s) { return s.second.active; }));
}

Seat* Room::seat(int actor) {
    auto it = seats.find(actor);
    return it == seats.end() ? nullptr : &it->second;
}

RoomInfo Room::info() const {
    return RoomInfo{name, static_cast<int>(seats.size()), maxPlayers};
}

std::vector<PlayerInfo> Room::playerInfos() const {
    std::vector<PlayerInfo> out;
    for (const auto& [actor, s] : seats)
        out.push_back(PlayerInfo{actor, s.nickname, s.active, s.props});
    return out;
}

int Room::ownerOf(int viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? 0 : it->second.owner;
}

int Room::objectOf(int viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? 0 : it->second.object;
}

int Room::objectCountOf(int actor) const {
    return static_cast<int>(std::count_if(views_.begin(), views_.end(), [&](const auto& v) {
        // Only an object's first view has an id equal to its object id, so an object with views
        // 1001, 1002 and 1003 counts once.
        return v.second.owner == actor && v.first == v.second.object;
    }));
}

void Room::addObject(int owner, const std::vector<int>& viewIds) {
    for (int id : viewIds) views_[id] = View{owner, viewIds.front()};
}

void Room::removeObjectsOf(int actor) {
    std::set<int> gone;
    for (auto it = views_.begin(); it != views_.end();) {
        if (it->second.owner == actor) {
            gone.insert(it->second.object);
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(buffered, [&](const BufferedEvent& e) {
        if (!gone.count(e.object)) return false;
        // The byte total must shrink with each erased event, or the room would reach its byte
        // limit too early.
        bufferedBytes -= e.bytes->size();
        return true;
    });
}

bool Room::electMaster() {
    int before = master;
    const Seat* current = seat(master);
    if (!current || !current->active) {
        master = 0;
        // The map is ordered by actor number, so the first active seat found is the lowest; master
        // stays 0 when nobody is active.
        for (const auto& [actor, s] : seats) {
            if (s.active) {
                master = actor;
                break;
            }
        }
    }
    return master != before;
}

}  // namespace village
