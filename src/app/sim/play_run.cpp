/*
 * Plays one level from start to finish without a display and reports how it went. runPlay() checks
 * the script and the output file before booting, passes through the start scene, loads the level,
 * then alternates agent and engine frame until an outcome, a time limit, a quit or a scene change.
 * Meanwhile EventLog fills the shared Tally from play events and DeathWatch adds deaths by polling
 * health each frame. The final report combines that tally with the ledger's stocks.
 */
#include "app/sim/play_run.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/sim/headless_game.h"
#include "app/sim/play_bots.h"
#include "app/sim/sim_runner.h"
#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "core/levelManage.h"
#include "platform/base/game_events.h"
#include "platform/scene/state_dump.h"
#include "platform/settings/settings.h"
#include "workers/health.h"

namespace village {
namespace {

using nlohmann::json;

constexpr int kCampaignScene = 2;
constexpr int kDuelScene = 3;
constexpr int kBootFrames = 600;  // the start scene reaches the menu within a few frames

// Keeps three decimals: 1.23456 becomes 1.235.
double rounded(double v) {
    return std::round(v * 1000) / 1000;
}

// Everything the run counts, fed by the play events and by watching the registry's lists.
struct Tally {
    // `bought` grows with "purchase" events and `made` with "unit" events, so the two can differ
    // while a paid unit has not appeared.
    std::map<std::string, int> bought, made;
    int kills = 0, losses = 0;
    double spent[3] = {};     // food, wood, stone paid for purchases
    double refunded[3] = {};  // given back by cancels
};

// Holds the process-wide event sink for its lifetime and clears it when destroyed. The sink
// captures `this`, so the object must not be copied, and a second one alive at the same time would
// take over the first one's events.
class EventLog {
  public:
    EventLog(Engine& engine, Tally& tally, std::ofstream* file, Micros start)
        : engine_(engine), tally_(tally), file_(file), start_(start) {
        GameEvents::setSink(
            [this](std::string_view type, json fields) { record(type, std::move(fields)); });
    }
    ~EventLog() { GameEvents::setSink({}); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void record(std::string_view type, json fields) {
        if (type == "purchase" || type == "cancel") {
            const bool buy = type == "purchase";
            // Purchases and cancels carry the same three fields, so picking the array is all that
            // tells them apart. A missing amount counts as 0.
            double* sums = buy ? tally_.spent : tally_.refunded;
            sums[0] += fields.value("food", 0);
            sums[1] += fields.value("wood", 0);
            sums[2] += fields.value("stone", 0);
            if (buy) ++tally_.bought[fields.value("kind", "")];
        } else if (type == "unit") {
            ++tally_.made[fields.value("kind", "")];
        }
        // The tally above is kept even when no events file was asked for.
        if (!file_) return;
        json line = {{"t", rounded(toSeconds(engine_.time().scaledMicros() - start_))},
                     {"type", type}};
        // Copied last, so an event field named "t" or "type" would replace the value set above.
        for (auto& [k, v] : fields.items()) line[k] = v;
        *file_ << line.dump() << "\n";
    }

  private:
    Engine& engine_;
    Tally& tally_;
    std::ofstream* file_;
    Micros start_;
};

// Deaths as the health behaviours decide them, over the village's units, the army and the homes.
class DeathWatch {
  public:
    // Meant to be called after each frame. The flags remember deaths already reported, so a body
    // that stays in its list is counted once. Homes only produce an event; they add to neither
    // kills nor losses.
    void look(const spondenemy& registry, const std::vector<GameObject*>& homes, Tally& tally) {
        scan(registry.people, seenPeople_, 0, tally);
        scan(registry.enemysList, seenArmy_, 1, tally);
        for (std::size_t i = 0; i < homes.size(); ++i) {
            if (homesDead_.size() <= i) homesDead_.push_back(false);
            const health* h = homes[i] ? homes[i]->getComponent<health>() : nullptr;
            if (h && h->dead && !homesDead_[i]) {
                homesDead_[i] = true;
                gameEvent("death",
                          {{"kind", "home"}, {"side", homes[i]->compareTag("enemy") ? 1 : 0}});
            }
        }
    }

