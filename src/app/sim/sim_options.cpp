/*
 * Turns the command line into a SimOptions and holds the usage text. parseSimOptions takes the
 * mode and target from the first two arguments, then walks the others from left to right,
 * converting and checking each value as it meets it and stopping at the first bad one. Rules about
 * pairs of flags wait until the walk is over, because flags may come in any order. Settings are
 * tried on a throwaway store here but kept as text, to be written to the real store once a game is
 * up.
 */
#include "app/sim/sim_options.h"

#include <charconv>
#include <cmath>

#include "app/sim/start_clock.h"
#include "core/keys.h"
#include "platform/base/decimal_text.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

bool parseNumber(const std::string& text, double* out) { return parseDecimal(text, *out); }

// The whole text has to be used up: "12x" converts 12 but leaves `ptr` short of the end and is
// refused. Empty text, a sign such as "-1", and a value too big for 64 bits are refused as well.
bool parseUnsigned(const std::string& text, std::uint64_t* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// Follows the same whole-text rule as parseUnsigned but accepts a leading minus, so the caller has
// to check the range itself.
bool parseInt(const std::string& text, int* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

// KEY=VALUE, typed by the key table; tried on a scratch store so that a bad one is refused
// before anything runs.
bool parseSetting(const std::string& text, std::pair<std::string, std::string>* out,
                  std::string* error) {
    // The first '=' splits the text, so a value may contain more of them: "a=b=c" gives key "a"
    // and value "b=c". An empty key is refused here, while an empty value is left for the key
    // table to judge.
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        *error = "--set wants KEY=VALUE, not '" + text + "'";
        return false;
    }
    out->first = text.substr(0, eq);
    out->second = text.substr(eq + 1);
    // The scratch store is dropped on return; only the verdict and the text pair in `out` outlive
    // the call.
    auto scratch = Settings::inMemory();
    std::string why;
    if (!setKeyFromText(*scratch, out->first, out->second, &why)) {
        *error = "--set " + text + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

// The defaults and limits quoted here (10, 1800, seed 1, 86400) are plain text that repeats
// SimOptions and the checks in parseSimOptions, so a change to one has to be made in the other
// too.
const char* simUsage() {
    return "usage: village-sim scene N|NAME --seconds T [--profile DIR] [--seed N] [--dump] "
           "[--json]\n"
           "                   [--log FILE] [--verbose] [--now YYYY-MM-DDTHH:MM:SS]\n"
           "       village-sim scene menu --script FILE [--profile DIR] [--set KEY=VALUE]...\n"
           "                   [--now YYYY-MM-DDTHH:MM:SS] [--json]\n"
           "  scene N|NAME   run scene N (0 start, 1 menu, ...) or a named scene headless\n"
           "  --seconds T    seconds of play on the player's clock (default 10, at most 86400)\n"
           "  --profile DIR  settings folder (default: a fresh store that is not saved)\n"
           "  --read-only-profile  read the profile's saved values and save nothing of the run,\n"
           "                 also while another copy of the game has the profile open\n"
           "  --seed N       fixes the random sequence (default 1)\n"
           "  --dump         print the fields of every behaviour at the end, as JSON\n"
           "  --json         print a summary at the end, as JSON\n"
           "  --log FILE     write the debug log to FILE; --verbose also to stderr\n"
           "  --config FILE  deployment settings (default: data/deployment.json)\n"
           "  --now T        the device clock starts at local time T, then runs with the run\n"
           "  --script FILE  in the menu: lines of SECONDS ACTION [ARG] (select STAT, upgrade,\n"
           "                 exchange, offer NAME, buy, skin KIND N, buyskin KIND, collect, spin,\n"
           "                 double, ok); prints the balances and the keys that changed\n"
           "\n"
           "usage: village-sim play campaign|duel [--level N] [--seed N] [--profile DIR]\n"
           "                   [--set KEY=VALUE]... [--bot idle|basic | --script FILE]\n"
           "                   [--max-game-seconds T] [--events FILE] [--json] [--dump]\n"
           "  --level N      play level N (stored as \"level\" first)\n"
           "  --set K=V      store a setting before the run, typed by the key table\n"
           "  --bot NAME     idle presses nothing; basic gathers, builds an army and attacks\n"
           "  --script FILE  lines of SECONDS ACTION [ARG], SECONDS on the player's clock\n"
           "  --max-game-seconds T  seconds of play before the run ends unfinished (default 1800)\n"
           "  --events FILE  write the run's events, one JSON object a line\n"
           "  Exit status 0 when the run ran to its end (won, lost or out of time); 1 when it\n"
           "  could not start or a change it made to the profile could not be saved.\n";
}

// `error` must not be null. Flags guarded by `play` or `!play` belong to one mode only and fall
// through to the unknown option message in the other. When a flag that takes a value is repeated
// the last one wins, except --set, which adds to a list.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args,
                                          std::string* error) {
    SimOptions o;
    if (args.size() < 2 || (args[0] != "scene" && args[0] != "play")) {
        *error = args.empty() ? "missing command" : "unknown command '" + args[0] + "'";
        return std::nullopt;
    }
    o.mode = args[0] == "play" ? SimOptions::Mode::Play : SimOptions::Mode::Scene;
    o.target = args[1];
    const bool play = o.mode == SimOptions::Mode::Play;
    if (play && o.target != "campaign" && o.target != "duel") {
        *error = "play wants campaign or duel, not '" + o.target + "'";
        return std::nullopt;
    }
    // Needed because `o.bot` starts as "idle", so its value cannot tell an explicit --bot idle
    // from no --bot at all.
    bool botGiven = false;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop's own step lands on the next flag: in "scene 1
        // --seed 7 --dump", `i` goes from 2 to 3 here and the loop goes on at 4. The next argument
        // is taken as it stands, even when it begins with dashes. `a` was bound before `i` moved,
        // so messages still name the flag.
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (!play && a == "--seconds") {
            if (!value(&v)) return std::nullopt;
            // The field is written before its range is checked, which does no harm because a
            // refusal returns nullopt and drops `o`. Zero is refused, 0.5 and 86400 are accepted.
            if (!parseNumber(v, &o.seconds) || o.seconds <= 0 || o.seconds > 86400) {
                *error = "--seconds wants a number above 0 and at most 86400, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--profile") {
            if (!value(&o.profile)) return std::nullopt;
        } else if (a == "--read-only-profile") {
            o.readOnlyProfile = true;
        } else if (a == "--seed") {
            if (!value(&v)) return std::nullopt;
            if (!parseUnsigned(v, &o.seed)) {
                *error = "--seed wants a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--log") {
            if (!value(&o.logFile)) return std::nullopt;
        } else if (a == "--config") {
            if (!value(&o.configFile)) return std::nullopt;
        } else if (play && a == "--level") {
            if (!value(&v)) return std::nullopt;
            // Parsed into a local first, so `o.level` stays empty unless a good level was given.
            // The bounds come from the key table, as the level is stored under that key.
            int level = 0;
            if (!parseInt(v, &level) || level < keys::level.lo || level > keys::level.hi) {
                *error = "--level wants a whole number from 1 to " +
                         std::to_string(keys::level.hi) + ", not '" + v + "'";
                return std::nullopt;
            }
            o.level = level;
        } else if (a == "--set") {
            if (!value(&v)) return std::nullopt;
            std::pair<std::string, std::string> kv;
            if (!parseSetting(v, &kv, error)) return std::nullopt;
            // Kept in the order given, which is the order runSim writes them in.
            o.sets.push_back(std::move(kv));
        } else if (play && a == "--bot") {
            if (!value(&o.bot)) return std::nullopt;
            if (o.bot != "idle" && o.bot != "basic") {
                *error = "--bot wants idle or basic, not '" + o.bot + "'";
                return std::nullopt;
            }
            botGiven = true;
        } else if (a == "--script") {
            // Only the path is kept; an unreadable script is not noticed while the options are
            // parsed.
            if (!value(&o.script)) return std::nullopt;
        } else if (play && a == "--max-game-seconds") {
            if (!value(&v)) return std::nullopt;
            if (!parseNumber(v, &o.maxGameSeconds) || o.maxGameSeconds <= 0 ||
                o.maxGameSeconds > 86400) {
                *error =
                    "--max-game-seconds wants a number above 0 and at most 86400, not '" + v + "'";
                return std::nullopt;
            }
        } else if (play && a == "--events") {
            if (!value(&o.eventsFile)) return std::nullopt;
        } else if (a == "--now") {
            // Each half of the condition leaves its own message in `error`: a missing value from
            // the lambda, a malformed or impossible time from parseStartTime.
            if (!value(&v) || !(o.now = parseStartTime(v, error))) return std::nullopt;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            *error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // An empty profile stands for a fresh store in memory, which has no saved values to read.
    if (o.readOnlyProfile && o.profile.empty()) {
        *error = "--read-only-profile needs --profile DIR";
        return std::nullopt;
    }
    // Scene mode refuses --bot as unknown, so `botGiven` is still false there and a menu script is
    // never caught by this test.
    if (botGiven && !o.script.empty()) {
        *error = "--bot and --script both name who plays; give one";
        return std::nullopt;
    }
    return o;
}

}  // namespace village
