/*
 * Keeps one listener for the whole process, created empty on first use; while it is empty, emit
 * drops events.
 */
#include "platform/base/game_events.h"

namespace village {
namespace {
GameEvents::Sink& sink() {
    static GameEvents::Sink s;
    return s;
}
}  // namespace

bool GameEvents::enabled() { return static_cast<bool>(sink()); }

void GameEvents::emit(std::string_view type, nlohmann::json fields) {
    if (sink()) sink()(type, std::move(fields));
}

void GameEvents::setSink(Sink s) { sink() = std::move(s); }

}  // namespace village
