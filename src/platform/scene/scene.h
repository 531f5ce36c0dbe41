#pragma once
// A loaded scene: its objects in creation order, copies of templates, destroys and the per-frame
// steps the engine runs over its behaviours (see behaviour.h for the order).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/time/game_time.h"

namespace village {

class Engine;

class Scene {
  public:
    Scene(Engine& engine, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // Copies the object and everything under it. References inside the copied tree point to the
    // copy's own objects; references outside it stay as they were.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec2 position, float rotation,
                            GameObject* parent = nullptr);
    // Copies the object that carries `b` and answers the copy's matching behaviour.
    template <class T>
    T& instantiate(const T& b, Vec2 position, float rotation, GameObject* parent = nullptr) {
        GameObject& copy = instantiate(b.gameObject(), position, rotation, parent);
        return *static_cast<T*>(copy.behaviours()[indexOf(b)].get());
    }

    // Destroys at the end of the frame once `delay` seconds of scaled time have passed.
    void destroy(GameObject& obj, float delay = 0);
    void destroy(Behaviour& b, float delay = 0);
    void dontDestroyOnLoad(GameObject& obj);

    // The first behaviour of kind T on a shown object, in creation order.
    template <class T>
    T* findFirst() const {
        return static_cast<T*>(firstRunning(ofKind<T>()));
    }
    // The same for a kind named by its type and its cast (the behaviours' own findFirst goes
    // through it).
    void* findFirstOfKind(const std::type_info& kind, void* (*cast)(Behaviour*)) const {
        Kind& k = kinds_[std::type_index(kind)];
        if (!k.cast) k.cast = cast;
        catchUp(k);
        return firstRunning(k);
    }
    template <class T>
    std::vector<T*> findAll(bool includeHidden = false) const {
        const Kind& k = ofKind<T>();
        std::vector<T*> out;
        for (std::size_t i = 0; i < k.all.size(); ++i) {
            const Behaviour* b = k.all[i];
            if (b->removed_ || (!includeHidden && !runs(*b))) continue;
            out.push_back(static_cast<T*>(k.as[i]));
        }
        return out;
    }
    // A shown object by name (the first, in creation order); hidden ones too when asked.
    GameObject* findObject(std::string_view name, bool includeHidden = false) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    // While a scene is being built, no hooks run; finishBuilding awakes what is shown.
    bool building() const { return building_; }
    void finishBuilding();

    // The engine's per-frame steps.
    void runFixedUpdate();
    void runStart();
    void runUpdate();
    void runLateUpdate();
    void runDestroys();

  private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;

    struct PendingDestroy {
        LifeHandle life;
        bool isObject;
        Micros at;
    };

    // A behaviour enabled, or an object shown with its behaviours: they may start now.
    void lookForStart(Behaviour& b) {
        if (!b.started_) dueStarts_.push_back(&b);
    }
    void lookForStarts(GameObject& shown);
    // Takes the started and the departed out of unstarted_, keeping startsFrom_ on its place.
    void sweepUnstarted();
    // The behaviours of one kind (a class and those derived from it), in creation order, as
    // found so far: a look-up by kind tests only the behaviours that came since the last one,
    // not every behaviour of the scene. The departed leave these lists when behaviours_ is swept.
    struct Kind {
        void* (*cast)(Behaviour*) = nullptr;  // the behaviour as the kind, or null
        std::vector<Behaviour*> all;
        std::vector<void*> as;  // all[i] as the kind
        std::size_t scanned = 0;  // behaviours_ looked at
    };
    template <class T>
    const Kind& ofKind() const {
        Kind& k = kinds_[std::type_index(typeid(T))];
        if (!k.cast) k.cast = [](Behaviour* b) -> void* { return kindCast<T>(b); };
        catchUp(k);
        return k;
    }
    void catchUp(Kind& k) const {
        for (; k.scanned < behaviours_.size(); ++k.scanned) {
            Behaviour* b = behaviours_[k.scanned];
            if (void* t = b ? k.cast(b) : nullptr) {
                k.all.push_back(b);
                k.as.push_back(t);
            }
        }
    }
    void* firstRunning(const Kind& k) const {
        for (std::size_t i = 0; i < k.all.size(); ++i) {
            if (runs(*k.all[i])) return k.as[i];
        }
        return nullptr;
    }
    bool runs(const Behaviour& b) const {
        return !b.removed_ && b.gameObject().activeInHierarchy() && !b.gameObject().destroyPending_;
    }
    void registerBehaviour(Behaviour& b) {
        b.absentHooks_ |= b.inheritedHooks();
        b.serial_ = nextSerial_++;
        behaviours_.push_back(&b);
        if (b.started_) {
            joinHookLists(b);
        } else {
            unstarted_.push_back(&b);
        }
        if (!b.lacks(Behaviour::kTriggerStay) && !b.staysMuted_) b.gameObject_->addStayListener(b);
    }
    // A behaviour joins the per-frame lists when it starts (none of them runs before that), so
    // hidden parts that never start cost the frame nothing. The lists keep creation order.
    void joinHookLists(Behaviour& b);
    static bool createdBefore(const Behaviour* x, const Behaviour* y);
    template <class Call>
    void runHook(std::vector<Behaviour*>& list, Behaviour::Hook hook, Call&& call);
    // Drops destroyed objects from the object list; from the behaviour lists too, and then frees
    // what was destroyed, when enough have gone or when asked.
    void compact(bool sweepLists = false);
    void activateHooks(GameObject& obj);
    GameObject& cloneTree(const GameObject& original, GameObject* parent,
                          std::unordered_map<const Life*, LifeHandle>& remap);
    void destroyNow(GameObject& obj);
    void destroyNow(Behaviour& b);
    void forget(GameObject& obj);
    std::size_t indexOf(const Behaviour& b) const;
    // Moves a surviving object (and its tree) out of this scene, for the next one to adopt.
    std::vector<std::unique_ptr<GameObject>> releasePersistent();
    void adopt(std::vector<std::unique_ptr<GameObject>> objs);

    Engine* engine_;
    int buildIndex_;
    std::string name_;
    bool building_ = true;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order
    mutable std::unordered_map<std::type_index, Kind> kinds_;
    std::vector<Behaviour*> unstarted_;   // creation order; waiting for their start()
    // Something may start when a behaviour came (unstarted_ from startsFrom_ on) or was enabled
    // or shown (dueStarts_). The hidden and disabled ones waiting before startsFrom_ are not
    // looked at again until then; those that started leave it in a sweep now and then.
    std::size_t startsFrom_ = 0;
    std::vector<Behaviour*> dueStarts_;
    std::size_t startedWaiting_ = 0;         // started ones still in unstarted_
    std::vector<Behaviour*> fixedUpdaters_;  // creation order; started ones that may override it
    std::vector<Behaviour*> updaters_;
    std::vector<Behaviour*> lateUpdaters_;
    // Destroyed or departed behaviours are marked `removed_`; compact() takes them out of the lists
    // and only then frees the destroyed ones.
    bool compactDue_ = false;
    std::size_t departed_ = 0;  // behaviours marked removed_ still in the lists
    std::uint64_t nextSerial_ = 0;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Behaviour>> behaviourGraveyard_;
    std::vector<PendingDestroy> pendingDestroys_;
};

}  // namespace village
