#pragma once
// A room server and its clients on the in-process loopback network, with a clock the test
// moves by hand. Every client records its callbacks as short lines, in order.

#include <memory>
#include <string>
#include <vector>

#include "platform/net/loopback_transport.h"
#include "platform/net/net_client.h"
#include "server/room_service.h"

namespace village {

std::string valueText(const NetValue& v);

class Recorder : public NetListener {
  public:
    std::vector<std::string> lines;
    std::vector<std::string> calls;  // "sender:view:method(args)" only
    std::vector<ErrorCode> errors;

    bool saw(const std::string& line) const;
    void clear();

    void onConnectedToMaster() override { lines.push_back("connected"); }
    void onDisconnected(const std::string& reason) override {
        lines.push_back("disconnected " + reason);
    }
    void onJoinedLobby() override { lines.push_back("lobby"); }
    void onRoomListUpdate(const std::vector<RoomInfo>& rooms) override;
    void onCreatedRoom() override { lines.push_back("created"); }
    void onJoinedRoom() override { lines.push_back("joined"); }
    void onCreateRoomFailed(ErrorCode c, const std::string&) override { fail("create failed", c); }
    void onJoinRoomFailed(ErrorCode c, const std::string&) override { fail("join failed", c); }
    void onJoinRandomFailed(ErrorCode c, const std::string&) override { fail("random failed", c); }
    void onLeftRoom() override { lines.push_back("left room"); }
    void onPlayerEntered(const NetPlayer& p) override;
    void onPlayerLeft(const NetPlayer& p, bool dropped) override;
    void onPlayerPropertiesChanged(const NetPlayer& p, const NetProperties& changed) override;
    void onRoomPropertiesChanged(const NetProperties& changed) override;
    void onMasterClientSwitched(int master) override;
    void onLoadScene(const std::string& scene) override { lines.push_back("scene " + scene); }
    void onObjectCreated(const NetObject& o) override;
    void onObjectsRemoved(int owner, const std::vector<int>& views) override;
    void onCall(const NetCall& c) override;
    void onError(ErrorCode c, const std::string&) override { fail("error", c); }

  private:
    void fail(const std::string& what, ErrorCode c);
};

struct TestClient {
    std::unique_ptr<NetClient> net;
    Recorder rec;
};

// A connection that speaks the protocol by hand, as a modified client could.
struct RawPeer {
    std::unique_ptr<Transport> transport;
    PeerId peer = 0;

    void send(const ClientMessage& message);
    std::vector<ServerMessage> take();
    // The codes of the errors among what arrived since the last take.
    std::vector<ErrorCode> errors();
};

class ServiceFixture {
  public:
    explicit ServiceFixture(ServerConfig config = {});

    // A client connected and logged in as `nickname`.
    TestClient& client(const std::string& nickname, const std::string& address = "127.0.0.1");
    RawPeer raw(const std::string& nickname, const std::string& address = "127.0.0.1");
    // Delivers everything in flight, both ways, until the network is quiet.
    void pump();
    void advance(std::int64_t ms);

    LoopbackNetwork net;
    std::unique_ptr<Transport> serverTransport;
    ServerStats stats;
    std::int64_t clockMs = 1'000'000;
    std::unique_ptr<RoomService> service;
    std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace village