  private:
    // Flags and units are matched by position, so entries must keep their index from one look to
    // the next. Side 1 is the enemy's army and side 0 the village.
    static void scan(const std::vector<Ref<GameObject>>& list, std::vector<bool>& seen, int side,
                     Tally& tally) {
        // Grows with the list and never shrinks, so new units start as not seen and the old flags
        // stay.
        if (seen.size() < list.size()) seen.resize(list.size(), false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const GameObject* o = list[i].get();
            const health* h = o ? o->getComponent<health>() : nullptr;
            if (!h || !h->dead || seen[i]) continue;
            seen[i] = true;
            // The conditional picks the counter itself, not its value, so the chosen field is what
            // grows.
            ++(side ? tally.kills : tally.losses);
            gameEvent("death", {{"kind", o->name}, {"side", side}});
        }
    }
    std::vector<bool> seenPeople_, seenArmy_, homesDead_;
};

void progress(std::ostream& err, double game, double limit) {
    constexpr int kWidth = 30;
    // Capped at 1: past the limit the count of dots would go negative and turn into a huge string
    // length. At 150 of 600 seconds the bar shows 7 marks and 23 dots.
    const double share = std::min(1.0, game / limit);
    const int filled = static_cast<int>(share * kWidth);
    err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kWidth - filled), '.') << "] "
        << static_cast<int>(game) << "/" << static_cast<int>(limit) << " s of play" << std::flush;
}

std::unique_ptr<PlayAgent> agentFor(const SimOptions& o, std::vector<ScriptLine>* lines,
                                    std::vector<std::string>* skipped) {
    // A script takes precedence over a bot. The lines are copied, not moved, because runPlay()
    // still reads the last one afterwards.
    if (!o.script.empty()) return makeScriptPlayer(*lines, skipped);
    return makeBot(o.bot);
}

}  // namespace

