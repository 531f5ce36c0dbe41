#include "combat/arrow.h"

#include <cmath>
#include <numbers>

#include "combat/catDamage.h"
#include "platform/animation/animator.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene.h"
#include "workers/health.h"

namespace village {
namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kTan60 = 1.7320508f;        // horizontal speed per unit of vertical at 30°
constexpr float kRangeFactor = 3.4641016f;  // 2·√3: range of a 30° launch is v²·√3 / (2g)

// Stone fall depths below the launch height, in the local units of the copies' parent.
constexpr float kStoneImpact = 150;
constexpr float kStoneLanding = 200;

}  // namespace

Vec2 arrow::launchVelocity(float from, float to, bool isArrow) {
    const float dx = from - to;
    const float s = std::sqrt(std::fabs(dx) * kGravity / kRangeFactor);
    // A stone flies 1 unit/s slower so that it comes down short of the target.
    const float slower = isArrow ? 0.0f : 1.0f;
    const float vx = dx > 0 ? -kTan60 * s + slower : kTan60 * s - slower;
    return {vx, s};
}

void arrow::shoot(GameObject& target, float shotDamage) {
    damage = shotDamage;
    const Vec2 p = transform().position();
    const Vec2 q = target.transform().position();
    const float aim = std::atan2(q.y - p.y, q.x - p.x) * kRadToDeg;
    GameObject& copy = scene().instantiate(gameObject(), p, aim, parent.get());
    arrowClone = copy;
    if (auto* sprite = copy.getComponent<SpriteRenderer>()) sprite->setEnabled(true);
    copy.transform().setLocalScale(localScal);
    arrow* flying = copy.getComponent<arrow>();
    flying->isshoot = true;
    if (GameObject* shadow = flying->arrawShodow.get()) shadow->setActive(true);
    startRoutine(movegravity(Ref<GameObject>(target), Ref<GameObject>(copy)));
}

Routine arrow::movegravity(Ref<GameObject> target, Ref<GameObject> copy) {
    GameObject* c = copy.get();
    arrow* flying = c ? c->getComponent<arrow>() : nullptr;
    if (flying && target) {
        flying->startPos = c->transform().localPosition();
        flying->enmy = target;
        // A copy that already flies keeps its body and its own end.
        if (!c->getComponent<Rigidbody2D>()) {
            Rigidbody2D& body = c->addComponent<Rigidbody2D>();
            body.velocity = launchVelocity(c->transform().position().x,
                                           target->transform().position().x, isarrow);
            flying->rigidbody = body;
            scene().destroy(*c, kLifetime);
        }
    }
    co_await nextFrame();
}

void arrow::update() {
    if (!isshoot || hit) {
        stopUpdating();  // a launcher never flies itself; a landed copy stays where it is
        return;
    }
    Rigidbody2D* body = rigidbody.get();
    if (!body) rigidbody = body = getComponent<Rigidbody2D>();
    if (!body) return;
    const float y = transform().localPosition().y;
    if (isarrow) {
        transform().setLocalRotation(std::atan2(body->velocity.y, body->velocity.x) * kRadToDeg);
        if (y >= startPos.y) return;
    } else {
        if (y >= startPos.y - kStoneLanding) {
            if (y <= startPos.y - kStoneImpact && !ani) {
                if (village::catDamage* area = catDamage.get()) {
                    area->setEnabled(true);
                    // The area's trigger is switched on with it, so what it covers now enters.
                    if (auto* shape = area->getComponent<Collider2D>()) shape->setEnabled(true);
                }
                if (Animator* a = animator.get()) a->SetTrigger("hit");
                ani = true;
            }
            return;
        }
    }
    body->bodyType = BodyType::Static;
    body->velocity = {};
    // Landed, a copy without shapes has nothing left for the physics to do: it stands still, or
    // rides on what it stuck in by its transform alone.
    if (!getComponent<Collider2D>()) body->setEnabled(false);
    hit = true;
    stopUpdating();
    land();
}

// Compared in world x: the copy and its target hang under different parents.
void arrow::land() {
    GameObject* target = enmy.get();
    if (!target) return;
    const float dx = transform().position().x - target->transform().position().x;
    if (std::fabs(dx) >= damageRange) return;
    if (damageRange == 0.5f) gameObject().transform().setParent(target);
    if (!target->activeInHierarchy()) return;
    if (health* h = target->getComponent<health>()) h->removeHealth(damage);
}

void arrow::flip() {
    Vec2 s = transform().localScale();
    s.x = -s.x;
    transform().setLocalScale(s);
    faceLeft = !faceLeft;
}

void arrow::visit(Fields& f) {
    f("damage", damage);
    f("parent", parent);
    f("step", step);
    f("arrowClone", arrowClone);
    f("faceLeft", faceLeft);
    f("isshoot", isshoot);
    f("hit", hit);
    f("rigidbody", rigidbody);
    f("startPos", startPos);
    f("localScal", localScal);
    f("damageRange", damageRange);
    f("enmy", enmy);
    f("isarrow", isarrow);
    f("ani", ani);
    f("animator", animator);
    f("catDamage", catDamage);
    f("arrawShodow", arrawShodow);
}

}  // namespace village
