/*
 * Reads one typed value out of a property map. The four readers share one lookup that gives a
 * pointer into the map, or null for a missing key or another kind, and they copy the value out
 * before returning.
 */
#include "platform/net/net_value.h"

namespace village {
namespace {

template <typename T>
const T* find(const NetProperties& props, const std::string& key) {
    auto it = props.find(key);
    return it == props.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

bool propertyBool(const NetProperties& props, const std::string& key, bool fallback) {
    const bool* v = find<bool>(props, key);
    return v ? *v : fallback;
}

std::int64_t propertyInt(const NetProperties& props, const std::string& key,
                         std::int64_t fallback) {
    const std::int64_t* v = find<std::int64_t>(props, key);
    return v ? *v : fallback;
}

double propertyNumber(const NetProperties& props, const std::string& key, double fallback) {
    if (const double* v = find<double>(props, key)) return *v;
    // An integer also serves where a number is asked for: a stored 3 reads as 3.0. propertyInt has
    // no such step, so a stored 3.0 gives its fallback.
    if (const std::int64_t* v = find<std::int64_t>(props, key)) return static_cast<double>(*v);
    return fallback;
}

std::string propertyString(const NetProperties& props, const std::string& key,
                           const std::string& fallback) {
    const std::string* v = find<std::string>(props, key);
    return v ? *v : fallback;
}

}  // namespace village
