// The reward calendar and its doubling: the streak by calendar days, the prizes, the panel that
// closes for the day, and the calendar faults that are mended (a streak past day 7, a clock set
// back after a collection).
#include "progression/reward.h"

#include "progression/day.h"
#include "progression/doubleReward.h"
#include "progression/menu_fixture.h"
#include "platform/services/recording_video_ads.h"
#include "services/AdsManager.h"

namespace village {
namespace {

class RewardTest : public MenuTest {
  protected:
    // The advert service is set through a static call and would outlast the test, while the
    // recorder it points to is a local of one test body. Clearing it keeps the next test from
    // reaching a dead object.
    void TearDown() override {
        AdsManager::setService(nullptr);
        MenuTest::TearDown();
    }

    // Opens the menu on day `today` of the year with the calendar shown.
    void openOn(int today) {
        // The date has to be set before run(), since the calendar works out the day when it
        // starts. Each call builds a new scene over the same settings, so a second call in one
        // test acts as a restart; the pointers below and the ledger then refer to the new scene.
        clock->time.dayOfYear = today;
        newMenu();
        GameObject& managerObject = object("ads");
        managerObject.addComponent<AdsManager>();
        calendarObject = &object("calendar");
        // The prize panel hangs under the calendar and starts hidden. Its two labels are shared by
        // the seven days and the doubling, so a doubled amount replaces the one the day wrote.
        prize = &object("prize", calendarObject);
        prize->setActive(false);
        Text& gemLabel = label("prize gems", prize);
        Text& coinLabel = label("prize coins", prize);
        doubling = &object("double", prize).addComponent<doubleReward>();
        doubling->gemTxt = &gemLabel;
        doubling->coinTxt = &coinLabel;
        doubling->btn = &object("double button", prize);
        calendar = &calendarObject->addComponent<reward>();
        calendar->sprin = &object("spin hint", calendarObject);
        // Slot order is day order: position i becomes the dayType, so type 0 is day 1.
        Ref<day>* slots[] = {&calendar->day1, &calendar->day2, &calendar->day3, &calendar->day4,
                             &calendar->day5, &calendar->day6, &calendar->day7};
        for (int i = 0; i < 7; ++i) {
            GameObject& o = object("day", calendarObject);
            auto& d = o.addComponent<day>();
            d.type = static_cast<day::dayType>(i);
            d.btn = &object("collect", &o);
            d.txt = &object("collected", &o);
            d.succuss = prize;
            d.gemTxt = &gemLabel;
            d.coinTxt = &coinLabel;
            d.doubleReward = doubling;
            *slots[i] = &d;
        }
        run();
    }
    // Takes n from 1 to 7. The calendar's own offered counts from 0, which is why collect() adds
    // 1.
    day& dayNumber(int n) {
        const Ref<day>* slots[] = {&calendar->day1, &calendar->day2, &calendar->day3,
                                   &calendar->day4, &calendar->day5, &calendar->day6,
                                   &calendar->day7};
        return *slots[n - 1]->get();
    }
    // "c" collected, "o" on offer, "-" hidden, one letter a day.
    std::string buttons() {
        // A day showing both its button and its collected mark gives '?', which no expected string
        // contains, so that mix fails the comparison.
        std::string s;
        for (int n = 1; n <= 7; ++n) {
            day& d = dayNumber(n);
            s += d.btn->activeSelf() ? (d.txt->activeSelf() ? '?' : 'o')
                                     : (d.txt->activeSelf() ? 'c' : '-');
        }
        return s;
    }
    bool shown() const { return calendarObject->activeSelf(); }
    // Collects whichever day is on offer.
    void collect() { dayNumber(calendar->offered + 1).collecReward(); }

