#pragma once
// Equality of short texts (tags, parameter names) compared in place: for a few letters that costs
// less than a call to compare memory, and the game asks it thousands of times a frame.

#include <cstddef>
#include <string_view>

namespace village {

inline bool sameShortText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

}  // namespace village
