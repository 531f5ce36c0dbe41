#pragma once
// Asks the memory for a line ahead of reading it. A frame walks long lists of small objects that
// lie scattered over the heap; in a big battle most of them are out of the caches, and a walk
// that reads each object only when it gets there waits for them one after another. Asking for
// the objects a few places ahead lets those loads overlap. It changes nothing that is computed.

namespace village {

inline void prefetchMemory(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace village
