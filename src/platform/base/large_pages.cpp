#include "platform/base/large_pages.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace village {

#if defined(__linux__) && defined(__GLIBC__)
namespace {

// Where the heap's mapping begins, from the process's own map; 0 if it has none.
std::uintptr_t heapStart() {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return 0;
    char line[512];
    std::uintptr_t start = 0;
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "[heap]")) continue;
        unsigned long long lo = 0;
        if (std::sscanf(line, "%llx-", &lo) == 1) start = static_cast<std::uintptr_t>(lo);
        break;
    }
    std::fclose(maps);
    return start;
}

}  // namespace

// Under the sanitizers malloc is theirs: its mallopt takes nothing, and the answer is false.
bool preferLargePages(std::size_t reserve) {
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    // The heap grows by at least the reserve each time it grows, and gives nothing back below
    // twice that, so the marked range stays the heap's.
    if (mallopt(M_TOP_PAD, static_cast<int>(reserve)) == 0) return false;
    if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * reserve)) == 0) return false;
    // Large blocks (the lists of a crowd) come from the heap too, instead of pages of their own.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(reserve / 2)) == 0) return false;
    const auto top = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
    const std::uintptr_t before = top();
    // Grow it now: blocks under the size that malloc maps on its own, until the top moves.
    std::vector<void*> taken;
    for (int i = 0; i < 64 && top() == before; ++i) taken.push_back(std::malloc(64 << 10));
    for (void* p : taken) std::free(p);
    // The whole heap, what it held before included: the system gathers that into large pages
    // in the background.
    const std::uintptr_t start = heapStart();
    const std::uintptr_t end = top() & ~(kLarge - 1);
    if (start == 0 || end <= start) return false;
    return madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
}
#else
bool preferLargePages(std::size_t) {
    return false;
}
#endif

}  // namespace village
