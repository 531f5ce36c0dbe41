/*
 * Parses short scripts from strings and checks the steps read or the line named in the error.
 * Comments and blank lines yield no step but still count as lines.
 */
#include "app/sim/sim_script.h"

#include <gtest/gtest.h>

namespace village {
namespace {

TEST(SimScriptTest, ReadsTimesActionsAndArguments) {
    std::string error;
    auto s = parseScript("# opening\n"
                         "0 spond f\n"
                         "\n"
                         "1.5   spond s   # a sword\n"
                         "30 fightAll\n"
                         "31 joystick -0.5 1\n",
                         &error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->size(), 4u);
    EXPECT_EQ((*s)[0].line, 2);
    EXPECT_EQ((*s)[1].seconds, 1.5);
    EXPECT_EQ((*s)[1].action, "spond");
    EXPECT_EQ((*s)[1].args, std::vector<std::string>{"s"});
    EXPECT_EQ((*s)[2].args.size(), 0u);
    EXPECT_EQ((*s)[3].args, (std::vector<std::string>{"-0.5", "1"}));
}

TEST(SimScriptTest, ABadLineIsNamed) {
    // Times may not go backwards, so 4 after 5 is refused at the later line. "3" has no action,
    // and "inf" reads as a number but is not a usable time.
    const std::pair<const char*, const char*> cases[] = {
        {"soon spond s\n", "line 1"},
        {"1 spond s\n-2 fightAll\n", "line 2"},
        {"1 spond s\n\n3\n", "line 3"},
        {"5 fightAll\n4 backPeople\n", "line 2"},
        {"inf fightAll\n", "line 1"},
    };
    for (auto [text, where] : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(text, &error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace village
