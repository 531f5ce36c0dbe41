#pragma once
// Figures as scenes build them: one sprite renderer on the unit that names the figure of
// data/shapes.json, and an empty child object per part (body, head, tool, weapon) at its resting
// place, so the unit's animations pose the parts and the window draws each part where its child
// stands. Copies of a template carry their parts along.

#include <string>
#include <vector>

#include "platform/base/vec2.h"

namespace village {

class GameObject;
class SpriteRenderer;

struct FigurePartPlace {
    std::string part;
    std::string sprite;
    Vec2 at;  // resting place, world units from the figure's feet
};
// The parts of a figure, in drawing order; empty for an unknown figure.
std::vector<FigurePartPlace> figurePartPlaces(const std::string& figure);

// The part names of a figure, in drawing order; empty for an unknown figure.
std::vector<std::string> figurePartNames(const std::string& figure);

// Gives `unit` a sprite renderer showing `figure` and the part children it lacks.
SpriteRenderer& addFigure(GameObject& unit, const std::string& figure);

}  // namespace village