// Answers 2 for input it cannot use, 1 when the game or the level fails to load, and otherwise
// what endSimGame() makes of 0.
int runPlay(const SimOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<ScriptLine> lines;
    if (!o.script.empty()) {
        std::string error;
        auto script = loadScript(o.script, &error);
        if (!script) {
            err << "village-sim: " << error << "\n";
            return 2;
        }
        // Every line is checked before the game boots, so a typing error near the end of a script
        // shows at once and not after minutes of play.
        for (const ScriptLine& l : *script) {
            if (!isLevelAction(l, &error)) {
                err << "village-sim: " << o.script << ": " << error << "\n";
                return 2;
            }
        }
        lines = std::move(*script);
    }
    std::ofstream events;
    if (!o.eventsFile.empty()) {
        events.open(o.eventsFile, std::ios::trunc);
        if (!events) {
            err << "village-sim: cannot write events to " << o.eventsFile << "\n";
            return 2;
        }
    }

    HeadlessGame game;
    if (!bootSimGame(game, o, err)) return 1;
    std::string error;
    Engine& engine = game.engine();
    Settings& settings = engine.settings();
    for (const auto& [key, value] : o.sets) {
        if (!setKeyFromText(settings, key, value, &error)) {
            err << "village-sim: --set " << key << "=" << value << ": " << error << "\n";
            return 2;
        }
    }
    const bool duel = o.target == "duel";
    const keys::IntKey& levelKey = duel ? keys::duallevel : keys::level;
    const int sceneIndex = duel ? kDuelScene : kCampaignScene;
    // Written after the --set values, so an explicit level wins over the same key given there.
    if (o.level) keys::set(settings, levelKey, *o.level);

    // Taken before the scenes load, so the reported wall time includes reaching the menu and the
    // level.
    const auto wallStart = std::chrono::steady_clock::now();
    // Boot as the game does, so the managers that outlive scenes are there; then the level.
    engine.loader().load(0);
    engine.frame(0);
    for (int i = 0; i < kBootFrames && engine.activeSceneIndex() != 1; ++i)
        engine.frame(HeadlessGame::kFrame);
    // The frame after the request lets the level come up; the check below then confirms it is the
    // active scene.
    engine.loader().load(sceneIndex);
    engine.frame(HeadlessGame::kFrame);
    // Kept as an identity as well: comparing it with the current scene tells whether this level is
    // still there.
    Scene* level = &engine.scene();
    if (engine.activeSceneIndex() != sceneIndex) {
        err << "village-sim: the " << o.target << " scene did not load\n";
        return 1;
    }

    const Micros realStart = engine.time().realMicros();
    const Micros scaledStart = engine.time().scaledMicros();
    Tally tally;
    // Declared after the tally and the stream it writes to, so it is destroyed first and no event
    // can reach them once they are gone.
    EventLog log(engine, tally, events.is_open() ? &events : nullptr, scaledStart);
    std::vector<std::string> skipped;
    std::unique_ptr<PlayAgent> agent = agentFor(o, &lines, &skipped);
    const double lastLine = lines.empty() ? 0 : lines.back().seconds;
    // A paused game stops the play clock; the player's clock still bounds the run.
    const double playerLimit = o.maxGameSeconds * 4 + lastLine + 60;

    // These three belong to the level's scene and must not be followed once that scene has been
    // replaced. Each may be null, and the uses below allow for it.
    colletion* ledger = level->findFirst<colletion>();
    spondenemy* registry = level->findFirst<spondenemy>();
    levelManage* manager = level->findFirst<levelManage>();
    std::vector<GameObject*> homes;
    if (manager) {
        for (const auto& h : manager->playerHome) homes.push_back(h.get());
        for (const auto& h : manager->enemyHome) homes.push_back(h.get());
    }
    double start[3] = {};
    DeathWatch deaths;
    std::string outcome = "unfinished";
    std::int64_t frames = 0;
    int shownProgress = -1;
    while (true) {
        const double player = toSeconds(engine.time().realMicros() - realStart);
        const double played = toSeconds(engine.time().scaledMicros() - scaledStart);
        // With a limit of 600 s of play and a last script line at 30 s, the player's clock may run
        // to 600 * 4 + 30 + 60 = 2490 s before the run is cut off.
        if (played >= o.maxGameSeconds || player >= playerLimit || engine.quitRequested()) break;
        if (frames == 0) {
            // The level's behaviours start during its first frame and would undo a press made
            // before it (a pause, a purchase): what is due at 0 acts once they have started.
            const int first =
                engine.addSystem(FramePhase::Started, [&] { agent->act(*level, player); });
            engine.frame(HeadlessGame::kFrame);
            // Removed straight away: the callback refers to `player` of this pass, and leaving it
            // in would make the agent act twice in later frames.
            engine.removeSystem(first);
        } else {
            agent->act(*level, player);
            engine.frame(HeadlessGame::kFrame);
        }
        ++frames;
        if (!engine.loader().failure().empty()) {
            err << "village-sim: " << engine.loader().failure() << "\n";
            return 1;
        }
        // Must come before the ledger, registry and manager are touched, since they went with the
        // old scene.
        if (&engine.scene() != level) {
            outcome = "left";  // a restart, the next level or the menu ended this level
            break;
        }
        // The baseline for resources gathered is read after the first frame, once the level's
        // behaviours have started.
        if (frames == 1 && ledger)
            start[0] = ledger->getFood(), start[1] = ledger->getWood(),
            start[2] = ledger->getRock();
        // Comes before the outcome check, so deaths in the deciding frame are still counted and
        // are reported ahead of the outcome.
        if (registry) deaths.look(*registry, homes, tally);
        if (manager && manager->isset) {
            outcome = manager->defete ? "defeat" : "win";
            gameEvent("outcome", {{"outcome", outcome}});
            break;
        }
        // At 100 of 600 seconds this gives 3, and the bar is redrawn only when the number changes.
        const int step = static_cast<int>(played / o.maxGameSeconds * 20);  // every 5%
        if (step != shownProgress) {
            shownProgress = step;
            progress(err, played, o.maxGameSeconds);
        }
    }
    // Wins and defeats were reported inside the loop. A level that was left gets no outcome event.
    if (outcome == "unfinished") gameEvent("outcome", {{"outcome", outcome}});
    progress(err, toSeconds(engine.time().scaledMicros() - scaledStart), o.maxGameSeconds);
    err << " " << outcome << "\n";
    // Skipped lines are only reported; they do not change the exit status.
    for (const std::string& s : skipped) err << "village-sim: " << o.script << ": " << s << "\n";
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    // After a level was left this is the scene that replaced it, so the hash and the dump describe
    // that one.
    Scene& scene = engine.scene();
    const std::uint64_t hash = hashScene(scene);
    if (o.dump) out << dumpScene(scene).dump(2) << "\n";
    if (o.json) {
        json gathered = json::object();
        if (ledger && &scene == level) {
            const double now[3] = {ledger->getFood(), ledger->getWood(), ledger->getRock()};
            const char* names[3] = {"food", "wood", "stone"};
            // What was paid is added back and refunds are taken off, leaving income alone: from 50
            // to 80 food with 40 spent and 10 refunded is 80 - 50 + 40 - 10 = 60 gathered.
            for (int i = 0; i < 3; ++i) {
                gathered[names[i]] =
                    rounded(now[i] - start[i] + tally.spent[i] - tally.refunded[i]);
            }
        }
        // The hash is written as text because many JSON readers hold numbers as doubles and would
        // lose digits above 2^53.
        json summary = {
            {"mode", o.target},
            {"level", keys::get(settings, levelKey)},
            {"seed", o.seed},
            {"outcome", outcome},
            {"gameSeconds", rounded(toSeconds(engine.time().scaledMicros() - scaledStart))},
            {"frames", frames},
            {"wallSeconds", wall},
            {"unitsBought", tally.bought},
            {"unitsMade", tally.made},
            {"kills", tally.kills},
            {"losses", tally.losses},
            {"resourcesGathered", gathered},
            {"hash", std::to_string(hash)}};
        if (ledger && &scene == level) summary["ledger"] = dumpBehaviour(*ledger)["fields"];
        out << summary.dump(2) << "\n";
    } else if (!o.dump) {
        out << outcome << " after "
            << rounded(toSeconds(engine.time().scaledMicros() - scaledStart)) << " s of play in "
            << frames << " frames (hash " << hash << ")\n";
    }
    // A defeat or an unfinished level is still a completed run, so the status passed on is 0.
    return endSimGame(game, 0, err);
}

}  // namespace village
