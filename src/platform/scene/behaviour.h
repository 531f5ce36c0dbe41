#pragma once
// The base of every game class that lives on a scene object.
//
// Lifecycle, the one place it is written down. The engine calls, on the main loop:
//   awake()        once, when the object is created active, or on its first activation for an
//                  object created hidden. Objects built into a scene are all awoken after the
//                  scene is built, so fields set by the scene are in place.
//   onEnable()     after awake and on every later activation (object shown or behaviour enabled).
//   onDisable()    when the object is hidden, the behaviour disabled, or before it is destroyed.
//   start()        once, before the first update() of an active and enabled behaviour.
//   onDestroy()    when the object is destroyed (at the end of the frame of `destroy`).
// Each frame, in this order, creation order within each step:
//   network calls received → fixed steps (fixedUpdate, physics step, then onTriggerEnter /
//   onTriggerStay / onTriggerExit) → taps (onTap) and button actions → start → update → resumed
//   routines → animation (its events call named operations) → lateUpdate → render → end-of-frame
//   routines → delayed destroys → a pending scene load.
// A hidden object runs nothing: no hooks but onDisable, its routines stop when it is hidden, and a
// routine started on it does nothing. A disabled behaviour gets no per-frame hooks but its routines
// go on.
// A class made with VILLAGE_BEHAVIOUR tells the scene which per-frame and per-contact hooks it
// does not override, so the engine never calls or even visits those: a scene of thousands of
// parts, many of them hidden, pays only for the behaviours that act. For other classes the base
// versions note it on their first call. An override must not call the base version.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/routine/routine.h"
#include "platform/scene/fields.h"
#include "platform/scene/kind_cast.h"
#include "platform/scene/object.h"

namespace village {

class Engine;
class GameObject;
class Operations;
class Scene;
class Transform;

class Behaviour : public Object {
  public:
    Behaviour() = default;
    // A copy starts with no owner, no routines and its own life: the scene wires it in.
    Behaviour(const Behaviour& other)
        : Object(other), enabled_(other.enabled_), absentHooks_(other.absentHooks_) {}
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() { absentHooks_ |= kUpdate; }
    virtual void fixedUpdate() { absentHooks_ |= kFixedUpdate; }
    virtual void lateUpdate() { absentHooks_ |= kLateUpdate; }
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onTriggerStay(GameObject& /*other*/) { absentHooks_ |= kTriggerStay; }
    virtual void onTriggerExit(GameObject& /*other*/) {}
    virtual void onTap() {}
    virtual void onDestroy() {}

    // The fields the scene sets and the game reads, by their names (see fields.h).
    virtual void visit(Fields& /*f*/) {}
    // Operations that animation events, buttons and scripts call by name (see operations.h).
    virtual void operations(Operations& /*ops*/) {}

    virtual std::unique_ptr<Behaviour> clone() const = 0;
    virtual const char* typeName() const = 0;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // A behaviour that has what it wants from onTriggerStay may stop hearing it, and then its
    // object's ongoing contacts cost the physics step nothing on its account; it hears them again
    // from the next contact told after it asks. Enters and exits are told either way.
    void hearTriggerStay(bool on);
    bool hearsTriggerStay() const { return !staysMuted_; }

    // A behaviour whose update has nothing left to do for the rest of its life is not updated
    // again, also when its object is hidden and shown. Copies of it update as usual.
    void stopUpdating() { doneHooks_ |= kUpdate; }

    // Routines (see routine.h). The routine belongs to this behaviour whichever class wrote it.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();
    // Calls fn after `delay` seconds of scaled time, as a routine of this behaviour.
    RoutineHandle invoke(std::function<void()> fn, float delay);

    // The first behaviour of kind T on an active object of the scene, in creation order.
    // Defined here, not beside the scene, so that every file that names it also instantiates it.
    // It asks the scene's list of that kind, so a look-up costs only the behaviours that came
    // since the last one of the kind, not a walk over the whole scene.
    template <class T>
    T* findFirst() const {
        using Plain = std::remove_cv_t<T>;
        return static_cast<T*>(findFirstOfKind(
            typeid(Plain), [](Behaviour* b) -> void* { return kindCast<Plain>(b); }));
    }
    template <class T>
    T* getComponent() const;
    // `cast` answers a behaviour as the kind, or null; the result is the first such answer.
    void* findFirstOfKind(const std::type_info& kind, void* (*cast)(Behaviour*)) const;

    // Hooks the class has been seen not to override (see the lifecycle notes above).
    enum Hook : unsigned char { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kTriggerStay = 8 };
    bool lacks(Hook h) const { return ((absentHooks_ | doneHooks_) & h) != 0; }
    // The hooks a class leaves to this base, known from its declaration (VILLAGE_BEHAVIOUR).
    virtual unsigned char inheritedHooks() const { return 0; }
    template <class T>
    static constexpr unsigned char inheritedHooksOf() {
        using B = Behaviour;
        unsigned char h = 0;
        if constexpr (std::is_same_v<decltype(&T::update), void (B::*)()>) h |= kUpdate;
        if constexpr (std::is_same_v<decltype(&T::fixedUpdate), void (B::*)()>) h |= kFixedUpdate;
        if constexpr (std::is_same_v<decltype(&T::lateUpdate), void (B::*)()>) h |= kLateUpdate;
        if constexpr (std::is_same_v<decltype(&T::onTriggerStay), void (B::*)(GameObject&)>)
            h |= kTriggerStay;
        return h;
    }

    // Calls the named operation if this behaviour has one; false otherwise.
    bool call(std::string_view operation, const std::string& argument = {});

  private:
    friend class GameObject;
    friend class Scene;
    void runAwake();
    void stopRoutinesOnHide();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    std::uint64_t serial_ = 0;  // creation order within its scene
    unsigned char absentHooks_ = 0;
    unsigned char doneHooks_ = 0;  // not copied: hooks this one behaviour has finished with
    bool staysMuted_ = false;  // not copied: a copy hears its own contacts
    bool removed_ = false;     // destroyed on its own, its object living on
    std::vector<RoutineHandle> routines_;
};

}  // namespace village

// Gives a behaviour class its copy and its type name. Put it first in the class body.
#define VILLAGE_BEHAVIOUR(T)                                       \
  public:                                                          \
    std::unique_ptr<::village::Behaviour> clone() const override { \
        return std::make_unique<T>(*this);                         \
    }                                                              \
    const char* typeName() const override {                        \
        return #T;                                                 \
    }                                                              \
    unsigned char inheritedHooks() const override {                \
        return ::village::Behaviour::inheritedHooksOf<T>();        \
    }                                                              \
                                                                   \
  private:
