// What typing does to a text field: which letters it keeps and how Backspace takes them back.
#include "platform/ui/text_field.h"

#include <gtest/gtest.h>

namespace village {
namespace {

// Typing is checked through the finished text alone: each case starts a new field, sets its limits
// and types the whole string in one call.
TEST(TextField, TypingKeepsPrintableLettersWithinTheFieldsBounds) {
    struct Case {
        const char* what;
        std::string start, typed;
        // maxLength counts letters and maxBytes counts bytes; a maxBytes of 0 sets no byte bound.
        // With "abc" and a bound of 5, the three-byte euro sign would make 6 bytes, so none of it
        // goes in.
        int maxLength, maxBytes;
        bool digits;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "", "Ada", 24, 0, false, "Ada"},
        {"control characters dropped", "", "A\td\na\x7f", 24, 0, false, "Ada"},
        {"letters, not bytes, count", "", "\xc3\xa9t\xc3\xa9", 3, 0, false, "\xc3\xa9t\xc3\xa9"},
        {"full field keeps what it has", "abc", "d", 3, 0, false, "abc"},
        {"byte bound stops a multi-byte letter", "abc", "\xe2\x82\xac", 24, 5, false, "abc"},
        {"digits only", "", "8 players", 2, 0, true, "8"},
        {"broken sequence skipped", "", "a\xc3" "b\xff", 24, 0, false, "ab"},
        {"cut-off sequence at the end", "", "a\xe2\x82", 24, 0, false, "a"},
    };
    for (const Case& c : cases) {
        TextField f;
        f.text = c.start;
        f.maxLength = c.maxLength;
        f.maxBytes = c.maxBytes;
        f.digitsOnly = c.digits;
        f.type(c.typed);
        EXPECT_EQ(f.text, c.expected) << c.what;
    }
}

TEST(TextField, BackspaceTakesBackAWholeLetter) {
    TextField f;
    // One, two and four bytes: 7 bytes but 3 letters.
    f.type("a\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(letterCount(f.text), 3u);
    f.erase();
    EXPECT_EQ(f.text, "a\xc3\xa9");
    f.erase();
    f.erase();
    // The field is already empty here, so one more erase must change nothing.
    f.erase();
    EXPECT_EQ(f.text, "");
}

}  // namespace
}  // namespace village
