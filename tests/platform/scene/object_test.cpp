// References to objects: they read as empty once the object is destroyed, whichever way they
// were copied, moved or reassigned, and the life they share goes with the last of them (the
// sanitizers of the debug build see a leak or a use after it is gone).
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/scene/object.h"

namespace village {
namespace {

struct Thing : Object {
    int n = 0;
};

TEST(ObjectRef, ReadsEmptyOnceItsObjectIsGoneHoweverItWasPassedOn) {
    auto thing = std::make_unique<Thing>();
    auto other = std::make_unique<Thing>();
    Ref<Thing> a = thing.get();
    Ref<Thing> copied = a;
    Ref<Thing> spare = a;
    Ref<Thing> moved = std::move(spare);
    EXPECT_FALSE(spare);  // a moved reference is left empty and holds nothing
    Ref<Thing> assigned;
    assigned = copied;
    Ref<Thing>& same = assigned;
    assigned = same;  // onto itself
    Ref<Thing> swapped = other.get();
    swapped = *thing;
    std::vector<Ref<Thing>> list(100, a);
    std::vector<Ref<Thing>> listCopy = list;
    EXPECT_EQ(thing->life()->holders, 206u);  // the object's own, five references and the lists
    for (const Ref<Thing>* r : {&a, &copied, &moved, &assigned, &swapped, &list[99], &listCopy[0]})
        EXPECT_EQ(r->get(), thing.get());
    EXPECT_EQ(other->life()->holders, 1u);

    Object copyOfThing(*thing);  // a copy has a life of its own
    EXPECT_NE(copyOfThing.life(), thing->life());

    thing.reset();
    for (const Ref<Thing>* r : {&a, &copied, &moved, &assigned, &swapped, &list[0], &listCopy[99]})
        EXPECT_FALSE(*r);
    list.clear();
    EXPECT_EQ(a.life()->holders, 105u);  // the object's own went with it
    a = other.get();
    EXPECT_EQ(a.get(), other.get());
    EXPECT_EQ(copied.life()->holders, 104u);
}

TEST(ObjectRef, AnEmptyReferenceAndNullAreAlike) {
    Ref<Thing> none;
    Ref<Thing> null = nullptr;
    EXPECT_FALSE(none);
    EXPECT_EQ(none, null);
    Thing t;
    Ref<Thing> r = t;
    r = nullptr;
    EXPECT_FALSE(r);
    EXPECT_EQ(t.life()->holders, 1u);
    r = t;
    r.reset();
    EXPECT_EQ(t.life()->holders, 1u);
}

}  // namespace
}  // namespace village
