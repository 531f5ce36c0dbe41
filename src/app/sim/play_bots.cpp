/*
 * Turns the player's clock into button presses. The basic bot looks at the level at intervals,
 * reads labels and figures afresh through Screen, buys units and then moves between defence,
 * waiting and attack, remembering its stance from one look to the next. The script player walks
 * its lines with a cursor and tries each one once when it falls due. isLevelAction() checks a
 * line's wording against the name sets without needing a scene.
 */
#include "app/sim/play_bots.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "app/sim/sim_control_actions.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"

namespace village {
namespace {

// Names are compared whole, so "s" and "sp" are separate kinds.
const std::set<std::string> kKinds{"f", "t", "m", "s", "a", "sp", "c"};
// The level's buttons by the operation they run; the first two take a kind name.
const std::set<std::string> kKindActions{"spond", "removeWorkers"};
const std::set<std::string> kPlainActions{"fightAll",     "stopFightAll", "backPeople",
                                          "normalPeople", "pauseGame",    "resumeGame",
                                          "restartGame",  "nextLevel",    "Quit",
                                          "next",         "skip"};

// What a player reads off the screen.
class Screen {
  public:
    explicit Screen(Scene& scene) : scene_(scene) {}

    // A shown label by its object's name, as a whole number ("12", or "3/50" reads 3).
    int number(const char* name) const {
        // A missing object or one without a text reads as 0, so an absent stock label can pay only
        // for what costs nothing.
        const GameObject* o = scene_.findObject(name);
        const Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? leadingNumber(t->text) : 0;
    }
    // A label under a shown button.
    static int numberUnder(const Button& b, const char* name) {
        // A price label that is absent or hidden reads as 0 and so asks for nothing of that
        // resource; a hidden "waiting" label likewise means none queued.
        const GameObject* o = b.gameObject().transform().find(name);
        const Text* t = o && o->activeInHierarchy() ? o->getComponent<Text>() : nullptr;
        return t ? leadingNumber(t->text) : 0;
    }
    bool anyScreenShown() const {
        for (const char* name : {"pause menu", "win menu", "defeat menu"}) {
            if (scene_.findObject(name)) return true;
        }
        return false;
    }
    // The leftmost shown enemy figure's x, or `none` when the field is clear.
    float frontEnemy(float none) const {
        float x = none;
        for (const auto& o : scene_.objects()) {
            if (!o->compareTag("enemy") || !o->activeInHierarchy()) continue;
            // The tag alone is not enough: other things, such as homes, can carry it too, and they
            // must not count as raiders.
            if (o->name != "enemy" && o->name != "enemyArcher") continue;
            x = std::min(x, o->transform().position().x);
        }
        return x;
    }
    // Shown figures that look like `kind`.
    int figures(const char* kind) const {
        // The name must equal `kind` exactly and the tag must be "Player", so units still waiting
        // in a queue are not included.
        int n = 0;
        for (const auto& o : scene_.objects()) {
            if (o->name == kind && o->compareTag("Player") && o->activeInHierarchy()) ++n;
        }
        return n;
    }

