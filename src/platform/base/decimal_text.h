#pragma once
// Strict reading of a decimal number typed by a person or written in a data file: an optional
// '-', digits with an optional fraction, an optional exponent, and nothing else. No spaces, no
// '+', no hex, no "inf" or "nan"; a value beyond the type's range is refused rather than clamped.
// It stands in for floating-point std::from_chars, which not every standard library we build
// with provides.

#include <string_view>

namespace village {

// False, with `out` untouched, unless the whole of `text` is one such number.
bool parseDecimal(std::string_view text, double& out);
bool parseDecimal(std::string_view text, float& out);

}  // namespace village
