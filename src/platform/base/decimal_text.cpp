#include "platform/base/decimal_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace village {
namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The grammar alone: -?(D+(.D*)?|.D+)([eE][+-]?D+)?
bool wellFormed(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && digit(t[i])) ++i;
        return i - from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

// strtod and strtof round correctly; the game never changes the C locale, so '.' is the point.
template <class T, class Convert>
bool convert(std::string_view text, T& out, Convert toNumber) {
    if (!wellFormed(text)) return false;
    const std::string copy(text);  // the C functions need the terminating NUL
    errno = 0;
    char* end = nullptr;
    const T v = toNumber(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // ERANGE on overflow, and on underflow to zero; a subnormal result is still a value.
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return false;
    out = v;
    return true;
}

}  // namespace

bool parseDecimal(std::string_view text, double& out) { return convert(text, out, std::strtod); }

bool parseDecimal(std::string_view text, float& out) { return convert(text, out, std::strtof); }

}  // namespace village
