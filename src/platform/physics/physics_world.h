#pragma once
// The physics world of one engine, on Box2D. It steps once per fixed step (after fixedUpdate),
// keeps bodies and transforms in step, reports trigger contacts and delivers taps.
//
// Bodies. An object with a Rigidbody2D is moved by Box2D and its transform follows; while it has no
// shapes it can touch nothing, and the world moves it itself the same way. An object with
// colliders and no Rigidbody2D is moved by its transform: it gets a body that never sleeps, never
// falls and never pushes, so contacts between two such figures are reported too (Box2D itself
// reports nothing between two static or kinematic bodies, and lets sleeping bodies miss ends).
// A kinematic Rigidbody2D and a static one still report nothing to each other, as in Box2D.
//
// Contacts (contact_table.h). A pair of objects is in contact while any trigger collider of one
// overlaps any collider of the other; after each step both objects hear onTriggerEnter,
// onTriggerStay or onTriggerExit. An object that is hidden or destroyed leaves the world at once,
// and the objects it touched hear the end then.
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

    std::size_t bodyCount() const { return entries_.size(); }
    std::size_t contactCount() const;
    // Bodies Box2D is moving or testing this step (not resting).
    std::size_t awakeBodyCount() const;
    // A copy of the Box2D world as it stands (bodies, shapes, filters, velocities), with nothing
    // of ours hooked in but the pair filter: stepping it shows what Box2D alone costs.
    std::unique_ptr<b2World> copyOfBox2dWorld() const;

  private:
    struct Entry;
    class Listener;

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
    void removeEntry(Entry& e);
    void syncIn(Entry& e);
    void followTransform(Entry& e);
    void syncOut(Entry& e);
    void beginContact(b2Fixture* a, b2Fixture* b);
    void endContact(b2Fixture* a, b2Fixture* b);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::vector<std::unique_ptr<Entry>> entries_;  // attach order, for a steady step order
    std::unordered_map<const GameObject*, Entry*> byObject_;
    std::array<std::uint16_t, kLayers> meets_;  // per layer, the layers it meets as bits
    ContactTable contacts_;
    struct Tap {
        Vec2 at;
        float reach = 0;
    };
    std::vector<Tap> taps_;
    GameObject* pickHolding(Vec2 point);
    std::uint32_t nextId_ = 1;
    bool rebuilding_ = false;  // ends reported while rebuilding may be taken back next step
};

}  // namespace village
