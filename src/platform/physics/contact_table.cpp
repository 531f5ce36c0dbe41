#include "platform/physics/contact_table.h"

#include <algorithm>
#include <utility>

#include "platform/physics/behaviour_hooks.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

std::size_t ContactTable::count() const {
    return static_cast<std::size_t>(std::count_if(
        pairs_.begin(), pairs_.end(), [](const auto& p) { return p.second.touching > 0; }));
}

void ContactTable::shapesBegan(std::uint32_t idA, const Ref<GameObject>& a, PairKeys& keysA,
                               std::uint32_t idB, const Ref<GameObject>& b, PairKeys& keysB) {
    const std::uint64_t key = pairKey(idA, idB);
    auto [it, fresh] = pairs_.try_emplace(key);
    Pair& p = it->second;
    if (fresh) {
        p.keysA = &keysA;
        p.keysB = &keysB;
        keysA.push_back(key);
        if (&keysB != &keysA) keysB.push_back(key);
    }
    if (p.touching++ > 0) return;
    ++contactsChanged_;
    if (p.limbo) {
        p.limbo = false;  // the rebuilt shape still overlaps: the contact goes on
        return;
    }
    p.a = a;
    p.b = b;
    p.beganAt = stepCount_;
    pending_.push_back({Event::Kind::Enter, key, p.a, p.b});
}

void ContactTable::shapesEnded(std::uint32_t idA, std::uint32_t idB, bool rebuilding) {
    auto it = pairs_.find(pairKey(idA, idB));
    if (it == pairs_.end() || it->second.touching == 0) return;
    Pair& p = it->second;
    if (--p.touching > 0) return;
    if (rebuilding) {
        p.limbo = true;
        limboPairs_ = true;
        ++contactsChanged_;
        return;
    }
    ended(it);
}

void ContactTable::ended(std::unordered_map<std::uint64_t, Pair>::iterator it) {
    pending_.push_back({Event::Kind::Exit, it->first, it->second.a, it->second.b});
    unlist(*it->second.keysA, it->first);
    if (it->second.keysB != it->second.keysA) unlist(*it->second.keysB, it->first);
    pairs_.erase(it);
    ++contactsChanged_;
}

void ContactTable::unlist(PairKeys& keys, std::uint64_t key) {
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (at == keys.end()) return;
    *at = keys.back();
    keys.pop_back();
}

void ContactTable::forget(std::uint32_t id) {
    // Contacts that were waiting for a rebuilt shape will not see it again.
    for (auto it = pairs_.begin(); limboPairs_ && it != pairs_.end();) {
        const bool mine = (it->first >> 32) == id || (it->first & 0xffffffffu) == id;
        if (mine && it->second.limbo) {
            auto gone = it++;
            ended(gone);
        } else {
            ++it;
        }
    }
}

void ContactTable::settleStep() {
    settleLimbo();
    deliver();
    deliverStays();
}

void ContactTable::settleLimbo() {
    if (!limboPairs_) return;
    // A limbo pair has no touching shapes (a touch takes it out of limbo), so after this walk
    // none is left.
    limboPairs_ = false;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.limbo && it->second.touching == 0) {
            auto gone = it++;
            ended(gone);
            continue;
        }
        ++it;
    }
}

void ContactTable::collectStays() {
    stays_.clear();
    staysComplete_ = true;
    // Only a pair with a side that hears has anything to tell.
    heard_.clear();
    for (const GameObject* hearer : GameObject::stayHearers()) {
        if (const PairKeys* keys = keysOf_(*hearer))
            heard_.insert(heard_.end(), keys->begin(), keys->end());
    }
    std::sort(heard_.begin(), heard_.end());
    heard_.erase(std::unique(heard_.begin(), heard_.end()), heard_.end());
    for (const std::uint64_t key : heard_) {
        Pair& p = pairs_.find(key)->second;
        if (p.touching == 0) continue;
        if (p.beganAt == stepCount_) {
            staysComplete_ = false;  // goes on from the next step
            continue;
        }
        GameObject* a = p.a.get();
        GameObject* b = p.b.get();
        if (!a || !b) continue;
        const bool aHears = a->hearsTriggerStay();
        const bool bHears = b->hearsTriggerStay();
        if (aHears || bHears) stays_.push_back({key, a, b, aHears, bHears});
    }
    staysCollectedAt_ = contactsChanged_;
    hearingAtCollect_ = GameObject::hearingChanges();
}

void ContactTable::deliverStays() {
    // In the order of the pairs' keys. The list of the last step is kept until a contact
    // changes or someone starts or stops hearing.
    if (!staysComplete_ || staysCollectedAt_ != contactsChanged_ ||
        hearingAtCollect_ != GameObject::hearingChanges())
        collectStays();
    // A hook may end any contact, this one or one still to come, so after any change the rest
    // are looked up again; and who hears is asked again once anyone starts or stops hearing.
    const std::uint64_t changes = contactsChanged_;
    const std::uint64_t hearing = GameObject::hearingChanges();
    const auto settled = [&] {
        return contactsChanged_ == changes && GameObject::hearingChanges() == hearing;
    };
    for (const Stay& stay : stays_) {
        GameObject* a = stay.a;
        GameObject* b = stay.b;
        if (contactsChanged_ != changes) {
            auto it = pairs_.find(stay.key);
            if (it == pairs_.end() || it->second.touching == 0) continue;
            a = it->second.a.get();
            b = it->second.b.get();
            if (!a || !b) continue;
        }
        const std::uint64_t before = contactsChanged_;
        if (settled() ? stay.aHears : a->hearsTriggerStay()) a->tellTriggerStay(*b);
        if (contactsChanged_ != before && !pairs_.count(stay.key)) continue;
        if (settled() ? stay.bHears : b->hearsTriggerStay()) b->tellTriggerStay(*a);
    }
}

void ContactTable::deliver() {
    if (pending_.empty()) return;
    std::vector<Event> events;
    events.swap(pending_);
    for (const Event& ev : events) {
        if (ev.kind != Event::Kind::Exit) {
            // A contact ended by an earlier hook of this batch says nothing more.
            auto it = pairs_.find(ev.key);
            if (it == pairs_.end() || it->second.touching == 0) continue;
        }
        GameObject* a = ev.a.get();
        GameObject* b = ev.b.get();
        if (!a || !b) continue;
        auto tell = [&](GameObject& self, GameObject& other) {
            tellBehaviours(self, [&](Behaviour& beh) {
                if (ev.kind == Event::Kind::Enter)
                    beh.onTriggerEnter(other);
                else
                    beh.onTriggerExit(other);
            });
        };
        tell(*a, *b);
        if (ev.b.get() && ev.a.get()) tell(*b, *a);
    }
}

}  // namespace village
