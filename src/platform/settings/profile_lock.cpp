#include "platform/settings/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/base/debug_log.h"

namespace village {
namespace {

// The holder writes its process number into the file, for the message the next one shows.
std::string holderOf(int fd) {
    char text[32] = {};
    ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) pid += text[i];
    return pid;
}

}  // namespace

std::unique_ptr<ProfileLock> ProfileLock::acquire(const std::string& folder, std::string* error,
                                                  bool* inUse) {
    *inUse = false;
    const std::string path = (std::filesystem::path(folder) / "profile.lock").string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const bool writable = fd >= 0;
    const int openError = errno;
    // A lock file made by another user still locks: flock needs no write access.
    if (!writable) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot make " + path + ": " + std::strerror(openError);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        if (lockError == EWOULDBLOCK) {
            *inUse = true;
            const std::string pid = holderOf(fd);
            *error = "the profile " + folder + " is in use by another running copy of the game" +
                     (pid.empty() ? "" : " (process " + pid + ")");
        } else {
            *error = "cannot lock " + path + ": " + std::strerror(lockError);
        }
        ::close(fd);
        return nullptr;
    }
    // Only the message a second copy shows needs the number; the lock holds without it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (writable && (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0))
        debugLog("settings: cannot note this process in " + path + ": " + std::strerror(errno));
    return std::unique_ptr<ProfileLock>(new ProfileLock(fd));
}

ProfileLock::~ProfileLock() {
    ::close(fd_);
}

}  // namespace village
