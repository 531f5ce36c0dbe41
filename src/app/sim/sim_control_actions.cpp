/*
 * Recognises, checks and carries out the script actions that work the shop, the boosts and a unit
 * under direct control. isControlAction picks such lines by action name, checkControlAction judges
 * their arguments, and runControlAction then acts on the scene through buttons, a physics tap or
 * the joystick. The last step reads arguments by position without counting them, so a line must
 * have passed the check first.
 */
#include "app/sim/sim_control_actions.h"

#include <cmath>
#include <map>
#include <set>

#include "platform/base/decimal_text.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"

namespace village {
namespace {

// Offers of the shop panel: the price (or gem amount) is optional where the button carries one.
const std::set<std::string> kShop{"speedUp", "addFood", "addRock",
                                  "addTree", "addCoin", "speedSpond"};
const std::set<std::string> kBoosts{"speedFarmer", "speedTree",  "speedMiner", "speedSword",
                                    "speedArcher", "speedSpear", "speedCat",   "spondSpeed"};
const std::set<std::string> kPanel{"work", "removeControl"};
const std::map<std::string, std::string> kFigures{
    {"f", "farmer"}, {"t", "woodcutter"}, {"m", "miner"}, {"s", "sword"},
    {"a", "archer"}, {"sp", "spear"},     {"c", "cat"}};

bool number(const std::string& s, double& out) {
    return parseDecimal(s, out);
}

// Takes the short key or the full name: "sp" and "spear" both give "spear". Anything else gives an
// empty string, which checkControlAction relies on to refuse an unknown kind.
std::string figureName(const std::string& kind) {
    if (auto it = kFigures.find(kind); it != kFigures.end()) return it->second;
    for (const auto& [k, name] : kFigures) {
        if (name == kind) return name;
    }
    return {};
}

// Any button, shown or not, that runs the operation (with this argument when one is given).
Button* anyButton(const Scene& scene, const std::string& op, const std::string* arg) {
    for (Button* b : scene.findAll<Button>(true)) {
        if (b->actionName == op && (!arg || b->actionArgument == *arg)) return b;
    }
    return nullptr;
}

// An offer already on show is pressed directly; a hidden one needs the "shop" button pressed
// first. The amount is compared as text, so "5.0" passes the check yet does not find a button that
// carries "5".
bool pressShop(Scene& scene, const ScriptLine& l) {
    Button* offer = anyButton(scene, l.action, l.args.empty() ? nullptr : &l.args.front());
    if (!offer) return false;
    if (offer->isActiveAndEnabled()) return offer->press();
    GameObject* panel = scene.findObject("shop panel", true);
    Button* opener = nullptr;
    if (GameObject* o = scene.findObject("shop")) opener = o->getComponent<Button>();
    if (!panel || !opener || !opener->press()) return false;
    // The result is kept before the panel is closed, so the answer is whether the offer's own
    // press worked. The press may have hidden the panel itself, hence the test before hiding it.
    const bool done = offer->press();
    if (panel->activeSelf()) panel->setActive(false);
    return done;
}

// Counts active player figures of the kind in the scene's object order. For N = 2 the first match
// makes `seen` 1 and is skipped, and the second is tapped. With fewer than N on the field the
// answer is false.
bool tap(Scene& scene, const ScriptLine& l) {
    const std::string figure = figureName(l.args[0]);
    double n = 0;
    number(l.args[1], n);
    int seen = 0;
    for (const auto& o : scene.objects()) {
        if (o->name != figure || !o->compareTag("Player") || !o->activeInHierarchy()) continue;
        if (++seen < static_cast<int>(n)) continue;
        // A finger on the figure's body, a little above its feet.
        PhysicsWorld::of(scene.engine()).tap(o->transform().position() + Vec2{0, 0.8f});
        return true;
    }
    return false;
}

bool joystick(Scene& scene, const ScriptLine& l) {
    Joystick* stick = scene.findFirst<Joystick>();
    if (!stick) return false;
    double x = 0, y = 0;
    number(l.args[0], x);
    number(l.args[1], y);
    stick->setDirection({static_cast<float>(x), static_cast<float>(y)});
    return true;
}

}  // namespace

bool isControlAction(const ScriptLine& line) {
    return kShop.contains(line.action) || kBoosts.contains(line.action) ||
           kPanel.contains(line.action) || line.action == "tap" || line.action == "joystick";
}

// `error` must not be null, since a refusal writes through it. Actions that match no earlier
// branch are judged as a joystick line, so call this only after isControlAction has said yes.
bool checkControlAction(const ScriptLine& line, std::string* error) {
    const std::string where = "line " + std::to_string(line.line) + ": " + line.action;
    const std::size_t n = line.args.size();
    double v = 0;
    if (kBoosts.contains(line.action) || kPanel.contains(line.action)) {
        if (n == 0) return true;
        *error = where + " takes no argument";
        return false;
    }
    if (kShop.contains(line.action)) {
        if (n == 0 || (n == 1 && number(line.args[0], v) && v >= 0)) return true;
        *error = where + " takes at most one amount, a number not below 0";
        return false;
    }
    if (line.action == "tap") {
        // The floor test refuses 1.5, and the cap of 1000 keeps the cast to int in tap within
        // range.
        if (n == 2 && !figureName(line.args[0]).empty() && number(line.args[1], v) && v >= 1 &&
            v == std::floor(v) && v <= 1000)
            return true;
        *error = where + " wants a kind (f, t, m, s, a, sp, c) and a unit number from 1";
        return false;
    }
    // Each axis is bounded by itself, so 1 1 is accepted although that vector is longer than 1.
    double w = 0;
    if (n == 2 && number(line.args[0], v) && number(line.args[1], w) && std::fabs(v) <= 1 &&
        std::fabs(w) <= 1)
        return true;
    *error = where + " wants X and Y, each from -1 to 1";
    return false;
}

bool runControlAction(Scene& scene, const ScriptLine& line) {
    if (kShop.contains(line.action)) return pressShop(scene, line);
    if (line.action == "tap") return tap(scene, line);
    if (line.action == "joystick") return joystick(scene, line);
    Button* b = findButton(scene, line.action);
    return b && b->press();
}

}  // namespace village
