/*
 * Fills the deployment settings from a JSON document, section by section, and answers lookups of
 * achievement ids and links by name. Sections and members may be absent, and then the value
 * already held stays. Parsing works on a copy of the caller's settings and moves it back only
 * after the last section has passed. The first bad value ends the work with its place and reason
 * in `error`.
 */
#include "platform/services/deployment_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace village {
namespace {

using nlohmann::json;

// Reads an optional member of the wanted kind; a member of another kind is an error.
template <class T>
bool readMember(const json& obj, const char* key, const std::string& where, T* out,
                std::string* error) {
    // An absent member is a success that leaves `*out` as it was, so defaults and earlier values
    // survive.
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    bool ok = false;
    // The kind is chosen at compile time: a bool wants a JSON boolean, and any other type is read
    // as text.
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

// An optional port number, 1 to 65535.
bool readPort(const json& obj, const char* key, const std::string& where, std::uint16_t* out,
              std::string* error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    // The range is tested at 64 bits before narrowing; cast straight to 16 bits, 65536 would turn
    // into 0.
    if (!it->is_number_integer() || it->get<std::int64_t>() < 1 || it->get<std::int64_t>() > 65535) {
        *error = where + ": \"" + key + "\" must be a port number (1 to 65535)";
        return false;
    }
    *out = static_cast<std::uint16_t>(it->get<std::int64_t>());
    return true;
}

// A section that must be an object when present; null when absent.
const json* section(const json& doc, const char* key, const std::string& source, std::string* error,
                    bool* ok) {
    // Null has two meanings: the section is absent, with `*ok` unchanged, or it has the wrong
    // kind, with `*ok` false. The caller must therefore look at the flag after skipping a section.
    auto it = doc.find(key);
    if (it == doc.end()) return nullptr;
    if (!it->is_object()) {
        *error = source + ": \"" + key + "\" must be an object";
        *ok = false;
        return nullptr;
    }
    // Points into `doc` and is valid only as long as the document lives.
    return &*it;
}

// Every member a non-empty text, written into `out` by name.
bool readTable(const json& table, const std::string& where, const char* what,
               std::map<std::string, std::string>* out, std::string* error) {
    // Adds to what `out` already holds, replacing entries of the same name. Entries before a bad
    // one have been written by then, so the caller must pass a map it can throw away.
    for (const auto& [name, value] : table.items()) {
        if (!value.is_string() || value.get<std::string>().empty()) {
            *error = where + ": " + what + " \"" + name + "\" needs a non-empty text";
            return false;
        }
        (*out)[name] = value.get<std::string>();
    }
    return true;
}

}  // namespace

// A name without an entry is returned as its own id, so callers get a usable id even with no
// achievements configured.
std::string DeploymentSettings::achievementId(const std::string& name) const {
    auto it = achievements.find(name);
    return it == achievements.end() ? name : it->second;
}

// An unknown name gives an empty string, which cannot be mistaken for a configured link because
// the reader refuses empty texts.
std::string DeploymentSettings::link(const std::string& name) const {
    auto it = links.find(name);
    return it == links.end() ? std::string() : it->second;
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
    // With exceptions off, malformed text gives a discarded value instead of a throw.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = source + ": not a JSON object";
        return false;
    }
    // Fill a copy so that a bad value leaves the caller's settings untouched.
    DeploymentSettings next = *out;
    // One flag serves all sections. It is tested after each, because a section of the wrong kind
    // skips its block just as an absent one does.
    bool ok = true;
    if (const json* ads = section(doc, "videoAds", source, error, &ok)) {
        const std::string where = source + ": videoAds";
        // Returning early drops `next`, and with it whatever the earlier members and sections had
        // set.
        if (!readMember(*ads, "gameId", where, &next.adsGameId, error)) return false;
        if (!readMember(*ads, "testMode", where, &next.adsTestMode, error)) return false;
    }
    if (!ok) return false;
    if (const json* native = section(doc, "nativeAds", source, error, &ok)) {
        const std::string where = source + ": nativeAds";
        if (!readMember(*native, "appId", where, &next.nativeAppId, error) ||
            !readMember(*native, "bannerId", where, &next.nativeBannerId, error) ||
            !readMember(*native, "nativeId", where, &next.nativeUnitId, error) ||
            !readMember(*native, "clickUrl", where, &next.nativeClickUrl, error))
            return false;
    }
    if (!ok) return false;
    if (const json* gs = section(doc, "gameServices", source, error, &ok)) {
        const std::string where = source + ": gameServices";
        if (!readMember(*gs, "leaderboard", where, &next.leaderboard, error)) return false;
        // The ids sit one level deeper, so their kind is checked here by hand; being absent is
        // allowed.
        if (auto ach = gs->find("achievements"); ach != gs->end()) {
            if (!ach->is_object()) {
                *error = where + ": \"achievements\" must be an object";
                return false;
            }
            // Names already in the copied settings stay unless the document gives them again, so a
            // second document can add to a first.
            if (!readTable(*ach, where, "achievement", &next.achievements, error)) return false;
        }
    }
    if (!ok) return false;
    if (const json* links = section(doc, "links", source, error, &ok)) {
        if (!readTable(*links, source + ": links", "link", &next.links, error)) return false;
    }
    if (!ok) return false;
    if (const json* promo = section(doc, "promotion", source, error, &ok)) {
        const std::string where = source + ": promotion";
        if (!readMember(*promo, "urlicon", where, &next.promotionIcon, error) ||
            !readMember(*promo, "urllink", where, &next.promotionLink, error) ||
            !readMember(*promo, "urldescription", where, &next.promotionDescription, error))
            return false;
    }
    if (!ok) return false;
    if (const json* match = section(doc, "matchServer", source, error, &ok)) {
        const std::string where = source + ": matchServer";
        // The address is read first, but a bad port still discards it: with port 70000 neither it
        // nor the sections before it reach the caller.
        if (!readMember(*match, "address", where, &next.matchServer, error) ||
            !readPort(*match, "webSocketPort", where, &next.matchWebSocketPort, error))
            return false;
    }
    if (!ok) return false;
    *out = std::move(next);
    // Reached only when all sections passed; members and sections with unknown names were simply
    // not looked at.
    return true;
}

}  // namespace village
