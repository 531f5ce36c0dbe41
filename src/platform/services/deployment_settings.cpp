#include "platform/services/deployment_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace village {
namespace {

using nlohmann::json;

// Local ids: no console stands behind them; a real deployment replaces the file.
const std::map<std::string, std::string>& localAchievements() {
    static const std::map<std::string, std::string> ids = {
        {"enemyKills1", "ach_enemy_kills_1"},
        {"enemyKills2", "ach_enemy_kills_2"},
        {"enemyKills3", "ach_enemy_kills_3"},
        {"unitsBuilt1", "ach_units_built_1"},
        {"unitsBuilt2", "ach_units_built_2"},
        {"unitsBuilt3", "ach_units_built_3"},
        {"stone1", "ach_stone_1"},
        {"stone2", "ach_stone_2"},
        {"stone3", "ach_stone_3"},
        {"wood1", "ach_wood_1"},
        {"wood2", "ach_wood_2"},
        {"wood3", "ach_wood_3"},
        {"food1", "ach_food_1"},
        {"food2", "ach_food_2"},
        {"food3", "ach_food_3"},
        {"upgrades1", "ach_upgrades_1"},
        {"upgrades2", "ach_upgrades_2"},
        {"archerUnlocked", "ach_archer_unlocked"},
        {"spearUnlocked", "ach_spear_unlocked"},
        {"catUnlocked", "ach_cat_unlocked"},
        {"fullPopulation", "ach_full_population"},
    };
    return ids;
}

// Reads an optional member of the wanted kind; a member of another kind is an error.
template <class T>
bool readMember(const json& obj, const char* key, const std::string& where, T* out,
                std::string* error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    bool ok = false;
    if constexpr (std::is_same_v<T, bool>)
        ok = it->is_boolean();
    else
        ok = it->is_string();
    if (!ok) {
        *error = where + ": \"" + key + "\" must be a " +
                 (std::is_same_v<T, bool> ? "true/false value" : "text");
        return false;
    }
    *out = it->get<T>();
    return true;
}

}  // namespace

DeploymentSettings::DeploymentSettings() : achievements(localAchievements()) {}

std::string DeploymentSettings::achievementId(const std::string& name) const {
    auto it = achievements.find(name);
    return it == achievements.end() ? name : it->second;
}

bool DeploymentSettings::load(const std::string& path, DeploymentSettings* out,
                              std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, out, error);
}

bool DeploymentSettings::parse(const std::string& text, const std::string& source,
                               DeploymentSettings* out, std::string* error) {
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = source + ": not a JSON object";
        return false;
    }
    // Fill a copy so that a bad value leaves the caller's settings untouched.
    DeploymentSettings next = *out;
    if (auto ads = doc.find("videoAds"); ads != doc.end()) {
        if (!ads->is_object()) {
            *error = source + ": \"videoAds\" must be an object";
            return false;
        }
        const std::string where = source + ": videoAds";
        if (!readMember(*ads, "gameId", where, &next.adsGameId, error)) return false;
        if (!readMember(*ads, "testMode", where, &next.adsTestMode, error)) return false;
    }
    if (auto gs = doc.find("gameServices"); gs != doc.end()) {
        if (!gs->is_object()) {
            *error = source + ": \"gameServices\" must be an object";
            return false;
        }
        const std::string where = source + ": gameServices";
        if (!readMember(*gs, "leaderboard", where, &next.leaderboard, error)) return false;
        if (auto ach = gs->find("achievements"); ach != gs->end()) {
            if (!ach->is_object()) {
                *error = where + ": \"achievements\" must be an object";
                return false;
            }
            for (const auto& [name, id] : ach->items()) {
                if (!id.is_string() || id.get<std::string>().empty()) {
                    *error = where + ": achievement \"" + name + "\" needs a non-empty text id";
                    return false;
                }
                next.achievements[name] = id.get<std::string>();
            }
        }
    }
    *out = std::move(next);
    return true;
}

}  // namespace village
