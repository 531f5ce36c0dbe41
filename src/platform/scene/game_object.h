#pragma once
// A scene object: a name, a tag, a physics layer, a transform, a shown/hidden flag and its
// behaviours.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/prefetch.h"
#include "platform/base/short_text.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/kind_cast.h"
#include "platform/scene/object.h"
#include "platform/scene/transform.h"

namespace village {

class Scene;

class GameObject final : public Object {
    // What the walks over many objects read of each one (its layer, whether it is shown, its
    // transform's stamps and pose) comes first, together: a big battle's objects lie out of the
    // caches, and each line a walk reads of one costs it a wait.
  public:
    // Which shapes this object's shapes meet (0 to 15; see PhysicsWorld::setLayersMeet).
    int layer = 0;

  private:
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    Transform transform_;

  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;
    bool compareTag(std::string_view t) const { return sameShortText(tag, t); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    // Shows or hides the object and, with it, its children.
    void setActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Asks memory for what a walk over many objects reads of each one (whether it is shown, its
    // world position), ahead of reading it (prefetch.h).
    void prefetch() const {
        prefetchMemory(&layer);
        prefetchMemory(reinterpret_cast<const char*>(&layer) + 64);
    }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& b = *owned;
        attach(std::move(owned));
        return b;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& b : behaviours_) {
            if (auto* t = kindCast<T>(b.get())) return t;
        }
        return nullptr;
    }
    // This object first, then its children depth first; hidden ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : transform_.children()) {
            if (T* t = c->getComponentInChildren<T>(includeHidden)) return t;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy_) return;
        for (const auto& b : behaviours_) {
            if (auto* t = kindCast<T>(b.get())) out.push_back(t);
        }
        for (GameObject* c : transform_.children()) c->getComponentsInChildren(out, includeHidden);
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
    // Grows whenever an object or a behaviour joins or leaves the tree from this object down, or
    // one in it is switched on or off. While it stands still, so does what a walk of the tree's
    // shown objects finds, as long as this object itself stays shown. Every change takes a new
    // stamp from one count, so an object made later never has the stamp an earlier one had.
    std::uint64_t treeStamp() const { return treeStamp_; }
    // Asks memory for the tree stamp, ahead of a walk that reads it of many objects.
    void prefetchTree() const { prefetchMemory(&treeStamp_); }

    // Calls the named operation on the first behaviour of this object that has it.
    bool call(std::string_view operation, const std::string& argument = {});

    bool persistent() const { return persistent_; }

    // Tells onTriggerStay to the enabled behaviours here that have one and hear it, in order,
    // while the object stays shown. The physics world passes over objects with none.
    bool hearsTriggerStay() const { return !stayListeners_.empty(); }
    void tellTriggerStay(GameObject& other);
    // Grows whenever some object starts or stops hearing onTriggerStay at all.
    static std::uint64_t hearingChanges() { return hearingChanges_; }
    // Every object that hears onTriggerStay now, in no set order. In a crowd few of the objects
    // in contact hear (a melee fighter stops while it strikes), so the physics world starts from
    // these rather than from every contact.
    static const std::vector<GameObject*>& stayHearers() { return hearers_; }

  private:
    friend class Behaviour;
    friend class Scene;
    friend class Transform;
    void attach(std::unique_ptr<Behaviour> b);
    // Recomputes the shown state below this object and runs the hooks of what changed.
    void hierarchyChanged(bool wasActive);
    void refreshActive(std::vector<std::pair<GameObject*, bool>>& changed);
    // A new tree stamp here and on every object above.
    void treeChanged();
    static inline std::uint64_t lastTreeStamp_ = 0;
    std::uint64_t treeStamp_ = ++lastTreeStamp_;

    Scene* scene_;
    bool persistent_ = false;  // survives scene loads
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    // Those of behaviours_ that may override onTriggerStay, in the same order; kept by the scene
    // as behaviours come and go.
    std::vector<Behaviour*> stayListeners_;
    void addStayListener(Behaviour& b) {
        stayListeners_.push_back(&b);
        if (stayListeners_.size() == 1) hearingFlipped();
    }
    void dropStayListener(Behaviour& b) {
        const bool heard = !stayListeners_.empty();
        std::erase(stayListeners_, &b);
        if (heard && stayListeners_.empty()) hearingFlipped();
    }
    // The object started or stopped hearing stays: counted, and joins or leaves hearers_.
    void hearingFlipped();
    // A behaviour started or stopped hearing stays (Behaviour::hearTriggerStay). While its
    // stays are being told the list is left as it is and made anew afterwards.
    void stayHearingChanged();
    void remakeStayListeners();
    bool tellingStays_ = false;
    bool staleListeners_ = false;
    static inline std::uint64_t hearingChanges_ = 0;
    static inline std::vector<GameObject*> hearers_;
    static constexpr std::size_t kNotHearing = ~std::size_t{0};
    std::size_t hearerSlot_ = kNotHearing;  // where this object stands in hearers_
};

template <class T>
T* Behaviour::getComponent() const {
    return gameObject_->getComponent<T>();
}

}  // namespace village
