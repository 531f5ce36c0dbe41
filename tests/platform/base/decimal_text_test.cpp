// The strict decimal reader: what it takes, what it refuses, and the range limits of each type.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "platform/base/decimal_text.h"

namespace village {
namespace {

TEST(DecimalText, ReadsPlainDecimals) {
    // 1e-320 is below the smallest normal double but still representable as a subnormal, so it is
    // read; 1e-999 in the next test would round to zero and is refused.
    const struct { const char* text; double value; } cases[] = {
        {"0", 0},        {"7", 7},         {"-3", -3},       {"2.5", 2.5},   {"-0.125", -0.125},
        {".5", 0.5},     {"5.", 5},        {"1e3", 1000},    {"1E3", 1000},  {"2.5e-2", 0.025},
        {"4e+1", 40},    {"007", 7},       {"-0", 0},        {"1e-320", 1e-320},
        {"123456789.25", 123456789.25},
    };
    for (const auto& c : cases) {
        // No case expects -99, so a call that returned true without writing would be caught.
        double v = -99;
        EXPECT_TRUE(parseDecimal(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(DecimalText, RefusesAnythingElseAndLeavesTheValue) {
    const char* cases[] = {
        "",     " 1",   "1 ",   "+1",  "--1",   "-",     ".",     "-.",     "e5",   "1e",
        "1e+",  "1.2.3", "0x10", "0x1p3", "inf", "-inf", "infinity", "nan", "NAN",  "1,5",
        "1_000", "12a", "1e999", "-1e999", "1e-999", "\t2",
    };
    for (const char* text : cases) {
        double v = 42;
        EXPECT_FALSE(parseDecimal(text, v)) << '"' << text << '"';
        EXPECT_EQ(v, 42) << '"' << text << '"';
    }
}

TEST(DecimalText, StopsAtTheTextsEndNotAtANul) {
    // The length 4 keeps the text from ending at the NUL. The literal is split because "\05" would
    // be read as one octal escape.
    const std::string text("12\0" "5", 4);
    double v = 0;
    EXPECT_FALSE(parseDecimal(text, v));
    // A view of the first two characters stops before the NUL, so the same buffer now reads as 12.
    EXPECT_TRUE(parseDecimal(std::string_view(text).substr(0, 2), v));
    EXPECT_EQ(v, 12);
}

TEST(DecimalText, FloatsHaveTheirOwnRange) {
    float f = 0;
    EXPECT_TRUE(parseDecimal("3.25", f));
    EXPECT_EQ(f, 3.25f);
    EXPECT_TRUE(parseDecimal("1e38", f));
    EXPECT_FALSE(parseDecimal("1e39", f));  // fine as a double, too big for a float
    // Far below the smallest float subnormal, about 1.4e-45, so it is refused rather than turned
    // into 0.
    EXPECT_FALSE(parseDecimal("1e-50", f));
    double d = 0;
    EXPECT_TRUE(parseDecimal("1e39", d));
}

}  // namespace
}  // namespace village
