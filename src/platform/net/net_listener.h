#pragma once
// Callbacks of the room service's client, one per event. All run inside NetClient::service() on
// the caller's thread, except those of the client's own calls, which run inside the send.

#include <string>
#include <vector>

#include "platform/net/net_value.h"
#include "platform/net/protocol.h"

namespace village {

struct NetPlayer {
    int number = 0;  // the actor number in the room, from 1
    std::string nickname;
    bool active = true;  // false while dropped, within the time-to-live
    NetProperties props;
};

struct NetObject {
    int owner = 0;
    std::string templateName;
    Vec3f position{};
    Quat rotation{0, 0, 0, 1};
    std::vector<int> viewIds;
};

struct NetCall {
    int sender = 0;  // stamped by the server, or the local player for the client's own calls
    int viewId = 0;
    std::string method;
    NetArgs args;
};

class NetListener {
  public:
    virtual ~NetListener() = default;
    virtual void onConnectedToMaster() {}
    virtual void onDisconnected(const std::string& /*reason*/) {}
    virtual void onJoinedLobby() {}
    virtual void onLeftLobby() {}
    virtual void onRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onCreateRoomFailed(ErrorCode, const std::string& /*text*/) {}
    virtual void onJoinRoomFailed(ErrorCode, const std::string& /*text*/) {}
    virtual void onJoinRandomFailed(ErrorCode, const std::string& /*text*/) {}
    virtual void onLeftRoom() {}
    virtual void onPlayerEntered(const NetPlayer&) {}
    virtual void onPlayerLeft(const NetPlayer&, bool /*dropped*/) {}
    virtual void onPlayerPropertiesChanged(const NetPlayer&, const NetProperties& /*changed*/) {}
    virtual void onRoomPropertiesChanged(const NetProperties& /*changed*/) {}
    virtual void onRoomFlagsChanged(bool /*open*/, bool /*visible*/) {}
    virtual void onMasterClientSwitched(int /*newMaster*/) {}
    virtual void onLoadScene(const std::string& /*scene*/) {}
    virtual void onObjectCreated(const NetObject&) {}
    // A player who left (rather than dropped) takes their objects with them.
    virtual void onObjectsRemoved(int /*owner*/, const std::vector<int>& /*viewIds*/) {}
    virtual void onCall(const NetCall&) {}
    // A refusal that no callback above reports (a refused call, a property past its bound).
    virtual void onError(ErrorCode, const std::string& /*text*/) {}
};

}  // namespace village
