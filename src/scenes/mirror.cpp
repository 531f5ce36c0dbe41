/*
 * Makes a mirrored copy on the first request and remembers it by the original's address for later
 * ones.
 */
#include "scenes/mirror.h"

namespace village {

GameObject& Mirror::of(GameObject& original) {
    if (auto it = done_.find(&original); it != done_.end()) return *it->second;
    GameObject& copy = scene_.instantiate(original);
    copy.transform().setPosition(mirrored(original.transform().position()));
    done_[&original] = &copy;
    return copy;
}

}  // namespace village
