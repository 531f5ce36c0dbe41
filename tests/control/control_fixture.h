#pragma once
// A field with the direct-control selector, its panel, the joystick and a camera, and units that
// carry the joystick steering, built like the game's.

#include "combat/fighter.h"
#include "control/controler.h"
#include "control/playerControler.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/joystick.h"
#include "workers/worker_fixture.h"

namespace village {

class ControlField : public WorkerField {
  protected:
    void SetUp() override {
        WorkerField::SetUp();
        panel = place("controls", {0, 0});
        stick = &scene->createObject("joystick", panel).addComponent<Joystick>();
        cam = place("Main Camera", {-10, -1.5f});
        selector = &scene->createObject("playerControler").addComponent<playerControler>();
        selector->controlers = panel;
        selector->cam = cam;
        panel->setActive(false);
    }

    controler& steer(movement& m, bool fighter) {
        auto& c = m.gameObject().addComponent<controler>();
        c.joystick = stick;
        c.movement = &m;
        c.isFighter = fighter;
        c.animator = m.animator;
        return c;
    }

    village::fighter& swordsman(Vec2 at, bool archer = false) {
        movement& m = walker(archer ? "archer" : "sword", at, archer ? "archer" : "sword");
        auto& f = m.gameObject().addComponent<village::fighter>();
        f.movement = &m;
        f.archer = archer;
        f.animator = m.animator;
        return f;
    }

    // A tap on the unit's collider, delivered in the next frame as the window would.
    void tap(GameObject& unit) {
        PhysicsWorld::of(engine).tap(unit.transform().position() + Vec2{0, 0.1f});
        engine.frame(20'000);
    }

    GameObject* panel = nullptr;
    GameObject* cam = nullptr;
    Joystick* stick = nullptr;
    playerControler* selector = nullptr;
};

}  // namespace village
