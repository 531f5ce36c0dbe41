#pragma once
// An in-process network for unit tests: transports made from one LoopbackNetwork reach each
// other by name, packets arrive in order on the receiver's next poll, and nothing blocks.
// Single-threaded: every transport of a network must be used from the same thread.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/net/transport.h"

namespace village {

class LoopbackTransport;

class LoopbackNetwork {
  public:
    // A transport that others reach by connecting to `name` (the port is ignored).
    std::unique_ptr<Transport> listen(const std::string& name);
    // A transport that only connects out; `address` is what the far side sees as its address.
    std::unique_ptr<Transport> client(const std::string& address = "127.0.0.1");

    // Breaks a link the way a lost connection looks: both ends get a Disconnected event and
    // nothing else. `peer` is the id on `side`.
    void cut(Transport& side, PeerId peer);

  private:
    friend class LoopbackTransport;
    std::map<std::string, LoopbackTransport*> listeners_;
    std::set<LoopbackTransport*> live_;
};

}  // namespace village
