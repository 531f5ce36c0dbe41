#pragma once
// The physics world of one engine. It steps once per fixed step (after fixedUpdate), keeps bodies
// and transforms in step, reports trigger contacts and delivers taps.
//
// Bodies. An object with a Rigidbody2D is moved by its velocity and gravity and its transform
// follows; Box2D moves the ones with solid shapes (colliders that are not triggers), which push
// each other, and the world moves the rest itself the same way. An object with colliders and no
// Rigidbody2D is moved by its transform. Two bodies of which neither moves by itself, static or
// kinematic, report nothing to each other, as in Box2D.
//
// Contacts (contact_table.h). A pair of objects is in contact while any trigger collider of one
// overlaps any collider of the other; after each step both objects hear onTriggerEnter,
// onTriggerStay or onTriggerExit. Overlaps are found by a grid of our own (overlap_grid.h), tested
// again only for shapes that moved, turned, grew or changed layer: a crowd standing still costs
// nothing to test. An object that is hidden or destroyed leaves the world at once, and the
// objects it touched hear the end then. A collider's kind, size and offset are read when it joins
// the world and whenever its object's scale changes.
//
// Layers. Every object is on a layer (GameObject::layer, 0 to 15); two shapes meet only when their
// layers do. All layers meet at first; a game keeps apart the ones whose contacts nobody needs,
// which spares testing them at all. An object moved to another layer is refiltered at the next
// step: contacts its new layer does not meet end there.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/vec2.h"
#include "platform/physics/contact_table.h"
#include "platform/physics/overlap_grid.h"
#include "platform/scene/object.h"

class b2World;
class b2Body;
class b2Fixture;
struct b2Filter;

namespace village {

class Collider2D;
class Engine;
class GameObject;
class Rigidbody2D;

class PhysicsWorld {
  public:
    // The world of this engine, made and hooked into its frame on first use; it ends with the
    // engine.
    static PhysicsWorld& of(Engine& engine);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // A tap at a point of the world (the window converts the screen point; scripts call it too).
    // The object whose collider holds the point hears onTap in the Input phase of the next frame.
    // A finger is wider than a point and figures walk away under it: with a `reach` (world
    // units), a tap that holds no collider goes to the nearest collider within that distance.
    void tap(Vec2 worldPoint, float reach = 0);
    // The object a tap at this point would reach now: among the colliders that hold the point,
    // the one whose object is nearest; the newest on a tie. When none does, the collider whose
    // bounds come nearest within `reach`. Null when none does.
    GameObject* pick(Vec2 worldPoint, float reach = 0);

    void attach(Rigidbody2D& body);
    void detach(Rigidbody2D& body);
    void attach(Collider2D& collider);
    void detach(Collider2D& collider);

    // One physics step of `seconds` of play time; the frame calls it once per fixed step.
    void step(float seconds);
    void deliverTaps();

    static constexpr int kLayers = 16;
    // Whether shapes on layers a and b meet (both ways). Out-of-range layers are refused.
    bool setLayersMeet(int a, int b, bool meet);
    bool layersMeet(int a, int b) const;

    std::size_t bodyCount() const { return byObject_.size(); }
    std::size_t contactCount() const;
    // Shapes tested again at the last step (they moved or changed); the rest rested.
    std::size_t testedShapeCount() const { return grid_.testedLastUpdate(); }
    // Bodies Box2D itself steps (those with solid shapes).
    std::size_t box2dBodyCount() const;
    // This world as one Box2D world would hold it, every shape a fixture (triggers and figures'
    // shapes as sensors, with the same pair filter), bodies at rest asleep as Box2D would let
    // them be, nothing of ours hooked in: stepping it shows what Box2D alone costs to do the
    // same work.
    std::unique_ptr<b2World> box2dWorldOfAllShapes() const;

  private:
    struct Entry;
    struct Slot;

    Entry* find(GameObject& obj);
    Entry& entryFor(GameObject& obj);
    // Notes where the object stands and how its Rigidbody2D moves, as the body starts from.
    void takeState(Entry& e);
    void makeBody(Entry& e);
    void makeFree(Entry& e);
    void addFixture(Entry& e, Collider2D& c);
    void rebuild(Entry& e);
    bool mirrorChangesShapes(const Entry& e, Vec2 scale) const;
    void applyLayer(Entry& e);
    void filterByLayer(b2Filter& filter, int objectLayer) const;
    OverlapGrid::Filter gridFilter(const Entry& e, const Collider2D& c) const;
    void placeShapes(Entry& e);
    void removeShape(Entry& e, OverlapGrid::Id shape);
    void removeEntry(Entry& e);
    void syncIn(Slot& s);
    void followTransform(Entry& e);
    void syncOut(Entry& e);
    // Asks memory ahead for the object of the slot a few places after `i`, and for its entry and
    // body when a Rigidbody2D moves it: they lie scattered over the heap (prefetch.h). With
    // `bodiesOnly`, only for a slot with a Rigidbody2D.
    void prefetchSlots(std::size_t i, bool bodiesOnly) const;
    // Drops the slots of entries that left, keeping the others in attach order.
    void compactSlots();

    std::unique_ptr<b2World> world_;
    OverlapGrid grid_;
    std::unordered_map<const GameObject*, std::unique_ptr<Entry>> byObject_;
    // Every entry's slot, in attach order, for a steady step order. A slot whose entry left
    // stays, empty, until the next step or until many have.
    std::vector<Slot> slots_;
    std::size_t emptySlots_ = 0;
    std::array<std::uint16_t, kLayers> meets_;  // per layer, the layers it meets as bits
    ContactTable contacts_;
    struct Tap {
        Vec2 at;
        float reach = 0;
    };
    std::vector<Tap> taps_;
    GameObject* pickHolding(Vec2 point);
    std::uint32_t nextId_ = 1;
    std::uint64_t steps_ = 0;
};

}  // namespace village
