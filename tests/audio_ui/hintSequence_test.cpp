// The first game's hints: which one shows after what the player did, read from the game's own
// hints file so that a change to its order or events is checked too.
#include "audio_ui/hintSequence.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace village {
namespace {

using E = HintEvent;

// Reads the hints from the data folder. A file that does not parse fails the test here with the
// reason, and the empty list lets the caller go on without touching a missing value.
std::vector<Hint> gameHints() {
    std::ifstream in(VILLAGE_DATA_DIR "/hints.json");
    std::string error;
    auto hints = hintSequence::parse(nlohmann::json::parse(in), &error);
    EXPECT_TRUE(hints) << error;
    return hints.value_or(std::vector<Hint>{});
}

// A null hint becomes "none", so that the end of the lesson can stand in the table like a hint's
// id.
std::string shownId(const hintSequence& s) {
    const Hint* h = s.shown();
    return h ? h->id : "none";
}

// An event ends the hints that wait for it even if they are not on screen. In the story with a
// retreat before any raid, Retreated and Returned use up both raid hints, so the later Raid finds
// nothing to show and "gatherer" stays.
TEST(HintSequence, EachRunOfEventsLeavesTheExpectedHintOnScreen) {
    struct Case {
        const char* story;
        std::vector<E> events;
        const char* shown;
        // True just for the story that uses up the hints; a hint still waiting for its cue keeps
        // the sequence unfinished.
        bool finished;
    } cases[] = {
        {"a fresh game", {}, "gatherers", false},
        {"NEXT on the first", {E::Next}, "gatherer", false},
        {"a purchase also ends the first", {E::BoughtGatherer}, "fighters", false},
        {"a fighter bought first leaves the gatherer to buy", {E::BoughtFighter}, "gatherer", false},
        {"NEXT does not end a hint that waits for a purchase", {E::Next, E::Next}, "gatherer",
         false},
        {"a raid comes before everything else", {E::Raid}, "retreat", false},
        {"retreating asks to return", {E::Raid, E::Retreated}, "return", false},
        {"after the raid the lesson goes on",
         {E::Raid, E::Retreated, E::Returned},
         "gatherers",
         false},
        {"a retreat before any raid is learnt already",
         {E::Next, E::Retreated, E::Returned, E::Raid},
         "gatherer",
         false},
        {"an army ready asks for the attack", {E::Next, E::ArmyReady}, "attack", false},
        {"an attack before the army is ready is learnt already",
         {E::Attacked, E::ArmyReady},
         "gatherers",
         false},
        {"the whole first game",
         {E::Next, E::BoughtGatherer, E::Raid, E::Retreated, E::Returned, E::BoughtFighter,
          E::ArmyReady, E::Attacked},
         "none",
         true},
    };
    for (const Case& c : cases) {
        // Each story gets a new sequence, as events told to one are remembered.
        hintSequence s(gameHints());
        for (E e : c.events) s.tell(e);
        EXPECT_EQ(shownId(s), c.shown) << c.story;
        EXPECT_EQ(s.finished(), c.finished) << c.story;
    }
}

TEST(HintSequence, SkipHidesEverythingAndIgnoresWhatFollows) {
    hintSequence s(gameHints());
    s.skip();
    // Without the skip a raid would bring up "retreat" at once, which makes it the strongest event
    // to try here.
    s.tell(E::Raid);
    EXPECT_EQ(s.shown(), nullptr);
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(s.skipped());
}

TEST(HintSequence, AFileWithAFaultIsRefusedNamingIt) {
    struct Case {
        // The texts are valid JSON, so the JSON parser accepts them and the fault is left for
        // hintSequence to find.
        const char* file;
        // A part of the expected message. Where the hint has an id the message names it, as in "a:
        // unknown cue 3", so that the faulty entry can be found in a long file.
        const char* named;
    } cases[] = {
        {R"({})", "no \"hints\" list"},
        {R"({"hints": [{"id": "a", "target": "x", "done": ["next"]}]})", "no caption"},
        {R"({"hints": [{"id": "a", "caption": "c", "target": "x", "done": []}]})",
         "a: no done events"},
        {R"({"hints": [{"id": "a", "caption": "c", "target": "x", "done": ["won"]}]})",
         "a: unknown done event \"won\""},
        {R"({"hints": [{"id": "a", "caption": "c", "target": "x", "done": ["next"],
             "cue": 3}]})",
         "a: unknown cue 3"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message from the one before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(hintSequence::parse(nlohmann::json::parse(c.file), &error)) << c.file;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace village
