#pragma once
// The state of a scene's behaviours from their field lists: as JSON for `village-sim --dump` and
// tests, and as a hash for determinism checks (same seed and script, same hash).

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

namespace village {

class Behaviour;
class GameObject;
class Scene;

nlohmann::json dumpBehaviour(Behaviour& b);
// Every object in creation order with its shown flag, world position and behaviours.
nlohmann::json dumpScene(Scene& scene, bool includeHidden = true);
// FNV-1a over every object's shown flag and position and every behaviour's fields.
std::uint64_t hashScene(Scene& scene);

// A name that finds an object in a dump: its path from the root, "home/door".
std::string objectPath(const GameObject& obj);

}  // namespace village