    GameObject* calendarObject = nullptr;
    GameObject* prize = nullptr;
    reward* calendar = nullptr;
    doubleReward* doubling = nullptr;
};

TEST_F(RewardTest, TheFirstStartOffersDayOneAndWritesTheDates) {
    openOn(40);
    EXPECT_TRUE(shown());
    EXPECT_EQ(buttons(), "o------");
    EXPECT_EQ(settings().getInt("todate", 0), 40);
    EXPECT_EQ(settings().getInt("date", 0), 40);
    EXPECT_EQ(settings().getInt("getReward", -1), 0);
    EXPECT_FALSE(calendar->sprin->activeSelf());
    // Day 1 shows as collected although nobody collected it: the marks follow the day of the
    // streak, not the prizes paid.
    openOn(41);  // the next day, without collecting: day 2
    EXPECT_EQ(buttons(), "co-----");
}

// The day on offer is today - date + 1, where date is the streak's first day and todate the last
// day opened. With 38 and 40 that is day 3, and with 34 it is day 7. A date of 33 would give day
// 8, so the streak restarts and date becomes 40. A gap of two days since todate restarts it as
// well.
TEST_F(RewardTest, TheStreakMovesByCalendarDays) {
    struct Case {
        const char* what;
        int date, todate, getReward, today;
        const char* buttons;
        int dateAfter;
    } cases[] = {
        {"opened yesterday, day 3 today", 38, 39, 1, 40, "cco----", 38},
        {"opened yesterday but not collected", 38, 39, 0, 40, "cco----", 38},
        {"last opened two days ago", 30, 38, 1, 40, "o------", 40},
        {"a new year", 360, 365, 1, 1, "o------", 1},
        {"day 7 today", 34, 39, 1, 40, "cccccco", 34},
        // Mended: a week opened daily without collecting day 7 starts again at day 1.
        {"past day 7", 33, 39, 0, 40, "o------", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().setInt("date", c.date);
        settings().setInt("todate", c.todate);
        settings().setInt("getReward", c.getReward);
        openOn(c.today);
        EXPECT_TRUE(shown());
        EXPECT_EQ(buttons(), c.buttons);
        EXPECT_EQ(settings().getInt("date", 0), c.dateAfter);
        EXPECT_EQ(settings().getInt("todate", 0), c.today);
    }
}

TEST_F(RewardTest, CollectingPaysTheDaysPrizeAndClosesTheCalendarForTheDay) {
    settings().setInt("date", 38);
    settings().setInt("todate", 39);
    openOn(40);
    // Queued after openOn(), so a draw made while the scene starts could not use it up.
    random->ints = {3210};
    collect();
    EXPECT_EQ(random->asked.back(), std::make_pair(1000, 5000));  // day 3: 1000 to 4999
    EXPECT_EQ(ledger->getCoin(), 3210);
    EXPECT_EQ(ledger->getGems(), 0);
    EXPECT_TRUE(prize->activeSelf());
    EXPECT_EQ(doubling->coinTxt->text, "+3210");
    EXPECT_FALSE(doubling->gemTxt->gameObject().activeSelf());
    EXPECT_EQ(buttons(), "ccc----");
    EXPECT_EQ(settings().getInt("getReward", -1), 1);
    EXPECT_TRUE(played("sell"));

    // Opened again on the same day: the stored getReward of 1 keeps the calendar closed and the
    // coins as they were.
    openOn(40);
    EXPECT_FALSE(shown());
    EXPECT_EQ(ledger->getCoin(), 3210);
}

TEST_F(RewardTest, DayFourPaysGemsAndTheDoubleAdvertPaysOnlyThemAgain) {
    RecordingVideoAds ads;
    AdsManager::setService(&ads);
    // 40 - 37 + 1 makes this day 4, the gem day. Its draw excludes the upper end, so the prize is
    // 1 to 14 gems.
    settings().setInt("date", 37);
    settings().setInt("todate", 39);
    openOn(40);
    random->ints = {9};
    collect();
    EXPECT_EQ(random->asked.back(), std::make_pair(1, 15));
    EXPECT_EQ(ledger->getGems(), 9);
    EXPECT_FALSE(doubling->coinTxt->gameObject().activeSelf());
    // Collecting has to register this doubling with the ads manager, because that is how the
    // finished advert finds what to pay again.
    EXPECT_EQ(AdsManager::instance->doubleReward.get(), doubling);
    // The recorder answers within the call, so no frame is needed before the checks. The 9 gems
    // are paid once more, making 18, and the label shows the doubled total, not the extra 9.
    doubling->showAd();
    EXPECT_EQ(ledger->getGems(), 18);
    EXPECT_EQ(ledger->getCoin(), 0);
    EXPECT_EQ(doubling->gemTxt->text, "+18");
    EXPECT_EQ(doubling->coinTxt->text, "+0");
    EXPECT_FALSE(doubling->btn->activeSelf());
}

TEST_F(RewardTest, DaySevenPaysBothAndTomorrowStartsANewStreak) {
    settings().setInt("date", 34);
    settings().setInt("todate", 39);
    openOn(40);
    // Day 7 pays coins and gems, so two draws are queued; with one, the second would fall to the
    // low end of its range.
    random->ints = {5000, 20};
    collect();
    EXPECT_EQ(ledger->getCoin(), 5000);
    EXPECT_EQ(ledger->getGems(), 20);
    // The streak's first day is moved to tomorrow. On day 41 the sum is 41 - 41 + 1 = 1, so day 1
    // is offered again.
    EXPECT_EQ(settings().getInt("date", 0), 41);
    openOn(41);
    EXPECT_EQ(buttons(), "o------");
}

TEST_F(RewardTest, AClockSetBackDoesNotPayACollectedPrizeAgainUntilTheDatePasses) {
    settings().setInt("date", 38);
    settings().setInt("todate", 39);
    openOn(40);
    collect();
    // Copied out because each openOn() replaces the ledger.
    const float coins = ledger->getCoin();
    openOn(38);  // the clock set back two days
    EXPECT_FALSE(shown());
    // todate stays at 40 and does not follow the clock back. Were it lowered to 38, returning to
    // day 40 would look like a new day and could pay the prize twice.
    EXPECT_EQ(settings().getInt("todate", 0), 40);
    EXPECT_TRUE(logged("went back"));
    openOn(40);
    EXPECT_FALSE(shown());
    EXPECT_EQ(ledger->getCoin(), coins);
    openOn(41);
    EXPECT_TRUE(shown());
    // The streak survives the clock change: 41 - 38 + 1 is day 4.
    EXPECT_EQ(buttons(), "ccco---");
}

TEST_F(RewardTest, SixSpinsShowTheHint) {
    settings().setInt("spin", 6);
    openOn(40);
    EXPECT_TRUE(calendar->sprin->activeSelf());
}

// Both directions make today smaller than the last day, so the size of the drop decides: falls of
// 364 and 320 days count as a new year, falls of 2 and 100 do not.
TEST(RewardYear, ATurnOfTheYearIsToldFromAClockSetBack) {
    EXPECT_TRUE(reward::isNewYear(365, 1));
    EXPECT_TRUE(reward::isNewYear(340, 20));
    EXPECT_FALSE(reward::isNewYear(40, 38));
    EXPECT_FALSE(reward::isNewYear(200, 100));
}

}  // namespace
}  // namespace village
