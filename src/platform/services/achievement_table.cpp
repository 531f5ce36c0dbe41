/*
 * Reads the achievement list from JSON text and joins each entry with its id from the deployment
 * settings. The file loader only fetches the text and leaves the checks to the parser. The parser
 * gathers entries in a local table and hands it over once all have passed, so a failure leaves the
 * caller's list empty and a reason in `error`.
 */
#include "platform/services/achievement_table.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/services/deployment_settings.h"

namespace village {
namespace {

// This bound also keeps the later narrowing to int in range.
constexpr long long kMaxSteps = 1'000'000;

// A missing member and one that is not text both give an empty string, so one emptiness test
// covers both.
std::string text(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool loadAchievementTable(const std::string& path, const DeploymentSettings& deployment,
                          std::vector<AchievementDef>* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read";
        out->clear();
        return false;
    }
    std::ostringstream body;
    body << in.rdbuf();
    return parseAchievementTable(body.str(), path, deployment, out, error);
}

bool parseAchievementTable(const std::string& body, const std::string& source,
                           const DeploymentSettings& deployment, std::vector<AchievementDef>* out,
                           std::string* error) {
    out->clear();
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // below.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    auto list = doc.is_object() ? doc.find("achievements") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array()) {
        *error = source + ": needs an \"achievements\" list";
        return false;
    }
    std::vector<AchievementDef> table;
    std::set<std::string> names, ids;
    for (const auto& entry : *list) {
        AchievementDef def;
        if (entry.is_object()) {
            def.name = text(entry, "name");
            def.title = text(entry, "title");
            def.description = text(entry, "description");
        }
        const std::string where = source + ": achievement \"" + def.name + "\"";
        // An entry that is not an object has kept its empty name and stops here, so the member
        // lookup below sees objects only.
        if (def.name.empty() || def.title.empty()) {
            *error = source + ": every achievement needs a name and a title";
            return false;
        }
        if (auto s = entry.find("steps"); s != entry.end()) {
            if (!s->is_number_integer() || s->get<long long>() < 1 ||
                s->get<long long>() > kMaxSteps) {
                *error = where + ": \"steps\" must be a whole number from 1 to 1000000";
                return false;
            }
            def.steps = s->get<int>();
        }
        def.id = deployment.achievementId(def.name);
        // An achievement without a configured id uses its own name as id, so that name can clash
        // with an id given to another one.
        if (!names.insert(def.name).second || !ids.insert(def.id).second) {
            *error = where + " is listed twice or shares its id";
            return false;
        }
        table.push_back(std::move(def));
    }
    *out = std::move(table);
    return true;
}

}  // namespace village
