#pragma once
// Who plays a headless level: a bot or a script. Either one sees the level as a player does — the
// labels' texts, which buttons are shown and pressable, cooldown fills, where the shown figures
// stand — and acts only by pressing the level's buttons.

#include <memory>
#include <string>
#include <vector>

#include "app/sim/sim_script.h"

namespace village {

class Scene;

class PlayAgent {
  public:
    virtual ~PlayAgent() = default;
    // Called before every frame with the player's clock since the level started.
    virtual void act(Scene& scene, double playerSeconds) = 0;
};

// "idle" or "basic"; null for any other name.
std::unique_ptr<PlayAgent> makeBot(const std::string& name);

// Presses each line's button once the player's clock reaches its time. A line whose button is
// not shown or not pressable then is skipped and reported through `skipped`.
std::unique_ptr<PlayAgent> makeScriptPlayer(std::vector<ScriptLine> lines,
                                            std::vector<std::string>* skipped);

// Whether a script line names one of the level's button actions with a fitting argument; false
// with the reason in `error` otherwise.
bool isLevelAction(const ScriptLine& line, std::string* error);

}  // namespace village
