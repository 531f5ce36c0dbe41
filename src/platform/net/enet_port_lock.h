#pragma once
// Keeps one UDP port to one server process. Sockets that share a port through SO_REUSEPORT let
// any other process of the same user bind it too, and the kernel would quietly hand that process
// a share of the clients; a lock named after the address and port, held while the server runs,
// makes the second one fail to start instead. The lock is an abstract local socket, so it goes
// with the process however it ends.

#include <cstdint>
#include <string>

namespace village {

class EnetPortLock {
  public:
    EnetPortLock() = default;
    ~EnetPortLock();
    EnetPortLock(EnetPortLock&& other) noexcept;
    EnetPortLock& operator=(EnetPortLock&& other) noexcept;
    EnetPortLock(const EnetPortLock&) = delete;
    EnetPortLock& operator=(const EnetPortLock&) = delete;

    // False when another process holds the lock for this address and port.
    bool take(const std::string& address, std::uint16_t port);
    bool held() const { return fd_ >= 0; }

  private:
    void release();
    int fd_ = -1;
};

}  // namespace village
