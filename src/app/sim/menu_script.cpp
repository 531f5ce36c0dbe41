/*
 * Plays a list of timed menu actions against a headless game and reports what they did. The script
 * is checked whole before anything is loaded; then the menu scene comes up and each action turns
 * into presses of the scene's own buttons, with a frame run after every press. The stored settings
 * are read once before loading and once at the end, and the difference goes into the summary
 * beside the balances. An action that cannot be done is noted in its entry and the run goes on.
 */
#include "app/sim/menu_script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/sim/headless_game.h"
#include "app/sim/sim_options.h"
#include "app/sim/sim_script.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progression/wheelSpin.h"

namespace village {
namespace {

constexpr int kMenuScene = 1;
constexpr int kBootFrames = 600;
constexpr double kSettleSeconds = 30;  // at most, for a wheel still turning after the last line

using nlohmann::json;

// One script word with the number of arguments it must have. The panel names also serve
// MenuDriver::open as its list of panels to close.
struct Action {
    const char* name;
    std::size_t args;
    const char* panel;  // opened first; null when the action works on what is shown
};
constexpr Action kActions[] = {
    {"select", 1, "upgrades"}, {"upgrade", 0, "upgrades"}, {"exchange", 0, "upgrades"},
    {"offer", 1, "shop"},      {"buy", 0, "shop"},         {"skin", 2, "skins"},
    {"buyskin", 1, "skins"},   {"collect", 0, "daily"},    {"spin", 0, "wheel"},
    {"double", 0, nullptr},    {"ok", 0, nullptr},         {"open", 1, nullptr},
    {"close", 1, nullptr},
};

const Action* actionNamed(const std::string& name) {
    for (const Action& a : kActions)
        if (name == a.name) return &a;
    return nullptr;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "farmer", "farmerskin", "woodcutter" or "tree" → the kind's skin key.
std::string skinKey(const std::string& kind) {
    std::string k = kind;
    // The ending goes first, so "woodcutterskin" still matches "woodcutter" and becomes
    // "treeskin"; "farmer" and "farmerskin" both give "farmerskin".
    if (k.size() > 4 && k.compare(k.size() - 4, 4, "skin") == 0) k.resize(k.size() - 4);
    if (k == "woodcutter") k = "tree";
    return k + "skin";
}

// Every key the store holds, as JSON, by name.
std::map<std::string, json> storedKeys(const Settings& s) {
    std::map<std::string, json> out;
    for (const keys::KeyEntry& e : keys::table()) {
        // A key the store does not hold is left out, not given its default, so a key first set
        // during the run can be told from one that already held 0.
        if (!s.has(e.name)) continue;
        switch (e.type) {
            case keys::KeyType::Int:
            case keys::KeyType::Day:
                out[e.name] = s.getInt(e.name, 0);
                break;
            case keys::KeyType::Float:
                out[e.name] = s.getFloat(e.name, 0);
                break;
            case keys::KeyType::String:
                out[e.name] = s.getString(e.name, "");
                break;
        }
    }
    return out;
}

class MenuDriver {
  public:
    explicit MenuDriver(Engine& engine) : engine_(engine) {}

    void frame() { engine_.frame(HeadlessGame::kFrame); }

    bool shown(const std::string& object) const {
        GameObject* o = engine_.scene().findObject(object, true);
        return o && o->activeInHierarchy();
    }
    // Presses the button found for `op` and `arg`, then runs a frame even when there was no such
    // button or it refused. Each try therefore moves the clock on, and a press has a frame behind
    // it before the next lookup.
    bool press(const std::string& op, const std::string& arg) {
        Button* b = findButton(engine_.scene(), op, arg);
        const bool done = b && b->press();
        frame();
        return done;
    }
    // Shows `panel`, closing whichever other panel is up.
    bool open(const std::string& panel) {
        if (shown(panel + " panel")) return true;
        for (const Action& a : kActions)
            if (a.panel && a.panel != panel && shown(std::string(a.panel) + " panel"))
                press("closePanel", a.panel);
        return press("openPanel", panel);
    }

    // True when the last button the action needs took its press. line.args[1] is read for "skin"
    // without a check here, relying on runMenuScript having compared the argument count with
    // kActions.
    bool run(const ScriptLine& line, const Action& a) {
        if (a.panel && !open(a.panel)) return false;
        const std::string& arg = line.args.empty() ? std::string() : line.args[0];
        const std::string name = line.action;
        if (name == "select") return press("click", arg);
        if (name == "upgrade") return press("upgradeType", "");
        if (name == "exchange") return press("get", "");
        if (name == "offer") return press("select", upper(arg));
        if (name == "buy") return press("buy", "offer");
        if (name == "skin" || name == "buyskin") {
            const std::string key = skinKey(arg);
            // Switching tabs undoes a preview, so the tab is pressed only when it is not up.
            if (!shown(key) && !press("tab", key)) return false;
            return name == "skin" ? press("choice", key + " " + line.args[1]) : press("buy", key);
        }
        if (name == "collect") {
            // The day on offer is not looked up: days are tried from 1 and the first button that
            // takes the press wins. If that is day 3, two failed tries and the press cost three
            // frames.
            for (int day = 1; day <= 7; ++day) {
                if (press("collecReward", std::to_string(day))) {
                    collectedDay = day;
                    return true;
                }
            }
            return false;
        }
        if (name == "spin") return press("sprin", "");
        if (name == "double") return press("showAd", "double");
        if (name == "ok") return press("ok", "message");
        if (name == "open") return open(arg);
        if (name == "close") return press("closePanel", arg);
        return false;
    }

    bool wheelTurning() const {
        for (wheelSpin* w : engine_.scene().findAll<wheelSpin>(true))
            if (w->spinning()) return true;
        return false;
    }
    std::string message() const {
        // The text is read only while the panel is up, so words left over from a closed message
        // are not reported.
        if (!shown("message panel")) return {};
        GameObject* o = engine_.scene().findObject("message", true);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : std::string();
    }

    int collectedDay = 0;  // the day of the streak the last collect took

  private:
    Engine& engine_;
};

}  // namespace

int runMenuScript(const SimOptions& o, HeadlessGame& game, std::ostream& out, std::ostream& err) {
    std::string error;
    auto script = loadScript(o.script, &error);
    if (!script) {
        err << "village-sim: " << error << "\n";
        return 2;
    }
    // A wrong word or argument count anywhere ends the run here with status 2, before any action
    // has been pressed.
    for (const ScriptLine& line : *script) {
        const Action* a = actionNamed(line.action);
        if (!a) {
            err << "village-sim: " << o.script << ": line " << line.line << ": no menu action '"
                << line.action << "'\n";
            return 2;
        }
        if (line.args.size() != a->args) {
            err << "village-sim: " << o.script << ": line " << line.line << ": " << line.action
                << " takes " << a->args << (a->args == 1 ? " word" : " words") << "\n";
            return 2;
        }
    }

    Engine& engine = game.engine();
    // Taken before the menu loads, so keys written while booting count as changed too.
    const std::map<std::string, json> before = storedKeys(engine.settings());
    engine.loader().load(0);
    engine.frame(0);
    for (int i = 0; i < kBootFrames && engine.activeSceneIndex() != kMenuScene; ++i)
        engine.frame(HeadlessGame::kFrame);
    if (engine.activeSceneIndex() != kMenuScene) {
        err << "village-sim: the menu did not load\n";
        return 1;
    }
    MenuDriver menu(engine);
    menu.frame();

    // Script times count from here, once the menu has had a frame, not from the start of the boot.
    const Micros start = engine.time().realMicros();
    json actions = json::array();
    // A line whose time has already passed runs at once, so lines given the same second keep their
    // order, each later by the frames the presses before it took.
    for (const ScriptLine& line : *script) {
        while (engine.time().realMicros() - start < toMicros(line.seconds)) menu.frame();
        const bool done = menu.run(line, *actionNamed(line.action));
        json entry = {{"line", line.line}, {"seconds", line.seconds}, {"action", line.action},
                      {"args", line.args}, {"done", done}};
        // Read after the action's frames, so this is whatever message is up by then, possibly one
        // that an earlier line raised and no "ok" has closed.
        if (const std::string m = menu.message(); !m.empty()) entry["message"] = m;
        if (line.action == "collect" && done) entry["day"] = menu.collectedDay;
        actions.push_back(entry);
    }
    // A wheel can go on turning after its press has returned. Waiting lets the closing snapshot be
    // taken with it at rest, unless the limit comes first.
    const Micros settle = engine.time().realMicros() + toMicros(kSettleSeconds);
    while (menu.wheelTurning() && engine.time().realMicros() < settle) menu.frame();

    const std::map<std::string, json> after = storedKeys(engine.settings());
    json changed = json::object();
    for (const auto& [key, value] : after) {
        auto it = before.find(key);
        // A key that was absent before gets a null "from"; one that went from 3 to 2 shows
        // {"from": 3, "to": 2}, and one that ends on its old value is left out.
        if (it == before.end() || it->second != value)
            changed[key] = {{"from", it == before.end() ? json() : it->second}, {"to", value}};
    }
    json balances = json::object();
    if (const colletion* wallet = engine.scene().findFirst<colletion>()) {
        balances = {{"coin", wholePart(wallet->getCoin())}, {"gems", wallet->getGems()},
                    {"upgrade", wallet->getUpgrade()},       {"farmerspeed", wallet->farmerspeed},
                    {"treespeed", wallet->treespeed},        {"minerspeed", wallet->minerspeed},
                    {"swordspeed", wallet->swordspeed},      {"archerspeed", wallet->archerspeed},
                    {"spearspeed", wallet->spearspeed},      {"catspeed", wallet->catspeed},
                    {"spondspeed", wallet->spondspeed}};
    }
    // This comes from the settings and not from the wallet, so it is reported even when the scene
    // has no colletion object.
    balances["spin"] = keys::get(engine.settings(), keys::spin);
    const LocalTime now = engine.clock().now();
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    const json summary = {{"scene", engine.scene().name()},
                          {"dayOfYear", now.dayOfYear},
                          {"time", clock},
                          {"actions", actions},
                          {"balances", balances},
                          {"changed", changed}};
    if (o.json) {
        out << summary.dump(2) << "\n";
    } else {
        for (const json& a : actions)
            out << "line " << a["line"] << ": " << a["action"].get<std::string>()
                << (a["done"].get<bool>() ? "" : " (not available)") << "\n";
        out << "balances " << balances.dump() << "\nchanged " << changed.dump() << "\n";
    }
    return 0;
}

}  // namespace village
