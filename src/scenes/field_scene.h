#pragma once
// The "field": the village's half of a play field inside its four limit markers, with a home,
// paddy fields, trees, rocks and one gatherer of each kind, laid out by data/field.json. Tests and
// the campaign build on it.

#include <set>
#include <string>

namespace village {

class AnimationLibrary;
class Scene;

void buildFieldScene(Scene& scene);

// The operations the workers and their sounds declare, which animation events may call.
std::set<std::string> animationOperations();
// data/animations.json, read once and checked against the operations of every class of a play
// scene; faults go to the debug log and leave out what they spoil.
const AnimationLibrary& gameAnimations();

}  // namespace village
