/*
 * Runs a RoomService and its clients in one process and one thread, over a loopback network and a
 * clock that moves only when a test says so. Nothing is delivered in the background: pump carries
 * messages between the two sides, and client, raw and advance call it themselves. A test that acts
 * on a client directly has to pump before it looks at the result. Recorder turns the callbacks
 * into text that tests can compare.
 */
#include "server/service_fixture.h"

#include <algorithm>

namespace village {

// Strings are quoted, so the text '5' and the number 5 stay apart in the recorded lines.
std::string valueText(const NetValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            // bool needs its own branch, as std::to_string(true) would give "1". The branches must
            // be `if constexpr`, because std::to_string does not compile for a string.
            if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>)
                return "'" + x + "'";
            else
                return std::to_string(x);
        },
        v);
}

namespace {

// Pairs are joined by commas without a space, such as "IsPlayerReady=true"; an empty set gives an
// empty string.
std::string propsText(const NetProperties& props) {
    std::string out;
    for (const auto& [k, v] : props) out += (out.empty() ? "" : ",") + k + "=" + valueText(v);
    return out;
}

}  // namespace

bool Recorder::saw(const std::string& line) const {
    // Whole lines are compared, so "left 1" does not match "left 10". A line stays found until
    // clear(), however long ago it came.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

void Recorder::clear() {
    lines.clear();
    calls.clear();
    errors.clear();
}

// Failed creates and joins land in `errors` as well as general errors, so a test that counts
// errors counts them all.
void Recorder::fail(const std::string& what, ErrorCode c) {
    lines.push_back(what + " " + errorName(c));
    errors.push_back(c);
}

// One line for the whole list, such as "rooms first:1/2"; an empty list gives just "rooms".
void Recorder::onRoomListUpdate(const std::vector<RoomInfo>& rooms) {
    std::string out = "rooms";
    for (const auto& r : rooms)
        out += " " + r.name + ":" + std::to_string(r.players) + "/" + std::to_string(r.maxPlayers);
    lines.push_back(out);
}

void Recorder::onPlayerEntered(const NetPlayer& p) {
    lines.push_back("entered " + std::to_string(p.number) + " " + p.nickname);
}

void Recorder::onPlayerLeft(const NetPlayer& p, bool dropped) {
    lines.push_back((dropped ? "dropped " : "left ") + std::to_string(p.number));
}

void Recorder::onPlayerPropertiesChanged(const NetPlayer& p, const NetProperties& changed) {
    lines.push_back("player props " + std::to_string(p.number) + " " + propsText(changed));
}

void Recorder::onRoomPropertiesChanged(const NetProperties& changed) {
    lines.push_back("room props " + propsText(changed));
}

void Recorder::onMasterClientSwitched(int master) {
    lines.push_back("master " + std::to_string(master));
}

void Recorder::onObjectCreated(const NetObject& o) {
    // Only the first view is named, so the object must have at least one.
    lines.push_back("object " + o.templateName + " " + std::to_string(o.viewIds.front()) +
                    " owner " + std::to_string(o.owner));
}

void Recorder::onObjectsRemoved(int owner, const std::vector<int>& views) {
    lines.push_back("removed " + std::to_string(views.size()) + " of " + std::to_string(owner));
}

void Recorder::onCall(const NetCall& c) {
    std::string args;
    for (const auto& a : c.args) args += (args.empty() ? "" : ",") + valueText(a);
    // For example player 2 calling RpcFightAll on view 2001 gives "2:2001:RpcFightAll()". `calls`
    // holds it bare, while `lines` has it after "call ", in order with the other events.
    std::string line = std::to_string(c.sender) + ":" + std::to_string(c.viewId) + ":" + c.method +
                       "(" + args + ")";
    calls.push_back(line);
    lines.push_back("call " + line);
}

// `net` is declared before `serverTransport` and so exists when listen is called. The clock
// functions capture `this`, so the fixture must stay at one address.
ServiceFixture::ServiceFixture(ServerConfig config) : serverTransport(net.listen("server")) {
    service = std::make_unique<RoomService>(*serverTransport, std::move(config), stats,
                                            [this] { return clockMs; });
}

TestClient& ServiceFixture::client(const std::string& nickname, const std::string& address) {
    auto c = std::make_unique<TestClient>();
    c->net = std::make_unique<NetClient>(net.client(address), [this] { return clockMs; });
    c->net->setListener(&c->rec);
    c->net->connect("server", 0, nickname);
    // The client has to be in the list before pump, which services only listed clients. The
    // returned reference stays valid when the vector grows, as the vector holds pointers.
    clients.push_back(std::move(c));
    pump();
    return *clients.back();
}

void RawPeer::send(const ClientMessage& message) {
    transport->send(peer, encodeMessage(message));
}

std::vector<ServerMessage> RawPeer::take() {
    std::vector<ServerMessage> out;
    TransportEvent e;
    while (transport->poll(e, 0)) {
        // Connection events are thrown away here, so a test cannot learn of a disconnect from
        // take().
        if (e.kind != TransportEvent::Kind::Received) continue;
        if (auto m = decodeServerMessage(e.data, nullptr)) out.push_back(std::move(*m));
    }
    return out;
}

std::vector<ErrorCode> RawPeer::errors() {
    std::vector<ErrorCode> out;
    // This empties the queue too: messages that are not errors are lost to a later take().
    for (const auto& m : take())
        if (auto* e = std::get_if<ErrorMsg>(&m)) out.push_back(e->code);
    return out;
}

RawPeer ServiceFixture::raw(const std::string& nickname, const std::string& address) {
    RawPeer r{net.client(address), 0};
    r.transport->connect("server", 0, &r.peer);
    // The connection is completed before the hello is sent. The last take() discards the replies
    // to the login, so a test sees only answers to its own messages.
    pump();
    r.send(HelloMsg{nickname});
    pump();
    r.take();
    return r;
}

void ServiceFixture::pump() {
    // In each round the server goes first, so what a client sends while it is serviced is handled
    // in the next round. Eight rounds leave room for several exchanges in a row. Raw peers are not
    // serviced here; their messages wait for take().
    for (int round = 0; round < 8; ++round) {
        TransportEvent event;
        while (serverTransport->poll(event, 0)) service->handle(event);
        service->tick();
        for (auto& c : clients) c->net->service();
    }
}

void ServiceFixture::advance(std::int64_t ms) {
    // The clock jumps in one step: the service sees the whole interval pass at once, not tick by
    // tick.
    clockMs += ms;
    pump();
}

}  // namespace village
