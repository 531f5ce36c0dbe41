#pragma once
// The trigger contacts of one physics world, object by object. A pair of objects is in contact
// while any trigger collider of one overlaps any collider of the other; the world reports each
// pair of shapes that begins or ends touching, and after each step the table tells every behaviour
// of both objects onTriggerEnter on the step the contact begins, onTriggerStay on each later step
// and onTriggerExit when it ends. A shape rebuilt for a new scale or body type that still overlaps
// is not a new contact: its end is held in limbo until the step is over.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/scene/object.h"

namespace village {

class GameObject;

class ContactTable {
  public:
    // The keys of one object's pairs, kept with the object by whoever keeps it in the world (the
    // physics world keeps them on the object's entry): the ongoing contacts to tell are found
    // from the objects that hear them, not by a walk over every pair. An object leaves the world
    // only once its pairs have ended, so a pair's two lists outlive it.
    using PairKeys = std::vector<std::uint64_t>;
    // The keys kept for an object; null for one that is not in the world.
    using KeysOf = std::function<const PairKeys*(const GameObject&)>;
    explicit ContactTable(KeysOf keysOf) : keysOf_(std::move(keysOf)) {}

    // Two shapes of the objects with these world ids began or ended touching. An end reported
    // while a body is rebuilt waits to see whether the new shape still touches.
    void shapesBegan(std::uint32_t idA, const Ref<GameObject>& a, PairKeys& keysA,
                     std::uint32_t idB, const Ref<GameObject>& b, PairKeys& keysB);
    void shapesEnded(std::uint32_t idA, std::uint32_t idB, bool rebuilding);
    // An object left the world: its contacts in limbo end now.
    void forget(std::uint32_t id);

    void stepBegins() { ++stepCount_; }
    // After a step: contacts still in limbo end, then what began or ended is told, then what goes
    // on.
    void settleStep();
    // Tells what began or ended since the last telling.
    void deliver();

    std::size_t count() const;

  private:
    struct Pair {
        Ref<GameObject> a, b;
        PairKeys* keysA = nullptr;  // where the pair is listed under each of its objects
        PairKeys* keysB = nullptr;
        int touching = 0;           // overlapping shape pairs
        bool limbo = false;         // ended by a rebuild; ends for real unless it is seen again
        std::uint64_t beganAt = 0;  // the step it began on
    };
    struct Event {
        enum class Kind { Enter, Exit } kind;
        std::uint64_t key;
        Ref<GameObject> a, b;
    };
    // An ongoing contact to tell; the list goes by key, the order of the objects' world ids. While
    // the list stands its objects are alive and in the world (a
    // destroyed or hidden one ends its contacts at once), and who hears stays is as it was while
    // no object starts or stops hearing them: the objects are held directly and the deaf are not
    // looked at.
    struct Stay {
        std::uint64_t key;
        GameObject* a;
        GameObject* b;
        bool aHears;
        bool bHears;
    };

    void settleLimbo();
    void collectStays();
    void deliverStays();
    void ended(std::unordered_map<std::uint64_t, Pair>::iterator it);
    static void unlist(PairKeys& keys, std::uint64_t key);

    std::unordered_map<std::uint64_t, Pair> pairs_;
    KeysOf keysOf_;
    std::vector<std::uint64_t> heard_;  // scratch of collectStays
    std::vector<Event> pending_;
    std::vector<Stay> stays_;
    // Counts contacts that began, ended or went into limbo, and pairs erased: while it stands
    // still, the table holds the same pairs in the same order and a pointer into it can be trusted.
    std::uint64_t contactsChanged_ = 0;
    std::uint64_t staysCollectedAt_ = 0;
    std::uint64_t hearingAtCollect_ = 0;
    bool staysComplete_ = false;  // no contact was left out for having begun on that step
    std::uint64_t stepCount_ = 0;
    // Some pair may be in limbo; without one, the walks that settle them over the whole table
    // are skipped (most steps have none).
    bool limboPairs_ = false;
};

}  // namespace village