  private:
    // Parsing stops at the first character that does not fit. Text without a number at its very
    // start, even one led by a space, leaves 0, and so does a number too large for an int.
    static int leadingNumber(const std::string& text) {
        int v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    }
    Scene& scene_;
};

class IdleBot final : public PlayAgent {
  public:
    void act(Scene&, double) override {}
};

// Keeps three gatherers of each kind, spends the rest on fighters, attacks with a crowd and
// falls back to defence when the crowd is spent.
class BasicBot final : public PlayAgent {
  public:
    // nextLook_ starts at 0, so the first call acts at once. A look at 3.2 s puts the next at 3.7
    // s or later, and calls in between return without reading the scene.
    void act(Scene& scene, double playerSeconds) override {
        if (playerSeconds < nextLook_) return;
        nextLook_ = playerSeconds + 0.5;
        Screen screen(scene);
        if (screen.anyScreenShown()) return;

        // At most three purchases a look. Screen caches nothing, so each round sees the stocks and
        // queues as the last press left them; the first round that buys nothing ends the loop.
        for (int presses = 0; presses < 3; ++presses) {
            if (!buyOne(scene, screen)) break;
        }
        const int army = screen.figures("sword") + screen.figures("archer") +
                         screen.figures("spear") + screen.figures("cat");
        // With too few fighters to meet raiders among the fields, the homes' archers must.
        const bool raided = screen.frontEnemy(kClear) < kFieldsEnd;
        // The stance follows the press: if the button cannot be pressed, retreating_ stays false
        // and the next look tries again. An attack under way is not turned into a retreat.
        if (!retreating_ && raided && army < kGuards && !attacking_) {
            retreating_ = press(scene, "backPeople");
        } else if (retreating_ && (!raided || army >= kGuards)) {
            // Retreat ends when the raid is over or four fighters stand ready. A failed press
            // keeps the flag true, so the order is repeated later.
            retreating_ = !press(scene, "normalPeople");
        }
        if (retreating_) return;
        // The two thresholds lie apart to stop flickering: an attack starts at 14 fighters and
        // ends at 4, so with 10 the bot carries on with whatever it was doing.
        if (!attacking_ && army >= kAttackWith) {
            attacking_ = press(scene, "fightAll");
        } else if (attacking_ && army <= kRegroupAt) {
            attacking_ = !press(scene, "stopFightAll");
        }
    }

  private:
    static constexpr int kGatherersFirst = 2;
    static constexpr int kGatherersPerKind = 3;
    static constexpr int kGuards = 4;
    static constexpr float kFieldsEnd = -8;  // world x where the village's fields end
    // Stands for no enemy at all; being far above kFieldsEnd, it never reads as a raid.
    static constexpr float kClear = 1e9f;
    static constexpr int kAttackWith = 14;
    static constexpr int kRegroupAt = 4;

    struct Kind {
        const char* name;
        const char* figure;
    };
    // Pairs the name a button takes with the object name its figures carry. The order is the
    // buying priority.
    static constexpr std::array<Kind, 3> kWorkers{
        {{"f", "farmer"}, {"t", "woodcutter"}, {"m", "miner"}}};
    // Bought in turn and repeated: every five purchases hold two "s", two "a" and one "sp".
    static constexpr std::array<const char*, 5> kFighterCycle{"s", "a", "s", "a", "sp"};

    static bool press(Scene& scene, const char* op, const char* arg = "") {
        Button* b = findButton(scene, op, arg);
        return b && b->press();
    }

    // 49 people still allow a purchase and 50 do not. A price equal to the stock is affordable.
    static bool affordable(const Screen& screen, const Button& b) {
        return screen.number("people") < 50 &&
               Screen::numberUnder(b, "food price") <= screen.number("food") &&
               Screen::numberUnder(b, "wood price") <= screen.number("wood") &&
               Screen::numberUnder(b, "stone price") <= screen.number("stone");
    }

    // True only when a button was really pressed, which is what lets act() go on to another
    // purchase.
    bool buyOne(Scene& scene, const Screen& screen) {
        const int army = screen.figures("sword") + screen.figures("archer") +
                         screen.figures("spear") + screen.figures("cat");
        // Two gatherers of each kind first, then a guard, then the third gatherers.
        const int wanted = army < kGuards ? kGatherersFirst : kGatherersPerKind;
        for (const Kind& k : kWorkers) {
            Button* b = findButton(scene, "spond", k.name);
            if (!b || !b->interactable) continue;
            // Queued units count as present, so one farmer on the field and one waiting already
            // meet a target of two and are not ordered again.
            const int have = screen.figures(k.figure) + Screen::numberUnder(*b, "waiting");
            if (have >= wanted) continue;
            // Saving up for a missing gatherer comes before any fighter.
            return affordable(screen, *b) && b->press();
        }
        Button* b = findButton(scene, "spond", kFighterCycle[next_]);
        if (!b || !b->interactable || !affordable(screen, *b)) return false;
        if (!b->press()) return false;
        // Moves on only after a successful press, so a fighter that is too dear is saved for
        // instead of passed over. After index 4 it returns to 0.
        next_ = (next_ + 1) % kFighterCycle.size();
        return true;
    }

