/*
 * Joins a behaviour to its object, its scene and the engine's routine scheduler. Routines are
 * started under the behaviour's own life handle, and routines_ remembers the running ones so that
 * hiding or destroying the behaviour can stop them. Enabling and waking share awoken_, which holds
 * back onEnable and onDisable until awake has begun.
 */
#include "platform/scene/behaviour.h"

#include "platform/routine/routine_scheduler.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"

namespace village {

Behaviour::~Behaviour() {
    for (auto& h : routines_) RoutineScheduler::stop(h);
}

Transform& Behaviour::transform() const {
    return gameObject_->transform();
}
Scene& Behaviour::scene() const {
    return gameObject_->scene();
}
Engine& Behaviour::engine() const {
    return gameObject_->scene().engine();
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (on && gameObject_) gameObject_->scene().lookForStart(*this);
    // Before awake, or while the object is hidden, the change is only recorded and no hook is
    // called.
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    if (on)
        onEnable();
    else
        onDisable();
}

void Behaviour::hearTriggerStay(bool on) {
    if (staysMuted_ == !on) return;
    staysMuted_ = !on;
    if (gameObject_) gameObject_->stayHearingChanged();
}

void Behaviour::runAwake() {
    if (awoken_) return;
    // Set before the call, so a nested runAwake returns at once and setEnabled used inside awake
    // can already call its hooks.
    awoken_ = true;
    awake();
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return RoutineHandle();
    // Ended handles are dropped at each start, so a behaviour that keeps starting routines does
    // not pile them up.
    std::erase_if(routines_, [](const RoutineHandle& h) { return !h.running(); });
    RoutineHandle h = engine().routines().start(std::move(routine), life());
    if (h.running()) routines_.push_back(h);
    return h;
}

void Behaviour::stopRoutine(const RoutineHandle& handle) {
    RoutineScheduler::stop(handle);
}

void Behaviour::stopAllRoutines() {
    for (auto& h : routines_) RoutineScheduler::stop(h);
    routines_.clear();
}

void Behaviour::stopRoutinesOnHide() {
    stopAllRoutines();
}

namespace {
// fn is taken by value so that it lives in the coroutine frame through the wait; a reference could
// dangle by then.
Routine delayedCall(std::function<void()> fn, float delay) {
    co_await seconds(delay);
    fn();
}
}  // namespace

RoutineHandle Behaviour::invoke(std::function<void()> fn, float delay) {
    return startRoutine(delayedCall(std::move(fn), delay));
}

bool Behaviour::call(std::string_view operation, const std::string& argument) {
    // The behaviour offers its operations to the finder, which holds the matching one afterwards,
    // or nothing.
    OperationFinder finder(operation);
    operations(finder);
    if (!finder.found) return false;
    finder.found(argument);
    return true;
}

void* Behaviour::findFirstOfKind(const std::type_info& kind, void* (*cast)(Behaviour*)) const {
    return scene().findFirstOfKind(kind, cast);
}

}  // namespace village
