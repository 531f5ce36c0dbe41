#pragma once
// The values a player property, a room property or a remote-call argument may hold. Kept to
// scalars so a peer can never send a structure the game did not ask for.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace village {

using NetValue = std::variant<bool, std::int64_t, double, std::string>;
using NetProperties = std::map<std::string, NetValue>;
using NetArgs = std::vector<NetValue>;

// Typed reads that fall back when the key is missing or holds another kind.
bool propertyBool(const NetProperties& props, const std::string& key, bool fallback);
std::int64_t propertyInt(const NetProperties& props, const std::string& key, std::int64_t fallback);
double propertyNumber(const NetProperties& props, const std::string& key, double fallback);
std::string propertyString(const NetProperties& props, const std::string& key,
                           const std::string& fallback);

}  // namespace village
