/*
 * Moves one body by a single step of h seconds: gravity goes into the velocity, velocity and spin
 * are cut to the limits, and only then do position and angle follow. A cut is written back to the
 * body, so it lasts into later steps.
 */
#include "platform/physics/free_body.h"

#include <cmath>
#include <numbers>

#include "platform/physics/physics_settings.h"

namespace village {
namespace {

// Box2D's limits on one step's motion of a body.
constexpr float kMaxTranslation = 2.0f;
constexpr float kMaxRotation = 0.5f * std::numbers::pi_v<float>;

}  // namespace

void FreeBody::step(BodyType type, float gravityScale, float h) {
    if (type == BodyType::Static) return;
    if (type == BodyType::Dynamic) {
        const Vec2 pull{gravityScale * kWorldGravity.x, gravityScale * kWorldGravity.y};
        velocity = {velocity.x + h * pull.x, velocity.y + h * pull.y};
    }
    const Vec2 travel{h * velocity.x, h * velocity.y};
    const float travelSquared = travel.x * travel.x + travel.y * travel.y;
    if (travelSquared > kMaxTranslation * kMaxTranslation) {
        const float ratio = kMaxTranslation / std::sqrt(travelSquared);
        velocity = {velocity.x * ratio, velocity.y * ratio};
    }
    const float turn = h * spin;
    // With h = 0.02 the spin is cut to about 1.5708 / 0.02 = 78.5; dividing by the absolute turn
    // keeps its sign.
    if (turn * turn > kMaxRotation * kMaxRotation) spin *= kMaxRotation / std::abs(turn);
    centre = {centre.x + h * velocity.x, centre.y + h * velocity.y};
    angle += h * spin;
}

}  // namespace village
