#include "app/sim/sim_options.h"

#include <charconv>
#include <cmath>

namespace village {
namespace {

bool parseNumber(const std::string& text, double* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end && std::isfinite(*out);
}

bool parseUnsigned(const std::string& text, std::uint64_t* out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const char* simUsage() {
    return "usage: village-sim scene N|NAME --seconds T [--profile DIR] [--seed N] [--dump] [--json]\n"
           "                   [--log FILE] [--verbose]\n"
           "  scene N|NAME   run scene N (0 start, 1 menu, ...) or a named scene headless\n"
           "  --seconds T    seconds of play on the player's clock (default 10, at most 86400)\n"
           "  --profile DIR  settings folder (default: a fresh store that is not saved)\n"
           "  --seed N       fixes the random sequence (default 1)\n"
           "  --dump         print the fields of every behaviour at the end, as JSON\n"
           "  --json         print a summary at the end, as JSON\n"
           "  --log FILE     write the debug log to FILE; --verbose also to stderr\n";
}

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args, std::string* error) {
    SimOptions o;
    if (args.size() < 2 || args[0] != "scene") {
        *error = args.empty() ? "missing command" : "unknown command '" + args[0] + "'";
        return std::nullopt;
    }
    o.mode = SimOptions::Mode::Scene;
    o.target = args[1];
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--seconds") {
            if (!value(&v)) return std::nullopt;
            if (!parseNumber(v, &o.seconds) || o.seconds <= 0 || o.seconds > 86400) {
                *error = "--seconds wants a number above 0 and at most 86400, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--profile") {
            if (!value(&o.profile)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(&v)) return std::nullopt;
            if (!parseUnsigned(v, &o.seed)) {
                *error = "--seed wants a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--log") {
            if (!value(&o.logFile)) return std::nullopt;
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
    return o;
}

}  // namespace village
