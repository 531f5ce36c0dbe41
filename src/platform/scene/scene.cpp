#include "platform/scene/scene.h"

#include <algorithm>
#include <utility>

#include "platform/scene/engine.h"

namespace village {
namespace {

// Points the references of a copied tree at the copy's own objects.
class RefRemapper final : public FieldsIgnoring {
  public:
    explicit RefRemapper(const std::unordered_map<const Life*, LifeHandle>& remap)
        : remap_(remap) {}
    void field(std::string_view, RefBase& ref) override {
        auto it = remap_.find(ref.life().get());
        if (it != remap_.end()) ref.setLife(it->second);
    }

  private:
    const std::unordered_map<const Life*, LifeHandle>& remap_;
};

template <class Fn>
void forTree(GameObject& root, Fn&& fn) {
    fn(root);
    // Copy: a hook may reparent children while we walk.
    const std::vector<GameObject*> children = root.transform().children();
    for (GameObject* c : children) forTree(*c, fn);
}

}  // namespace

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(&engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Tear down as a load would: hooks for what is shown, then every life cleared.
    building_ = true;
    for (auto& obj : objects_) {
        if (!obj || !obj->activeInHierarchy()) continue;
        for (auto& b : obj->behaviours_) {
            b->stopRoutinesOnHide();
            if (b->awoken_ && b->enabled()) b->onDisable();
        }
    }
    for (auto& obj : objects_) {
        if (!obj) continue;
        for (auto& b : obj->behaviours_) {
            if (b->awoken_) b->onDestroy();
        }
    }
    for (auto& obj : objects_) {
        if (!obj) continue;
        for (auto& b : obj->behaviours_) b->markDestroyed();
        obj->markDestroyed();
    }
    behaviours_.clear();
    kinds_.clear();
    unstarted_.clear();
    dueStarts_.clear();
    fixedUpdaters_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    objects_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& obj = *objects_.back();
    if (parent) obj.transform().setParent(parent, false);
    return obj;
}

GameObject* Scene::findObject(std::string_view name, bool includeHidden) const {
    for (const auto& obj : objects_) {
        if (!obj || obj->destroyPending_ || obj->name != name) continue;
        if (includeHidden || obj->activeInHierarchy()) return obj.get();
    }
    return nullptr;
}

void Scene::activateHooks(GameObject& obj) {
    // A behaviour that a hook adds runs its own awake and onEnable when attached; stop at the count
    // taken now so it is not enabled twice.
    const std::size_t n = obj.behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour& b = *obj.behaviours_[i];
        if (!obj.activeInHierarchy()) return;  // a hook hid the object again
        b.runAwake();
        if (b.enabled() && obj.activeInHierarchy()) b.onEnable();
    }
}

void Scene::finishBuilding() {
    if (!building_) return;
    building_ = false;
    const std::size_t n = objects_.size();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* obj = objects_[i].get();
        if (obj && obj->activeInHierarchy()) activateHooks(*obj);
    }
}

GameObject& Scene::cloneTree(const GameObject& original, GameObject* parent,
                             std::unordered_map<const Life*, LifeHandle>& remap) {
    objects_.push_back(std::make_unique<GameObject>(*this, original.name));
    GameObject& copy = *objects_.back();
    copy.tag = original.tag;
    copy.layer = original.layer;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    copy.transform_.touch();
    if (parent) {
        copy.transform_.parent_ = parent;
        parent->transform_.children_.push_back(&copy);
        parent->treeChanged();
    }
    copy.activeInHierarchy_ = copy.activeSelf_ && (!parent || parent->activeInHierarchy_);
    remap[original.life().get()] = copy.life();
    for (const auto& b : original.behaviours_) {
        std::unique_ptr<Behaviour> c = b->clone();
        remap[b->life().get()] = c->life();
        c->gameObject_ = &copy;
        registerBehaviour(*c);
        copy.behaviours_.push_back(std::move(c));
    }
    for (GameObject* child : original.transform_.children_) cloneTree(*child, &copy, remap);
    return copy;
}

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
    std::unordered_map<const Life*, LifeHandle> remap;
    const Vec2 worldPos = original.transform().position();
    const float worldRot = original.transform().rotation();
    GameObject& copy = cloneTree(original, parent, remap);
    if (!parent) {
        copy.transform_.localPosition_ = worldPos;
        copy.transform_.localRotation_ = worldRot;
        copy.transform_.touch();
    }
    RefRemapper remapper(remap);
    forTree(copy, [&](GameObject& o) {
        for (auto& b : o.behaviours_) b->visit(remapper);
    });
    if (!building_) {
        forTree(copy, [&](GameObject& o) {
            if (o.activeInHierarchy()) activateHooks(o);
        });
    }
    return copy;
}

