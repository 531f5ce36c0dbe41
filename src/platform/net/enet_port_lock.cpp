/*
 * Holds the lock by keeping a Unix datagram socket bound to a name built from address and port.
 * Binding a name already in use fails, which is how take() detects another holder; closing the
 * descriptor frees it. An fd_ of -1 means nothing is held.
 */
#include "platform/net/enet_port_lock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace village {

EnetPortLock::~EnetPortLock() {
    release();
}

EnetPortLock::EnetPortLock(EnetPortLock&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

EnetPortLock& EnetPortLock::operator=(EnetPortLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void EnetPortLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool EnetPortLock::take(const std::string& address, std::uint16_t port) {
    // Any earlier lock goes first, so a failed take leaves none held.
    release();
    const std::string name = "village-server udp " + address + ":" + std::to_string(port);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // A leading zero byte puts the name in the abstract namespace: no file, gone with the
    // process.
    const std::size_t length = std::min(name.size(), sizeof where.sun_path - 1);
    std::memcpy(where.sun_path + 1, name.data(), length);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // An abstract name's length is part of its identity, so only the bytes used are passed.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&where), size) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace village
