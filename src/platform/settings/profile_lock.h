#pragma once
// One running copy of the game per profile: an exclusive lock on <folder>/profile.lock, held as
// long as this object lives and let go by the system when the process ends, however it ends.
// Two copies playing on one profile would each write back what they read at start, and the
// second to save would undo the first one's rewards.

#include <memory>
#include <string>

namespace village {

class ProfileLock {
  public:
    // Takes the lock on the profile in `folder` (which must exist). Null with the reason in
    // `error` when another process holds it or the lock file cannot be made; `inUse` then says
    // which of the two it was.
    static std::unique_ptr<ProfileLock> acquire(const std::string& folder, std::string* error,
                                                bool* inUse);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

  private:
    explicit ProfileLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace village
