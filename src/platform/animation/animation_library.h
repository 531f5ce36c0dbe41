#pragma once
// The animation controllers of the game, read from data/animations.json:
//
//   {"clips": {"farmer.work": {"length": 1.2, "loop": true,
//                              "events": [{"time": 0.6, "call": "work"},
//                                         {"time": 0.6, "call": "play", "argument": "mine"}],
//                              "parts": {"tool": [{"time": 0, "rotation": 0},
//                                                 {"time": 0.6, "rotation": -80, "offset": [0,
//                                                 0.1]}]}}},
//    "controllers": {"farmer": {"parameters": {"move": "bool", "dead": "trigger"},
//                               "default": "idle",
//                               "states": {"idle": {"clip": "farmer.idle"},
//                                          "walk": {"clip": "farmer.walk", "speedParameter":
//                                          "speed"}},
//                               "transitions": [{"from": "idle", "to": "walk", "when": ["move"]},
//                                               {"from": "walk", "to": "idle", "when": ["!move"]},
//                                               {"from": "any", "to": "dead", "when": ["dead"]},
//                                               {"from": ["hit"], "to": "idle", "exitTime": 1}]}}}
//
// A condition names a bool ("move"), a bool that must be false ("!move") or a trigger ("dead").
// Every event must call an operation that one of the game's classes declares: the loader is given
// that set and reports any other name, with the clip and the time, and leaves that event out.
// Any other fault in the file is reported the same way and leaves out what it spoils.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"

namespace village {

class AnimationLibrary {
  public:
    // Reads the file; faults go to `errors` (each prefixed with the file name).
    static AnimationLibrary load(const std::string& path, const std::set<std::string>& operations,
                                 std::vector<std::string>* errors);
    static AnimationLibrary parse(std::string_view text, const std::set<std::string>& operations,
                                  std::vector<std::string>* errors,
                                  const std::string& source = "animations");

    // Null when there is no such controller.
    std::shared_ptr<const AnimatorController> controller(const std::string& name) const;
    std::shared_ptr<const AnimationClip> clip(const std::string& name) const;
    std::vector<std::string> controllerNames() const;
    std::size_t clipCount() const { return clips_.size(); }

  private:
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

}  // namespace village