    double nextLook_ = 0;
    bool attacking_ = false;
    bool retreating_ = false;
    std::size_t next_ = 0;
};

// Expects the lines in order of time, since the walk stops at the first one not yet due. `skipped`
// may be null; otherwise it must outlive the player.
class ScriptPlayer final : public PlayAgent {
  public:
    ScriptPlayer(std::vector<ScriptLine> lines, std::vector<std::string>* skipped)
        : lines_(std::move(lines)), skipped_(skipped) {}

    void act(Scene& scene, double playerSeconds) override {
        // Several lines due by now run in the same call. The cursor moves before the attempt, so a
        // line that fails is reported and not tried again.
        while (next_ < lines_.size() && lines_[next_].seconds <= playerSeconds) {
            const ScriptLine& l = lines_[next_++];
            const std::string arg = l.args.empty() ? std::string() : l.args.front();
            if (l.action == "type") {
                if (typeInto(scene, l)) continue;
            } else if (isControlAction(l)) {
                if (runControlAction(scene, l)) continue;
            } else if (Button* b = findButton(scene, l.action, arg); b && b->press()) {
                continue;
            }
            if (skipped_) {
                skipped_->push_back("line " + std::to_string(l.line) + ": " + l.action +
                                    (arg.empty() ? "" : " " + arg) + " is not on screen");
            }
        }
    }

  private:
    // `type FIELD WORDS...`: the shown text field of that object name now holds the words, as if
    // the player had cleared it and typed them.
    static bool typeInto(Scene& scene, const ScriptLine& l) {
        if (l.args.empty()) return false;
        for (TextField* f : scene.findAll<TextField>()) {
            if (f->gameObject().name != l.args.front()) continue;
            std::string words;
            // The words are joined with single spaces, starting after the field name: `type name
            // Anna B` enters "Anna B". With no words the field ends up cleared.
            for (std::size_t i = 1; i < l.args.size(); ++i) words += (i > 1 ? " " : "") + l.args[i];
            f->text.clear();
            f->type(words);
            return true;
        }
        return false;
    }

    std::vector<ScriptLine> lines_;
    std::vector<std::string>* skipped_;
    std::size_t next_ = 0;
};

}  // namespace

std::unique_ptr<PlayAgent> makeBot(const std::string& name) {
    if (name == "idle") return std::make_unique<IdleBot>();
    if (name == "basic") return std::make_unique<BasicBot>();
    return nullptr;
}

std::unique_ptr<PlayAgent> makeScriptPlayer(std::vector<ScriptLine> lines,
                                            std::vector<std::string>* skipped) {
    return std::make_unique<ScriptPlayer>(std::move(lines), skipped);
}

bool isLevelAction(const ScriptLine& line, std::string* error) {
    const std::string where = "line " + std::to_string(line.line) + ": ";
    if (isControlAction(line)) return checkControlAction(line, error);
    if (kKindActions.contains(line.action)) {
        // The size is tested first, so front() is not read from an empty list.
        if (line.args.size() != 1 || !kKinds.contains(line.args.front())) {
            *error = where + line.action + " wants one kind: f, t, m, s, a, sp or c";
            return false;
        }
        return true;
    }
    if (kPlainActions.contains(line.action)) {
        if (!line.args.empty()) {
            *error = where + line.action + " takes no argument";
            return false;
        }
        return true;
    }
    *error = where + "'" + line.action + "' is not a button of the level";
    return false;
}

}  // namespace village