GameObject& Scene::instantiate(const GameObject& original, Vec2 position, float rotation,
                               GameObject* parent) {
    std::unordered_map<const Life*, LifeHandle> remap;
    GameObject& copy = cloneTree(original, parent, remap);
    copy.transform().setPosition(position);
    copy.transform().setRotation(rotation);
    RefRemapper remapper(remap);
    forTree(copy, [&](GameObject& o) {
        for (auto& b : o.behaviours_) b->visit(remapper);
    });
    if (!building_) {
        forTree(copy, [&](GameObject& o) {
            if (o.activeInHierarchy()) activateHooks(o);
        });
    }
    return copy;
}

std::size_t Scene::indexOf(const Behaviour& b) const {
    const auto& list = b.gameObject().behaviours_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &b) return i;
    }
    return 0;
}

void Scene::destroy(GameObject& obj, float delay) {
    if (delay <= 0) obj.destroyPending_ = true;
    pendingDestroys_.push_back(
        {obj.life(), true, engine_->time().scaledMicros() + toMicros(delay)});
}

void Scene::destroy(Behaviour& b, float delay) {
    pendingDestroys_.push_back({b.life(), false, engine_->time().scaledMicros() + toMicros(delay)});
}

void Scene::dontDestroyOnLoad(GameObject& obj) {
    // Only whole trees survive; a child asks for its root.
    GameObject* root = &obj;
    while (root->transform().parent()) root = root->transform().parent();
    root->persistent_ = true;
}

void Scene::runDestroys() {
    const Micros now = engine_->time().scaledMicros();
    std::vector<PendingDestroy> due;
    std::erase_if(pendingDestroys_, [&](PendingDestroy& p) {
        if (!p.life->target) return true;
        if (p.at > now) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (PendingDestroy& p : due) {
        if (!p.life->target) continue;  // gone with an earlier one of this frame
        if (p.isObject)
            destroyNow(*static_cast<GameObject*>(p.life->target));
        else
            destroyNow(*static_cast<Behaviour*>(p.life->target));
    }
    compact();
}

void Scene::compact(bool sweepLists) {
    if (!compactDue_) return;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    compactDue_ = false;
    // Sweeping the behaviour lists looks at every entry, so it waits until the departed are a
    // good share of them; meanwhile the lists pass over those marked `removed_`, and the
    // destroyed ones are kept, unfreed, so what the lists point at stays readable.
    if (!sweepLists && departed_ * 16 < behaviours_.size()) return;
    auto gone = [](const Behaviour* b) { return b->removed_; };
    for (auto& [type, k] : kinds_) {
        catchUp(k);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < k.all.size(); ++i) {
            if (gone(k.all[i])) continue;
            k.all[kept] = k.all[i];
            k.as[kept] = k.as[i];
            ++kept;
        }
        k.all.resize(kept);
        k.as.resize(kept);
    }
    for (auto* list : {&behaviours_, &dueStarts_, &fixedUpdaters_, &updaters_, &lateUpdaters_}) {
        std::erase_if(*list, gone);
    }
    for (auto& [type, k] : kinds_) k.scanned = behaviours_.size();
    sweepUnstarted();
    departed_ = 0;
    // Only now, with no list left pointing at them, the destroyed ones are freed.
    graveyard_.clear();
    behaviourGraveyard_.clear();
}

void Scene::forget(GameObject& obj) {
    obj.destroyPending_ = true;
    for (auto& b : obj.behaviours_) b->removed_ = true;
    departed_ += obj.behaviours_.size();
    compactDue_ = true;
    // Found from the back: what is destroyed is most often what was made last.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        if (it->get() == &obj) {
            graveyard_.push_back(std::move(*it));
            break;
        }
    }
}

void Scene::destroyNow(GameObject& obj) {
    std::vector<GameObject*> tree;
    forTree(obj, [&](GameObject& o) { tree.push_back(&o); });
    for (GameObject* o : tree) {
        const bool shown = o->activeInHierarchy();
        for (auto& b : o->behaviours_) {
            b->stopRoutinesOnHide();
            if (shown && b->awoken_ && b->enabled()) b->onDisable();
        }
    }
    for (GameObject* o : tree) {
        for (auto& b : o->behaviours_) {
            if (b->awoken_) b->onDestroy();
            b->markDestroyed();
        }
        o->markDestroyed();
    }
    obj.transform_.detachFromParent();
    // Children go first so no object outlives the parent it points to.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) forget(**it);
}

void Scene::destroyNow(Behaviour& b) {
    GameObject& obj = b.gameObject();
    b.stopAllRoutines();
    if (b.awoken_ && b.enabled() && obj.activeInHierarchy()) b.onDisable();
    if (b.awoken_) b.onDestroy();
    b.markDestroyed();
    b.removed_ = true;
    ++departed_;
    compactDue_ = true;
    for (auto it = obj.behaviours_.begin(); it != obj.behaviours_.end(); ++it) {
        if (it->get() == &b) {
            behaviourGraveyard_.push_back(std::move(*it));
            obj.behaviours_.erase(it);
            obj.treeChanged();
            obj.dropStayListener(b);
            break;
        }
    }
}

