#pragma once
// The first game's hints and which of them shows now. It knows nothing of the scene: the
// overlay tells it what the player did (a purchase, an order, a tap on NEXT) and what happened
// on the field (raiders among the fields, an army big enough to attack).
//
// A hint ends on any of its `done` events, whether it has shown yet or not, so a player is not
// taught what they have already done. A hint with a `cue` waits for it; once cued it comes
// before the hints that need none, since a cue (raiders!) asks for an answer now. Otherwise
// hints show in their order.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace village {

enum class HintEvent {
    Next,            // the player tapped the shown hint's NEXT
    BoughtGatherer,  // a farmer, woodcutter or miner was bought
    BoughtFighter,   // a sword, archer, spear or catapult was bought
    ArmyReady,       // enough fighters stand to attack with
    Raid,            // raiders came among the fields
    Retreated,       // RETREAT was pressed
    Returned,        // RETURN was pressed
    Attacked,        // ATTACK was pressed
};

struct Hint {
    std::string id;
    std::string caption;
    std::string target;  // object name of the control it points at, in the level's HUD
    std::vector<HintEvent> done;
    std::optional<HintEvent> cue;

    // Whether the hint waits for a tap on NEXT (it has nothing else the player could do).
    bool asksForNext() const;
};

class hintSequence {
  public:
    hintSequence() = default;
    explicit hintSequence(std::vector<Hint> hints);

    // The "hints" list of a hints file. An entry without an id, a caption or a done event, or
    // with an event name the game does not know, answers nullopt naming it in `error`.
    static std::optional<std::vector<Hint>> parse(const nlohmann::json& file, std::string* error);

    void tell(HintEvent e);
    // The player has had enough: nothing shows again.
    void skip();

    // The hint to show now, or null when none is due.
    const Hint* shown() const;
    // Every hint done, or the sequence skipped.
    bool finished() const;
    bool skipped() const { return skipped_; }
    const std::vector<Hint>& hints() const { return hints_; }

  private:
    std::vector<Hint> hints_;
    std::vector<bool> done_;
    std::vector<bool> cued_;
    bool skipped_ = false;
};

}  // namespace village
