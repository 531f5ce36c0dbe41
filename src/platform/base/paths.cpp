/*
 * Chooses folders by taking the first source that is set; profileFolder also creates its folder,
 * while dataFolder returns a path without checking it.
 */
#include "platform/base/paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace village {

bool profileFolder(const std::string& override, std::string* folder, std::string* error) {
    namespace fs = std::filesystem;
    fs::path dir;
    if (!override.empty()) {
        dir = override;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        dir = fs::path(xdg) / "village";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        dir = fs::path(home) / ".local" / "share" / "village";
    } else {
        if (error) *error = "no profile folder: set --profile, XDG_DATA_HOME or HOME";
        return false;
    }
    std::error_code ec;
    // An existing folder is not an error here, so repeated starts succeed.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        if (error) *error = "cannot create profile folder " + dir.string() + ": " + ec.message();
        return false;
    }
    *folder = dir.string();
    return true;
}

std::string dataFolder() {
    if (const char* env = std::getenv("VILLAGE_DATA"); env && *env) return env;
#ifdef VILLAGE_DATA_DIR
    return VILLAGE_DATA_DIR;
#else
    return "data";
#endif
}

}  // namespace village
