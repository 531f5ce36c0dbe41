#pragma once
// Scripts for headless runs: one action a line, `SECONDS ACTION [ARG...]`, where SECONDS is the
// player's clock since the level started (so a paused game can still be resumed on time) and
// ACTION a button operation of the level by its name (`spond s`, `fightAll`, `pauseGame`, ...).
// `#` starts a comment; blank lines are skipped.

#include <optional>
#include <string>
#include <vector>

namespace village {

struct ScriptLine {
    int line = 0;        // 1-based, for messages
    double seconds = 0;  // when to act
    std::string action;
    std::vector<std::string> args;
};

// Parses the text of a script. A bad line is an error naming the line; lines must be in order.
std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string* error);
std::optional<std::vector<ScriptLine>> loadScript(const std::string& path, std::string* error);

}  // namespace village
