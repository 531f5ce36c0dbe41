/*
 * Takes a run from its options to an exit status. A play run is handed on at once; a scene run
 * boots a game, resolves its target, writes the settings and then either follows a menu script or
 * steps fixed frames up to the time limit and prints its reports. Status 2 means the request could
 * not be met, such as an unknown scene or a refused setting, and 1 means the run itself failed.
 */
#include "app/sim/sim_runner.h"

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/sim/headless_game.h"
#include "app/sim/menu_script.h"
#include "app/sim/play_run.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "platform/scene/state_dump.h"

namespace village {
namespace {

constexpr int kMenuSceneIndex = 1;

// A target that is a number from end to end is taken as an index, and -1 is the answer when the
// loader has no such scene. Text such as "1b" converts only in part and is looked up as a name.
int sceneIndex(const SceneLoader& loader, const std::string& target) {
    int index = -1;
    auto [ptr, ec] = std::from_chars(target.data(), target.data() + target.size(), index);
    if (ec == std::errc() && ptr == target.data() + target.size())
        return loader.has(index) ? index : -1;
    return loader.indexOf(target);
}

}  // namespace

bool bootSimGame(HeadlessGame& game, const SimOptions& o, std::ostream& err) {
    game.setReadOnlyProfile(o.readOnlyProfile);
    game.configFile = o.configFile;
    game.startTime = o.now;
    std::string error;
    if (!game.boot(o.profile, o.seed, o.logFile, o.verbose, &error)) {
        err << "village-sim: " << error << "\n";
        if (game.profileInUse())
            err << "village-sim: --read-only-profile runs on its saved values and saves nothing\n";
        return false;
    }
    if (o.readOnlyProfile)
        err << "village-sim: the profile " << o.profile
            << " is only read: nothing of this run is saved\n";
    return true;
}

int endSimGame(HeadlessGame& game, int status, std::ostream& err) {
    std::string report;
    if (game.saveProfile(&report)) return status;
    err << "village-sim: " << report << "\n";
    // An earlier failure keeps its own status: 2 stays 2, and only 0 turns into 1.
    return status != 0 ? status : 1;
}

int runSim(const SimOptions& o, std::ostream& out, std::ostream& err) {
    if (o.mode == SimOptions::Mode::Play) return runPlay(o, out, err);
    HeadlessGame game;
    if (!bootSimGame(game, o, err)) return 1;
    const int index = sceneIndex(game.engine().loader(), o.target);
    if (index < 0) {
        err << "village-sim: no scene '" << o.target << "'\n" << simUsage();
        return 2;
    }
    std::string error;
    // Written before any scene is loaded below, so the scene starts with these values in the
    // store.
    for (const auto& [key, value] : o.sets) {
        if (!setKeyFromText(game.engine().settings(), key, value, &error)) {
            err << "village-sim: --set " << key << "=" << value << ": " << error << "\n";
            return 2;
        }
    }
    if (!o.script.empty()) {
        if (index != kMenuSceneIndex) {
            err << "village-sim: scripts run in the menu scene; play campaign|duel takes one for a "
                   "level\n";
            return 2;
        }
        return runMenuScript(o, game, out, err);
    }

    const auto wallStart = std::chrono::steady_clock::now();
    Engine& engine = game.engine();
    engine.loader().load(index);
    engine.frame(0);  // the load happens at the end of this frame
    const Micros frame = HeadlessGame::kFrame;
    // Measured from the clock's reading after the loading frame, not from zero. The loop tests
    // before each frame, so the last one may run a little past the limit.
    const Micros end = engine.time().realMicros() + toMicros(o.seconds);
    std::int64_t frames = 0;
    // A failure in the loading frame above skips the loop entirely, and the check below then
    // reports it.
    while (engine.time().realMicros() < end && !engine.quitRequested() &&
           engine.loader().failure().empty()) {
        engine.frame(frame);
        ++frames;
    }
    if (const std::string& failure = engine.loader().failure(); !failure.empty()) {
        err << "village-sim: " << failure << "\n";
        return 1;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (o.dump) out << dumpScene(engine.scene()).dump(2) << "\n";
    if (o.json) {
        // The hash goes out as a string because many JSON readers hold numbers as doubles and
        // would round a large one.
        nlohmann::json summary = {{"scene", engine.scene().name()},
                                  {"buildIndex", engine.activeSceneIndex()},
                                  {"seconds", o.seconds},
                                  {"gameSeconds", engine.time().time()},
                                  {"frames", frames},
                                  {"wallSeconds", wall},
                                  {"hash", std::to_string(hashScene(engine.scene()))}};
        if (auto* ledger = engine.scene().findFirst<colletion>()) {
            summary["ledger"] = dumpBehaviour(*ledger)["fields"];
        }
        out << summary.dump(2) << "\n";
    }
    // The plain sentence is left out when JSON was asked for, so that the output stays parseable.
    if (!o.dump && !o.json) {
        out << "ran scene " << engine.activeSceneIndex() << " (" << engine.scene().name()
            << ") for " << o.seconds << " s of play in " << frames << " frames\n";
    }
    // The reports are already printed by now, so they stand even if the save fails and the status
    // becomes 1.
    return endSimGame(game, 0, err);
}

}  // namespace village
