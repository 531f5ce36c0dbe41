/*
 * Moves a figure in two ways: `move` is a routine that walks to a place over many frames, and
 * `moveVec` takes a single step for direct steering. Both keep to the limit markers, turn the
 * figure, re-sort its sprite parts and keep `ismove` in step with the "move" animation. Gatherers
 * read `ismove` to tell whether a walk is over. The last target and offset are kept so that
 * `moveWorkPlace` can repeat the walk.
 */
#include "workers/movement.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {
// Close enough to count as arrived, so the walk need not hit the exact point.
constexpr float kArrived = 0.01f;  // world units
}

void movement::visit(Fields& f) {
    f("isFarmer", isFarmer);
    f("workPlace", workPlace);
    f("homePlace", homePlace);
    f("step", step);
    f("isback", isback);
    f("otherPlayer", otherPlayer);
    f("animator", animator);
    f("ismove", ismove);
    f("aaa", aaa);
    f("faceLeft", faceLeft);
    f("sortting", sortting);
    f("isCat", isCat);
    f("limitUp", limitUp);
    f("limitDown", limitDown);
    f("limitRight", limitRight);
    f("limitLeft", limitLeft);
    f("skinGame", skinGame);
}

void movement::start() {
    if (Animator* a = animator.get()) a->SetBool("farming", isFarmer);
}

void movement::setMove(bool on) {
    if (Animator* a = animator.get()) a->SetBool("move", on);
}

// Each missing marker leaves its side open. A retreating figure may pass the marker on its own
// side only: the right one for the right-hand side, the left one otherwise.
Vec2 movement::clampToLimits(Vec2 p) const {
    if (GameObject* r = limitRight.get();
        r && p.x > r->transform().position().x && !(isback && otherPlayer)) {
        p.x = r->transform().position().x;
    }
    if (GameObject* l = limitLeft.get();
        l && p.x < l->transform().position().x && !(isback && !otherPlayer)) {
        p.x = l->transform().position().x;
    }
    if (GameObject* d = limitDown.get(); d && p.y < d->transform().position().y)
        p.y = d->transform().position().y;
    if (GameObject* u = limitUp.get(); u && p.y > u->transform().position().y)
        p.y = u->transform().position().y;
    return p;
}

void movement::face(float x, float target, float adjX) {
    // Compares x with the target plus its offset. At x 5 with target 2 and offset 1.5, d is 1.5,
    // so the figure faces left; at exactly 0 it keeps its direction.
    const float d = x - target - adjX;
    if (d > 0 && !faceLeft)
        flip();
    else if (d < 0 && faceLeft)
        flip();
}

void movement::resort() {
    for (auto& s : sortting) {
        if (sorttingOrder* part = s.get()) part->check();
    }
}

void movement::flip() {
    // Returns before `faceLeft` changes, so the flag still matches the sprite.
    if (isCat) return;
    Vec2 s = transform().localScale();
    s.x = -s.x;
    transform().setLocalScale(s);
    faceLeft = !faceLeft;
}

void movement::setWorkPlace(Ref<GameObject> trans, Vec2 adj) {
    // Ends the earlier walk first, or two walks would pull the figure to different places.
    stopAllRoutines();
    aaa = adj;
    workPlace = trans;
    co = startRoutine(move(std::move(trans), adj));
}

void movement::moveWorkPlace() {
    co = startRoutine(move(workPlace, aaa));
}

void movement::stopMove() {
    stopAllRoutines();
}

// The target's position is read again every frame, so a moving target is followed. The walk ends
// on arrival or when the target is gone.
Routine movement::move(Ref<GameObject> trans, Vec2 adj) {
    ismove = true;
    setMove(true);
    aaa = adj;
    while (true) {
        GameObject* target = trans.get();
        if (!target) break;  // the place is gone: stand where we are
        const Vec2 goal = target->transform().position();
        const Vec2 here = transform().position();
        if (Vec2::distance(here, goal + adj) <= kArrived) break;
        // The place is clamped before the offset is added, so the figure may stand beyond a marker
        // by up to that offset.
        const Vec2 bounded = clampToLimits(goal);
        face(here.x, bounded.x, adj.x);
        // Scaled by the frame's time: a step of 1 over 0.02 seconds moves 0.02 units.
        const float stride = step * engine().time().deltaTime();
        transform().setPosition(Vec2::moveTowards(here, bounded + adj, stride));
        resort();
        co_await endOfFrame();
    }
    ismove = false;
    setMove(false);
    // With the place gone there is nothing to turn towards.
    if (!trans.get()) co_return;
    // Parked beside its target, the figure turns to face it.
    if (adj.x > 0 && !faceLeft)
        flip();
    else if (adj.x < 0 && faceLeft)
        flip();
}

// Called once per step; a zero vector is what ends the movement and its animation. `aaa` is not
// touched, so a later `moveWorkPlace` still uses the last walk's offset.
void movement::moveVec(Vec2 trans, Vec2 adj) {
    if (trans.length() == 0) {
        ismove = false;
        setMove(false);
        return;
    }
    ismove = true;
    setMove(true);
    const Vec2 here = transform().position();
    // Here the next position itself is clamped, so steering stops at the marker.
    const Vec2 next = clampToLimits(here + trans * (step * engine().time().deltaTime()));
    face(here.x, next.x, adj.x);
    transform().setPosition(next);
    resort();
}

}  // namespace village
