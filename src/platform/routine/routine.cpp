/*
 * Keeps each coroutine frame with a single owner: assignment destroys the old frame, then empties
 * the source.
 */
#include "platform/routine/routine.h"

namespace village {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

}  // namespace village
