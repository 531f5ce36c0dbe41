#pragma once
// The command line of `village-sim`.
//
//   village-sim scene N|NAME --seconds T [--profile DIR [--read-only-profile]] [--seed N] [--dump]
//                            [--json] [--log FILE] [--verbose] [--now YYYY-MM-DDTHH:MM:SS]
//   village-sim scene menu --script FILE [--profile DIR] [--set KEY=VALUE]... [--now T] [--json]
//   village-sim play campaign|duel [--level N] [--seed N] [--profile DIR] [--set KEY=VALUE]...
//                            [--bot idle|basic | --script FILE] [--max-game-seconds T]
//                            [--events FILE] [--json] [--dump] [--log FILE] [--verbose]
//   Both take --config FILE: the deployment settings instead of data/deployment.json.
//
// Unknown flags and bad values are refused with a usage message (exit status 2).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace village {

struct SimOptions {
    enum class Mode { Scene, Play };
    Mode mode = Mode::Scene;
    std::string target;            // scene number or name; for play, "campaign" or "duel"
    double seconds = 10;           // seconds of play on the player's clock
    std::string profile;           // settings folder; empty runs on a fresh in-memory store
    bool readOnlyProfile = false;  // read the profile's values, save nothing of the run
    std::uint64_t seed = 1;
    bool dump = false;  // print every behaviour's fields at the end
    bool json = false;  // print a JSON summary at the end
    std::string logFile;
    bool verbose = false;
    std::string configFile;  // deployment settings; empty reads data/deployment.json
    std::optional<std::int64_t> now;  // --now: the device clock's start (start_clock.h)

    // Play runs.
    std::optional<int> level;                               // stored as "level" before the run
    std::vector<std::pair<std::string, std::string>> sets;  // settings written before the run
    std::string bot = "idle";      // who presses the buttons when there is no script
    std::string script;            // a script file instead of a bot; in the menu, its actions
    double maxGameSeconds = 1800;  // seconds of play (scaled time) before the run is unfinished
    std::string eventsFile;        // one JSON object a line
};

// Parses argv (without the program name). On failure answers nullopt with the reason in `error`.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string* error);
const char* simUsage();

}  // namespace village
