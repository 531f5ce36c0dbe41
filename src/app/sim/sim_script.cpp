/*
 * Reads a script into ScriptLine records in time order. loadScript fetches the file and passes its
 * text to parseScript, which gives up at the first bad line. Action names and arguments are not
 * judged here.
 */
#include "app/sim/sim_script.h"

#include <fstream>
#include <sstream>

#include "platform/base/decimal_text.h"

namespace village {

std::optional<std::vector<ScriptLine>> parseScript(const std::string& text, std::string* error) {
    std::vector<ScriptLine> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Cut before splitting, so a line holding only a comment counts as blank. Its number is
        // still used up, which keeps messages in step with the file.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::string when;
        if (!(words >> when)) continue;
        ScriptLine line;
        line.line = number;
        if (!parseDecimal(when, line.seconds) || line.seconds < 0) {
            *error = "line " + std::to_string(number) + ": '" + when + "' is not a time in seconds";
            return std::nullopt;
        }
        if (!(words >> line.action)) {
            *error = "line " + std::to_string(number) + ": no action after the time";
            return std::nullopt;
        }
        for (std::string arg; words >> arg;) line.args.push_back(arg);
        // Equal times are allowed and keep their written order.
        if (!out.empty() && line.seconds < out.back().seconds) {
            *error = "line " + std::to_string(number) + ": time " + when +
                     " is earlier than the line before";
            return std::nullopt;
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::optional<std::vector<ScriptLine>> loadScript(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read script " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto script = parseScript(text.str(), error);
    if (!script) *error = path + ": " + *error;
    return script;
}

}  // namespace village
