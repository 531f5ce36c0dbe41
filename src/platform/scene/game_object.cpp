/*
 * Keeps each object's shown state, its tree stamp and its list of stay listeners in step as
 * behaviours are attached and objects are switched. A switch first settles the flags of the whole
 * subtree and only then runs hooks, so hooks see the finished state. While the scene is building,
 * flags and stamps still change but the hooks wait. Objects with at least one stay listener also
 * stand in a static list shared by the program, which each leaves on destruction.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/nearest_index.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"

namespace village {

GameObject::GameObject(Scene& scene, std::string n)
    : transform_(*this), name(std::move(n)), scene_(&scene) {}

GameObject::~GameObject() {
    if (hearerSlot_ != kNotHearing) {
        // Emptied first so that hearingFlipped takes its leaving branch; otherwise hearers_ would
        // keep a pointer to a dead object.
        stayListeners_.clear();
        hearingFlipped();
    }
}

void GameObject::hearingFlipped() {
    ++hearingChanges_;
    if (!stayListeners_.empty()) {
        if (hearerSlot_ != kNotHearing) return;
        hearerSlot_ = hearers_.size();
        hearers_.push_back(this);
        return;
    }
    if (hearerSlot_ == kNotHearing) return;
    // The last hearer fills the gap, so leaving needs no search: with A, B, C listed and A
    // leaving, C takes slot 0. If this object is itself last, the copies change nothing, and its
    // slot is cleared afterwards.
    GameObject* last = hearers_.back();
    hearers_[hearerSlot_] = last;
    last->hearerSlot_ = hearerSlot_;
    hearers_.pop_back();
    hearerSlot_ = kNotHearing;
}

void GameObject::attach(std::unique_ptr<Behaviour> b) {
    b->gameObject_ = this;
    Behaviour& ref = *b;
    behaviours_.push_back(std::move(b));
    treeChanged();
    scene_->registerBehaviour(ref);
    if (scene_->building() || !activeInHierarchy_) return;
    ref.runAwake();
    // Both are read after runAwake, which may have disabled the behaviour or hidden the object.
    if (ref.enabled() && activeInHierarchy_) ref.onEnable();
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    hierarchyChanged(wasActive);
}

void GameObject::refreshActive(std::vector<std::pair<GameObject*, bool>>& changed) {
    GameObject* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    // A child depends only on its own flag and its parent's state, so an unchanged object ends the
    // descent here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // A grid that files it passes over it while it is hidden.
    if (transform_.watchedBy_) NearestIndex::moved(transform_.watchedBy_, transform_.watchSlot_);
    changed.emplace_back(this, now);
    for (GameObject* c : transform_.children()) c->refreshActive(changed);
}

void GameObject::treeChanged() {
    const std::uint64_t stamp = ++lastTreeStamp_;
    for (GameObject* o = this; o; o = o->transform_.parent()) o->treeStamp_ = stamp;
}

void GameObject::hierarchyChanged(bool /*wasActive*/) {
    treeChanged();
    std::vector<std::pair<GameObject*, bool>> changed;
    refreshActive(changed);
    if (scene_->building()) return;
    for (auto& [obj, nowActive] : changed) {
        if (nowActive) {
            scene_->lookForStarts(*obj);
            scene_->activateHooks(*obj);
            continue;
        }
        for (auto& b : obj->behaviours_) {
            b->stopRoutinesOnHide();
            // A behaviour that was never awoken gets no onDisable.
            if (b->awoken_ && b->enabled()) b->onDisable();
        }
    }
}

void GameObject::tellTriggerStay(GameObject& other) {
    if (!activeInHierarchy_ || scene_->building()) return;
    bool lacking = false;
    tellingStays_ = true;
    // By index: a hook may add a behaviour, and with it a listener.
    for (std::size_t i = 0; i < stayListeners_.size(); ++i) {
        Behaviour* b = stayListeners_[i];
        if (!b->enabled() || b->staysMuted_) continue;
        b->onTriggerStay(other);
        lacking = lacking || b->lacks(Behaviour::kTriggerStay);
        if (!activeInHierarchy_) break;  // a hook hid it: it hears nothing more
    }
    tellingStays_ = false;
    if (lacking || staleListeners_) remakeStayListeners();
}

void GameObject::stayHearingChanged() {
    // Remaking the list now would shift entries under the index loop in tellTriggerStay, which
    // remakes it once the loop ends.
    if (tellingStays_) {
        staleListeners_ = true;
        return;
    }
    remakeStayListeners();
}

void GameObject::remakeStayListeners() {
    staleListeners_ = false;
    const bool heard = !stayListeners_.empty();
    stayListeners_.clear();
    for (const auto& b : behaviours_) {
        if (!b->lacks(Behaviour::kTriggerStay) && !b->staysMuted_)
            stayListeners_.push_back(b.get());
    }
    if (heard != !stayListeners_.empty()) hearingFlipped();
}

bool GameObject::call(std::string_view operation, const std::string& argument) {
    for (auto& b : behaviours_) {
        if (b->call(operation, argument)) return true;
    }
    return false;
}

}  // namespace village