std::vector<std::unique_ptr<GameObject>> Scene::releasePersistent() {
    std::vector<std::unique_ptr<GameObject>> out;
    std::vector<GameObject*> roots;
    for (auto& o : objects_) {
        if (o && o->persistent_ && !o->transform().parent()) roots.push_back(o.get());
    }
    for (GameObject* root : roots) {
        std::vector<GameObject*> tree;
        forTree(*root, [&](GameObject& o) { tree.push_back(&o); });
        for (GameObject* o : tree) {
            for (auto& b : o->behaviours_) b->removed_ = true;
            for (auto& slot : objects_) {
                if (slot.get() == o) {
                    out.push_back(std::move(slot));
                    break;
                }
            }
        }
    }
    compactDue_ = true;
    compact(true);
    // They live on in the next scene.
    for (auto& o : out) {
        for (auto& b : o->behaviours_) b->removed_ = false;
    }
    return out;
}

void Scene::adopt(std::vector<std::unique_ptr<GameObject>> objs) {
    for (auto& o : objs) {
        o->scene_ = this;
        o->stayListeners_.clear();  // registered again, with the rest
        for (auto& b : o->behaviours_) registerBehaviour(*b);
        objects_.push_back(std::move(o));
    }
}

// Per-frame steps: index loops over the count at the start of the step, so what a hook creates
// waits for the next frame. A behaviour seen not to override a hook leaves that hook's list.
template <class Call>
void Scene::runHook(std::vector<Behaviour*>& list, Behaviour::Hook hook, Call&& call) {
    bool lacking = false;
    const std::size_t n = list.size();
    // The behaviours lie scattered over the heap: each is asked for a few places ahead, and its
    // object once the behaviour has come (prefetch.h).
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n && list[i + 2 * kAhead]) prefetchMemory(list[i + 2 * kAhead]);
        if (i + kAhead < n && list[i + kAhead] && list[i + kAhead]->gameObject_)
            list[i + kAhead]->gameObject_->prefetch();
        Behaviour* b = list[i];
        if (!b->started_ || !b->enabled() || !runs(*b)) continue;
        if (!b->lacks(hook)) call(*b);
        if (b->lacks(hook)) {
            list[i] = nullptr;
            lacking = true;
        }
    }
    if (lacking) std::erase(list, nullptr);
}

void Scene::runFixedUpdate() {
    runHook(fixedUpdaters_, Behaviour::kFixedUpdate, [](Behaviour& b) { b.fixedUpdate(); });
}

bool Scene::createdBefore(const Behaviour* x, const Behaviour* y) {
    return x->serial_ < y->serial_;
}

void Scene::joinHookLists(Behaviour& b) {
    const auto join = [&b](std::vector<Behaviour*>& list) {
        // Mostly the newest, so mostly at the end.
        if (list.empty() || createdBefore(list.back(), &b)) {
            list.push_back(&b);
            return;
        }
        list.insert(std::upper_bound(list.begin(), list.end(), &b, createdBefore), &b);
    };
    if (!b.lacks(Behaviour::kFixedUpdate)) join(fixedUpdaters_);
    if (!b.lacks(Behaviour::kUpdate)) join(updaters_);
    if (!b.lacks(Behaviour::kLateUpdate)) join(lateUpdaters_);
}

void Scene::lookForStarts(GameObject& shown) {
    for (auto& b : shown.behaviours_) lookForStart(*b);
}

void Scene::sweepUnstarted() {
    std::size_t kept = 0;
    std::size_t from = 0;
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        if (i == startsFrom_) from = kept;
        Behaviour* b = unstarted_[i];
        if (!b->started_ && !b->removed_) unstarted_[kept++] = b;
    }
    startsFrom_ = startsFrom_ >= unstarted_.size() ? kept : from;
    unstarted_.resize(kept);
    startedWaiting_ = 0;
}

void Scene::runStart() {
    // Only behaviours that have come, been enabled or been shown since the last look; those
    // still hidden or disabled wait in unstarted_ until then. In creation order, as always.
    if (startsFrom_ == unstarted_.size() && dueStarts_.empty()) return;
    std::vector<Behaviour*> look(unstarted_.begin() + static_cast<std::ptrdiff_t>(startsFrom_),
                                 unstarted_.end());
    startsFrom_ = unstarted_.size();  // what the starts bring is looked at next frame
    if (!dueStarts_.empty()) {
        look.insert(look.end(), dueStarts_.begin(), dueStarts_.end());
        dueStarts_.clear();
        std::sort(look.begin(), look.end(), createdBefore);
        look.erase(std::unique(look.begin(), look.end()), look.end());
    }
    for (Behaviour* b : look) {
        if (b->started_ || !b->enabled() || !runs(*b)) continue;
        b->started_ = true;
        ++startedWaiting_;
        joinHookLists(*b);
        b->start();
    }
    if (startedWaiting_ * 8 > unstarted_.size()) sweepUnstarted();
}

void Scene::runUpdate() {
    runHook(updaters_, Behaviour::kUpdate, [](Behaviour& b) { b.update(); });
}

void Scene::runLateUpdate() {
    runHook(lateUpdaters_, Behaviour::kLateUpdate, [](Behaviour& b) { b.lateUpdate(); });
}

}  // namespace village
