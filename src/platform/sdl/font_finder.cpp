/*
 * Builds an ordered list of paths where the typeface may lie, from environment variables and fixed
 * folders, and picks the first that is a regular file. Only the file's presence is checked, not
 * that it holds a usable font.
 */
#include "platform/sdl/font_finder.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace village {

std::vector<std::string> fontCandidates(bool bold) {
    std::vector<std::string> out;
    if (const char* chosen = std::getenv("VILLAGE_FONT"); chosen && *chosen)
        out.emplace_back(chosen);

    std::vector<std::string> roots;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) roots.emplace_back(home);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');)
        if (!dir.empty()) roots.push_back(dir);
    // Also covers a list such as ":", which yields no folder. If /usr/share came earlier in the
    // list it is tried twice, at no more cost than a few extra lookups.
    if (roots.empty() || roots.back() != "/usr/share") roots.emplace_back("/usr/share");

    const char* face = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const std::string& root : roots) {
        out.push_back(root + "/fonts/truetype/dejavu/" + face);
        out.push_back(root + "/fonts/dejavu/" + face);  // the layout of other distributions
        out.push_back(root + "/fonts/TTF/" + face);
    }
    // The inner call passes false, so it goes no deeper.
    if (bold) {
        // A regular face still draws every label.
        for (std::string& regular : fontCandidates(false)) out.push_back(std::move(regular));
    }
    return out;
}

std::string findFont(bool bold) {
    std::error_code ec;
    // With ec passed, a path that cannot be examined counts as missing instead of throwing.
    for (const std::string& path : fontCandidates(bold))
        if (std::filesystem::is_regular_file(path, ec)) return path;
    return {};
}

}  // namespace village
