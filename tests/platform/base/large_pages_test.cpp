// The heap prefers large pages once asked: blocks allocated after the call, large ones too, lie
// in memory the system was told to back with them.
#include "platform/base/large_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace village {
namespace {

// The "VmFlags" line of the mapping that holds `p`, from /proc/self/smaps; empty if none.
std::string flagsOfMappingHolding(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long long lo = 0, hi = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx ", &lo, &hi) == 2 &&
            line.find(':') > line.find(' ')) {
            inside = lo <= at && at < hi;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line + " ";
        }
    }
    return "";
}

TEST(LargePages, BlocksMadeAfterTheCallLieInMemoryMarkedForThem) {
    if (!preferLargePages()) {
        GTEST_SKIP() << "no large pages here (another system, another allocator, or sanitizers)";
    }
    for (const std::size_t size : {std::size_t{64}, std::size_t{1} << 20}) {
        std::unique_ptr<char[]> block(new char[size]);
        block[0] = 1;
        EXPECT_NE(flagsOfMappingHolding(block.get()).find(" hg "), std::string::npos)
            << size << " bytes: " << flagsOfMappingHolding(block.get());
    }
}

}  // namespace
}  // namespace village
