// The key table: one entry per key, typed reads, and typed writes from text.
#include "core/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/settings/settings.h"

namespace village {
namespace {

TEST(KeysTest, TableHoldsEveryKeyOnceWithItsDefault) {
    std::set<std::string> names;
    for (const keys::KeyEntry& e : keys::table())
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
    // The count is exact, so adding or removing a key means changing it here too.
    EXPECT_EQ(names.size(), 60u);
    // Stops the test on a missing entry, since the next line dereferences the pointer.
    ASSERT_NE(keys::find("farmerspeed"), nullptr);
    EXPECT_EQ(keys::find("farmerspeed")->intDefault, 1);
    EXPECT_EQ(keys::find("farmerMine")->floatDefault, 0.25f);
    EXPECT_STREQ(keys::find("spearskinstr")->textDefault, "0");
    EXPECT_EQ(keys::find("todate")->type, keys::KeyType::Day);
    EXPECT_EQ(keys::find("Level"), nullptr);  // keys are case-sensitive
}

TEST(KeysTest, ClearedStoreReadsAsAFreshInstall) {
    auto s = Settings::inMemory();
    // The values differ from the defaults, so anything that outlived removeAll would show below.
    keys::set(*s, keys::level, 7);
    keys::set(*s, keys::homeHealth, 12000);
    keys::set(*s, keys::swordskinstr, "0,2,1");
    keys::set(*s, keys::date, 40);
    s->removeAll();
    EXPECT_EQ(keys::get(*s, keys::level), 1);
    EXPECT_EQ(keys::get(*s, keys::homeHealth), 10000);
    EXPECT_EQ(keys::get(*s, keys::swordskinstr), "0");
    // A day key has no fixed default: the caller passes today's number, and that is what an empty
    // store gives back.
    EXPECT_EQ(keys::get(*s, keys::date, 123), 123);  // today
    EXPECT_EQ(keys::get(*s, keys::music), 1);
}

TEST(KeysTest, SetFromTextTypesTheValueByTheTable) {
    auto s = Settings::inMemory();
    std::string error;
    EXPECT_TRUE(setKeyFromText(*s, "level", "7", &error)) << error;
    // Negative text is accepted for coin because its range reaches below zero; level refuses "-5"
    // in the next test.
    EXPECT_TRUE(setKeyFromText(*s, "coin", "-3", &error)) << error;
    EXPECT_TRUE(setKeyFromText(*s, "totaltime", "899.5", &error)) << error;
    EXPECT_TRUE(setKeyFromText(*s, "homeHealth", "12000", &error)) << error;
    // 366 is the highest day accepted, and 367 is refused below.
    EXPECT_TRUE(setKeyFromText(*s, "todate", "366", &error)) << error;
    EXPECT_TRUE(setKeyFromText(*s, "treeskinstr", "0,2,1", &error)) << error;
    EXPECT_EQ(s->getInt("level", 0), 7);
    EXPECT_EQ(s->getInt("coin", 0), -3);
    EXPECT_EQ(s->getFloat("totaltime", 0), 899.5f);
    EXPECT_EQ(s->getFloat("homeHealth", 0), 12000);  // a float key stays a float
    EXPECT_EQ(s->getInt("todate", 0), 366);
    EXPECT_EQ(s->getString("treeskinstr", ""), "0,2,1");
}

TEST(KeysTest, SetFromTextRefusesUnknownKeysAndBadValues) {
    struct Case {
        // The rows cover unknown names, text that is not a value of the key's type, days outside 1
        // to 366, malformed skin lists and numbers outside a key's range. The whole text must
        // parse, so "7 " fails on its trailing space. 4294967296 is 2 to the power 32 and would
        // wrap to 0 if cut to 32 bits. "2,1" lacks the leading 0 of the accepted "0,2,1".
        const char* key;
        const char* text;
    } cases[] = {
        {"nope", "1"},
        {"Level", "1"},
        {"level", ""},
        {"level", "7.5"},
        {"level", "abc"},
        {"level", "7 "},
        {"level", "4294967296"},
        {"totaltime", "inf"},
        {"totaltime", "nan"},
        {"totaltime", "1e99"},
        {"totaltime", "x"},
        {"date", "0"},
        {"date", "367"},
        {"farmerskinstr", "2,1"},
        {"farmerskinstr", "0,,1"},
        {"farmerskinstr", ""},
        {"farmerskinstr", "0,-1"},
        {"level", "0"},
        {"level", "-5"},
        {"duallevel", "1000001"},
        {"swordskin", "4"},
        {"farmerspeed", "-1"},
        {"spin", "-2"},
    };
    for (const Case& c : cases) {
        auto s = Settings::inMemory();
        std::string error;
        // A refusal has three parts: a false result, a message, and a store that does not gain the
        // key.
        EXPECT_FALSE(setKeyFromText(*s, c.key, c.text, &error)) << c.key << "=" << c.text;
        EXPECT_FALSE(error.empty()) << c.key << "=" << c.text;
        EXPECT_FALSE(s->has(c.key)) << c.key << "=" << c.text;
    }
}

TEST(KeysTest, OutOfRangeMessagesGiveTheRange) {
    auto s = Settings::inMemory();
    std::string error;
    // Too large for an int, yet reported as out of range and not as text that is no number.
    EXPECT_FALSE(setKeyFromText(*s, "coin", "99999999999", &error));
    EXPECT_EQ(error,
              "\"99999999999\" is out of range: coin takes a whole number from -2147483648 to "
              "2147483647");
    // The range named is the key's own: the full int range for coin, 1 to 1000000 for level, and
    // days for date.
    EXPECT_FALSE(setKeyFromText(*s, "level", "-5", &error));
    EXPECT_EQ(error, "\"-5\" is out of range: level takes a whole number from 1 to 1000000");
    EXPECT_FALSE(setKeyFromText(*s, "date", "400", &error));
    EXPECT_EQ(error, "\"400\" is out of range: date takes a day of the year from 1 to 366");
}

// A damaged profile: values that index, size or count read as their default when they stand
// outside their range, so no level, skin or loop ever sees them.
TEST(KeysTest, StoredValuesOutsideTheirRangeReadAsTheDefault) {
    struct Case {
        // stored goes into the store and reads is what get must return. A value inside the range
        // comes back unchanged. One outside gives the default, not the nearest bound: duallevel
        // 2000000 reads 1 and not 1000000, and farmerspeed -3 reads 1 and not 0.
        const keys::IntKey& key;
        int stored;
        int reads;
    } cases[] = {
        {keys::level, -5, 1},          {keys::level, 0, 1},        {keys::level, 12, 12},
        {keys::duallevel, 2000000, 1}, {keys::swordskin, 3, 3},    {keys::swordskin, 4, 0},
        {keys::archerskin, -1, 0},     {keys::farmerspeed, -3, 1}, {keys::catspeed, 5, 5},
        {keys::spin, -1, 0},           {keys::coin, -40, -40},  // a balance, not a count: kept as
                                                                // it stands
    };
    for (const Case& c : cases) {
        auto s = Settings::inMemory();
        // Written through the plain store and not keys::set, so the damaged value gets in whatever
        // keys::set would do with it.
        s->setInt(c.key.name, c.stored);
        EXPECT_EQ(keys::get(*s, c.key), c.reads) << c.key.name << " = " << c.stored;
    }
}

}  // namespace
}  // namespace village
