/*
 * Runs the `play online` command in one of two forms. With two bots named, the whole match is
 * played in process on a simulated clock, as fast as it will go. With a server address, one phone
 * is connected and stepped in a loop that holds it to the wall clock, freezes it at an outcome, a
 * chosen leaving time or the time limit, lets the last calls settle and takes the summary. Either
 * way the summary is printed as JSON and the exit status tells a finished run from a failed one.
 */
#include "app/sim/online_run.h"

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <thread>

#include "app/sim/online_match.h"
#include "app/sim/online_side.h"
#include "app/sim/sim_script.h"
#include "online/matchNet.h"
#include "online/matchStart.h"
#include "platform/base/decimal_text.h"
#include "platform/base/game_events.h"
#include "platform/net/server_address.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

using nlohmann::json;

struct OnlineOptions {
    std::vector<std::string> bots;  // two names: the loopback match
    std::optional<ServerAddress> server;
    std::string name = "player";
    std::string room = "Room 1";
    std::string bot = "basic";
    std::string script, events, profile, logFile;
    std::uint64_t seed = 1;
    double maxGameSeconds = 1800;
    double speed = 1;  // game seconds per wall second, against a real server
    // Match seconds after which the phone leaves; negative means it stays. The flag accepts no
    // negative number, so only this default turns leaving off.
    double leaveAt = -1;
    bool rejoin = false;
    bool json = false;
    bool verbose = false;
};

bool number(const std::string& text, double* out) { return parseDecimal(text, *out); }

std::optional<OnlineOptions> parse(const std::vector<std::string>& args, std::string* error) {
    OnlineOptions o;
    // The first two words are "play" and "online", which isOnlinePlay has matched.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool flag = a == "--json" || a == "--verbose" || a == "--rejoin";
        // This one test covers every flag that takes a value, so the branches below can read
        // args[++i] without checking the range again.
        if (!flag && i + 1 >= args.size()) {
            *error = a + " needs a value";
            return std::nullopt;
        }
        if (a == "--json") {
            o.json = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--rejoin") {
            o.rejoin = true;
        } else if (a == "--bots") {
            const std::string v = args[++i];
            const auto comma = v.find(',');
            if (comma == std::string::npos) {
                *error = "--bots takes two names, as in basic,idle";
                return std::nullopt;
            }
            // The text is cut at the first comma: "basic,idle" gives "basic" and "idle".
            o.bots = {v.substr(0, comma), v.substr(comma + 1)};
        } else if (a == "--server") {
            std::string why;
            o.server = parseServerAddress(args[++i], &why);
            if (!o.server) {
                *error = "--server: " + why;
                return std::nullopt;
            }
        } else if (a == "--name") {
            o.name = args[++i];
        } else if (a == "--room") {
            o.room = args[++i];
        } else if (a == "--bot") {
            o.bot = args[++i];
        } else if (a == "--script") {
            o.script = args[++i];
        } else if (a == "--events") {
            o.events = args[++i];
        } else if (a == "--profile") {
            o.profile = args[++i];
        } else if (a == "--log") {
            o.logFile = args[++i];
        } else if (a == "--seed" || a == "--max-game-seconds" || a == "--speed" ||
                   a == "--leave-at") {
            double v = 0;
            if (!number(args[++i], &v) || v < 0 || v > 1e9) {
                *error = a + " takes a number from 0";
                return std::nullopt;
            }
            // The number is read as a double and cut to a whole seed, so 2.9 gives 2.
            if (a == "--seed") o.seed = static_cast<std::uint64_t>(v);
            if (a == "--max-game-seconds") o.maxGameSeconds = v;
            // Zero becomes 1, because the time limit is later divided by the speed.
            if (a == "--speed") o.speed = v > 0 ? v : 1;
            if (a == "--leave-at") o.leaveAt = v;
        } else {
            *error = "unknown flag " + a;
            return std::nullopt;
        }
    }
    // Either one is enough. When both are given the bots win, since runOnlinePlay looks at them
    // first.
    if (o.bots.empty() && !o.server) {
        *error = "play online needs --bots A,B or --server HOST:PORT";
        return std::nullopt;
    }
    if (o.rejoin && o.profile.empty()) {
        *error = "--rejoin needs the --profile that kept the seat";
        return std::nullopt;
    }
    return o;
}

