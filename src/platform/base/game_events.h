#pragma once
// Events of play for headless runs (`village-sim --events FILE`): purchases, refusals, cancels,
// units made, deaths, enemies shown, waves, orders, the outcome. Nobody listens in normal play,
// and then an event costs one branch; build the fields only inside `if (GameEvents::enabled())`
// or through gameEvent(), which checks first.

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace village {

class GameEvents {
public:
    using Sink = std::function<void(std::string_view type, nlohmann::json fields)>;
    static bool enabled();
    static void emit(std::string_view type, nlohmann::json fields);
    // The listener adds the game time; pass an empty function to stop listening.
    static void setSink(Sink sink);
};

inline void gameEvent(std::string_view type, nlohmann::json fields = nlohmann::json::object()) {
    if (GameEvents::enabled()) GameEvents::emit(type, std::move(fields));
}

}  // namespace village