const char* kUsage =
    "  village-sim play online --bots A,B [--seed S] [--max-game-seconds T] [--json]\n"
    "  village-sim play online --server (HOST:PORT | ws://HOST:PORT) --name N --room R\n"
    "      (--bot B | --script F)\n"
    "      [--events F] [--profile DIR] [--rejoin] [--speed X] [--leave-at T]\n"
    "      [--max-game-seconds T] [--json]\n";

void print(std::ostream& out, const json& summary, bool asJson) {
    if (asJson) {
        out << summary.dump() << "\n";
        return;
    }
    out << summary.dump(2) << "\n";
}

int runLoopback(const OnlineOptions& o, std::ostream& out, std::ostream& err) {
    LoopbackMatch::Options m;
    m.bots[0] = o.bots[0];
    m.bots[1] = o.bots[1];
    m.seed = o.seed;
    m.maxGameSeconds = o.maxGameSeconds;
    m.logFile = o.logFile;
    m.verbose = o.verbose;
    LoopbackMatch match(m);
    std::string error;
    // Started before the phones boot, so wallSeconds covers booting and connecting as well as
    // play.
    const auto wall = std::chrono::steady_clock::now();
    if (!match.start(&error)) {
        err << "village-sim: " << error << "\n";
        return 1;
    }
    // 30,000 frames of 20 ms allow ten minutes of simulated time, which pass far quicker than that
    // on the wall clock.
    if (!match.runUntilWired(30'000)) {
        err << "village-sim: the two phones never met in the match\n";
        return 1;
    }
    match.play();
    json summary = match.summary();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    summary["wallSeconds"] = std::round(seconds * 1000) / 1000;
    print(out, summary, o.json);
    return 0;
}

// Frames of one phone, paced so that its play keeps step with the wall clock at `speed`.
int runAgainstServer(const OnlineOptions& o, std::ostream& out, std::ostream& err) {
    std::string error;
    std::unique_ptr<Transport> transport = clientTransportFor(*o.server, &error);
    if (!transport) {
        err << "village-sim: " << error << "\n";
        return 1;
    }
    OnlineSide::Options so;
    so.name = o.name;
    so.room = o.room;
    so.profile = o.profile;
    so.seed = o.seed;
    so.logFile = o.logFile;
    so.verbose = o.verbose;
    OnlineSide side(so, std::move(transport));
    std::vector<ScriptLine> lines;
    std::vector<std::string> skipped;
    // The script and the events file are opened before side.start, so a bad path ends with status
    // 2 before the phone is started.
    if (!o.script.empty()) {
        auto script = loadScript(o.script, &error);
        if (!script) {
            err << "village-sim: " << error << "\n";
            return 2;
        }
        lines = std::move(*script);
    }
    std::ofstream events;
    if (!o.events.empty()) {
        events.open(o.events, std::ios::trunc);
        if (!events) {
            err << "village-sim: cannot write events to " << o.events << "\n";
            return 2;
        }
        GameEvents::setSink([&](std::string_view type, json fields) {
            // Each event becomes one line of JSON, stamped with the match time to the millisecond:
            // 12.34567 s is written as 12.346. The event's own fields are laid beside "t" and
            // "type" rather than nested.
            json line = {{"t", std::round(side.matchSeconds() * 1000) / 1000}, {"type", type}};
            for (auto& [k, v] : fields.items()) line[k] = v;
            events << line.dump() << "\n";
        });
    }
    if (!side.start(o.server->host, o.server->port, o.rejoin, &error)) {
        err << "village-sim: " << error << "\n";
        return 1;
    }
    // A script takes the place of the bot when both are given. `skipped` is handed over by pointer
    // and read only when the summary is made, after play has ended.
    side.setAgent(o.script.empty() ? makeBot(o.bot) : makeScriptPlayer(lines, &skipped));
    NetClient& c = side.client();
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const auto waitLimit = std::chrono::seconds(60);
    std::int64_t freezeAt = 0;   // server ms at which play stops
    std::int64_t settleEnd = 0;  // server ms at which the summary is taken
    bool left = false;
    std::string ending;
    std::optional<Clock::time_point> inMatchSince;
    while (true) {
        if (!side.inMatch() && Clock::now() - began > waitLimit) {
            err << "village-sim: no match within 60 s (" << c.stateText() << " " << c.lastError()
                << ")\n";
            GameEvents::setSink({});
            return 1;
        }
        const std::int64_t now = c.serverTimeMs();
        const NetProperties& room = c.roomProperties();
        // The stopping time is worked out once, from the start time kept in the room's properties,
        // so phones run with the same limit and speed stop at the same server time. With 1800 game
        // seconds at speed 4, play stops 3 s + 450 s after the stored start.
        if (side.inMatch() && freezeAt == 0 && room.count(matchStart::kStartKey)) {
            const std::int64_t start = propertyInt(room, matchStart::kStartKey, 0) + 3000;
            freezeAt = start + static_cast<std::int64_t>(o.maxGameSeconds / o.speed * 1000);
        }
        if (!side.frozen()) {
            const std::string outcome = side.outcome();
            const bool timeUp = freezeAt > 0 && now >= freezeAt;
            const bool leaving = o.leaveAt >= 0 && side.matchSeconds() >= o.leaveAt;
            if (!outcome.empty() || timeUp || leaving) {
                // When several reasons hold in the same pass, an outcome outranks leaving, and
                // leaving outranks the time limit.
                ending = !outcome.empty() ? outcome : leaving ? "left" : "time";
                side.freeze();
                // Frames go on for 2 s of server time after the freeze, so calls already on their
                // way still reach this phone before the summary.
                settleEnd = now + 2000;
            }
        }
        if (side.frozen() && now >= settleEnd) break;
        if (side.session().rejoinFailed()) {
            err << "village-sim: the connection was lost and the match could not be rejoined\n";
            GameEvents::setSink({});
            return 1;
        }
        // Pace: play only as far as the wall clock allows at the given speed, counted from
        // when the match scene came up here.
        if (side.inMatch() && !inMatchSince) inMatchSince = Clock::now();
        // A phone that drops out of the match forgets its starting time, and the pace is counted
        // afresh once it is back in.
        if (!side.inMatch()) inMatchSince.reset();
        // The match second that play may have reached by now. At speed 2, ten wall seconds in,
        // this is 20: a phone at 20.05 plays another frame, while one at 20.2 is over the 0.1 s of
        // slack and waits.
        const double due =
            inMatchSince
                ? std::chrono::duration<double>(Clock::now() - *inMatchSince).count() * o.speed
                : 0;
        if (side.inMatch() && !side.frozen() && side.matchSeconds() > due + 0.1) {
            // Ahead of the pace no frame is played, but the connection is still served, and the
            // loop goes back to test the end conditions again.
            c.service(2);
            continue;
        }
        side.frame();
        // The pacing above holds back only a phone that is playing. Before the match and after the
        // freeze, these short sleeps keep the loop from running flat out.
        if (!side.inMatch()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (side.frozen()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Taken before leaving or disconnecting, so it shows the match as it stood when the calls had
    // settled.
    json summary = side.summary();
    summary["ending"] = ending;
    summary["skipped"] = skipped;
    if (ending == "left") {
        side.leave();
        left = true;
        // Frames go on for at least half a second, so that the leave can be carried out before the
        // function returns.
        for (int i = 0; i < 50; ++i) {
            side.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    } else {
        // Stay in the room a moment, frozen, so the other phone takes its summary with both
        // villages still there.
        for (int i = 0; i < 150; ++i) {
            // 150 rounds of 20 ms last at least 3 s, longer than the 2 s the other phone settles
            // for after its own freeze.
            side.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        c.disconnect();
        // The client is served a few more times after the disconnect, so it has a chance to finish
        // closing.
        for (int i = 0; i < 20; ++i) c.service(10);
    }
    summary["left"] = left;
    // The sink writes to the local event stream and reads `side`, so it is taken away before both
    // go out of scope.
    GameEvents::setSink({});
    print(out, summary, o.json);
    return 0;
}

}  // namespace

// The size is tested first, so a shorter command line is turned down without reading past its end.
bool isOnlinePlay(const std::vector<std::string>& args) {
    return args.size() >= 2 && args[0] == "play" && args[1] == "online";
}

// Bad arguments give status 2 with the usage text; otherwise the status is that of the form that
// ran.
int runOnlinePlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<OnlineOptions> o = parse(args, &error);
    if (!o) {
        err << "village-sim: " << error << "\n" << kUsage;
        return 2;
    }
    return o->bots.empty() ? runAgainstServer(*o, out, err) : runLoopback(*o, out, err);
}

}  // namespace village
