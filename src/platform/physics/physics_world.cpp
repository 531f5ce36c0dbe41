#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/base/prefetch.h"
#include "platform/physics/behaviour_hooks.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/free_body.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace village {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
constexpr float kMinExtent = 0.001f;  // Box2D needs shapes with some area
constexpr std::uint16_t kAllLayers = 0xffff;

// An object's layer as the world uses it: one outside the range counts as layer 0.
int usableLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayers ? layer : 0;
}

b2BodyType toBox2d(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Box2D leaves a body without solid shapes massless, and a massless body does not fall.
void giveMass(b2Body* body) {
    if (body->GetType() != b2_dynamicBody || body->GetMass() > 0) return;
    b2MassData unit;
    unit.mass = 1;
    unit.center.SetZero();
    unit.I = 0;
    body->SetMassData(&unit);
}

}  // namespace

// What every step reads of an entry, packed in attach order (PhysicsWorld::slots_): a step walks
// these and the objects, and reaches the entry itself only for what moves. In a big battle the
// entries lie scattered over a heap that does not fit the caches, and most of a crowd stands
// still on most steps.
struct PhysicsWorld::Slot {
    GameObject* obj = nullptr;  // null once the entry has left
    Rigidbody2D* rb = nullptr;
    Entry* entry = nullptr;
    std::uint64_t poseStamp = 0;  // the transform's when the body last followed it (0: never)
    int layerAsked = 0;           // the object's layer when its shapes were last filtered
    bool placeDue = true;         // where it stands was taken anew: its shapes follow at the step
};

struct PhysicsWorld::Entry {
    GameObject* obj = nullptr;
    Rigidbody2D* rb = nullptr;
    std::size_t slot = 0;  // where in slots_
    std::uint32_t id = 0;
    Ref<GameObject> ref;
    ContactTable::PairKeys pairs;  // the keys of its pairs in the contact table
    // Every collider has a shape in the grid; a solid one of a Rigidbody2D also has a fixture on
    // the Box2D body.
    struct Shape {
        Collider2D* collider = nullptr;
        OverlapGrid::Id grid = 0;
        b2Fixture* fixture = nullptr;
    };
    std::vector<Shape> shapes;
    // Only for a Rigidbody2D with solid shapes: Box2D moves it. Any other Rigidbody2D touches
    // nothing that pushes, so the world moves it itself (`free`).
    b2Body* body = nullptr;
    FreeBody free;
    BodyType appliedType = BodyType::Dynamic;
    bool byTransform = true;      // no Rigidbody2D: the transform moves it
    Vec2 lastPos;
    float lastRot = 0;
    Vec2 builtScale{1, 1};
    Vec2 lastVelocity;
    float lastAngular = 0;
    // Where its shapes stand in the grid, how they were filtered, and the step they last moved.
    Vec2 placedPos;
    float placedRot = 0;
    Vec2 placedScale{1, 1};
    OverlapGrid::Motion placedMotion = OverlapGrid::Motion::Moving;
    std::uint64_t movedAt = 0;

    bool solid(const Collider2D& c) const { return rb && !c.isTrigger; }
    bool anySolid() const {
        return std::any_of(shapes.begin(), shapes.end(),
                           [&](const Shape& s) { return solid(*s.collider); });
    }
    OverlapGrid::Motion motion() const {
        if (!rb) return OverlapGrid::Motion::Moving;
        switch (appliedType) {
            case BodyType::Kinematic:
                return OverlapGrid::Motion::Kinematic;
            case BodyType::Static:
                return OverlapGrid::Motion::Fixed;
            case BodyType::Dynamic:
                break;
        }
        return OverlapGrid::Motion::Moving;
    }
    OverlapGrid::Place place() const { return {lastPos, lastRot * kRadiansPerDegree}; }
};

namespace {

// A collider's shape at an object's scale, as Box2D would be given it.
OverlapGrid::Outline outlineOf(const Collider2D& c, Vec2 s) {
    OverlapGrid::Outline o;
    o.centre = {c.offset.x * s.x, c.offset.y * s.y};
    if (c.kind() == Collider2D::Kind::Box) {
        const auto& size = static_cast<const BoxCollider2D&>(c).size;
        o.half = {std::max(kMinExtent, std::abs(size.x * s.x) * 0.5f),
                  std::max(kMinExtent, std::abs(size.y * s.y) * 0.5f)};
    } else {
        o.circle = true;
        o.radius = std::max(kMinExtent, static_cast<const CircleCollider2D&>(c).radius *
                                            std::max(std::abs(s.x), std::abs(s.y)));
    }
    return o;
}

// The Box2D shape of an outline; `box` or `circle` holds it.
const b2Shape& box2dShape(const OverlapGrid::Outline& o, b2PolygonShape& box,
                          b2CircleShape& circle) {
    if (o.circle) {
        circle.m_radius = o.radius;
        circle.m_p.Set(o.centre.x, o.centre.y);
        return circle;
    }
    box.SetAsBox(o.half.x, o.half.y, b2Vec2(o.centre.x, o.centre.y), 0);
    return box;
}

// Box2D lets a body that has not moved for half a second rest: 25 steps of 0.02 s.
constexpr std::uint64_t kStepsToRest = 25;

}  // namespace

// Box2D pairs up every two overlapping shapes and tests them each step. Two shapes neither of
// which is a trigger can only matter when both push (solid shapes of bodies); the rest, figures
// brushing past each other, are not tested at all. The world gives Box2D only solid shapes; the
// copy of all shapes made for measuring holds the rest as sensors.
class ContactFilter final : public b2ContactFilter {
  public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        // Box2D's own test of the shapes' layers first.
        if (!b2ContactFilter::ShouldCollide(a, b)) return false;
        auto* ca = reinterpret_cast<Collider2D*>(a->GetUserData().pointer);
        auto* cb = reinterpret_cast<Collider2D*>(b->GetUserData().pointer);
        if (ca->isTrigger || cb->isTrigger) return true;
        return !a->IsSensor() && !b->IsSensor();
    }
};

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    static std::unordered_map<const Engine*, std::weak_ptr<PhysicsWorld>> worlds;
    std::erase_if(worlds, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = worlds.find(&engine); it != worlds.end()) {
        if (auto w = it->second.lock()) return *w;
    }
    // The engine's frame systems own the world, so it lives exactly as long as the engine.
    auto world = std::make_shared<PhysicsWorld>(engine);
    worlds[&engine] = world;
    engine.addSystem(FramePhase::Physics,
                     [world, &engine] { world->step(engine.time().fixedDeltaTime()); });
    engine.addSystem(FramePhase::Input, [world] { world->deliverTaps(); });
    return *world;
}

namespace {
ContactFilter& sharedFilter() {
    static ContactFilter filter;
    return filter;
}
}  // namespace

PhysicsWorld::PhysicsWorld(Engine&)
    : world_(std::make_unique<b2World>(b2Vec2(kWorldGravity.x, kWorldGravity.y))),
      contacts_([this](const GameObject& obj) -> const ContactTable::PairKeys* {
          auto it = byObject_.find(&obj);
          return it == byObject_.end() ? nullptr : &it->second->pairs;
      }) {
    meets_.fill(kAllLayers);
    world_->SetContactFilter(&sharedFilter());
    // Nothing here tunnels: triggers test overlap and projectiles steer themselves.
    world_->SetContinuousPhysics(false);
}

PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::setLayersMeet(int a, int b, bool meet) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    const auto bitA = static_cast<std::uint16_t>(1u << a);
    const auto bitB = static_cast<std::uint16_t>(1u << b);
    if (meet) {
        meets_[a] |= bitB;
        meets_[b] |= bitA;
    } else {
        meets_[a] &= static_cast<std::uint16_t>(~bitB);
        meets_[b] &= static_cast<std::uint16_t>(~bitA);
    }
    for (auto& slot : slots_) {
        if (slot.obj) applyLayer(*slot.entry);
    }
    return true;
}

bool PhysicsWorld::layersMeet(int a, int b) const {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (meets_[a] & (1u << b)) != 0;
}

void PhysicsWorld::filterByLayer(b2Filter& filter, int objectLayer) const {
    const int layer = usableLayer(objectLayer);
    filter.categoryBits = static_cast<std::uint16_t>(1u << layer);
    filter.maskBits = meets_[layer];
}

OverlapGrid::Filter PhysicsWorld::gridFilter(const Entry& e, const Collider2D& c) const {
    b2Filter layers;
    filterByLayer(layers, slots_[e.slot].layerAsked);
    return {layers.categoryBits, layers.maskBits, e.motion(), c.isTrigger};
}

void PhysicsWorld::applyLayer(Entry& e) {
    const int layer = slots_[e.slot].layerAsked = e.obj->layer;
    for (auto& s : e.shapes) {
        grid_.setFilter(s.grid, gridFilter(e, *s.collider));
        if (!s.fixture) continue;
        b2Filter filter = s.fixture->GetFilterData();
        filterByLayer(filter, layer);
        s.fixture->SetFilterData(filter);  // Box2D tests the pairs of this shape again
    }
}

std::size_t PhysicsWorld::contactCount() const {
    return contacts_.count();
}

std::size_t PhysicsWorld::box2dBodyCount() const {
    return static_cast<std::size_t>(world_->GetBodyCount());
}

std::unique_ptr<b2World> PhysicsWorld::box2dWorldOfAllShapes() const {
    auto copy = std::make_unique<b2World>(world_->GetGravity());
    copy->SetContactFilter(&sharedFilter());
    copy->SetContinuousPhysics(world_->GetContinuousPhysics());
    for (const Slot& slot : slots_) {
        if (!slot.obj) continue;
        const Entry& e = *slot.entry;
        if (e.shapes.empty()) continue;  // a body without shapes needs no Box2D body
        b2BodyDef def;
        def.position.Set(e.lastPos.x, e.lastPos.y);
        def.angle = e.lastRot * kRadiansPerDegree;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&e);
        def.allowSleep = e.byTransform;
        def.awake = !e.byTransform || steps_ < e.movedAt + kStepsToRest;
        if (e.byTransform) {
            def.type = b2_dynamicBody;
            def.gravityScale = 0;
            def.fixedRotation = true;
        } else {
            def.type = toBox2d(e.appliedType);
            def.gravityScale = e.rb->gravityScale;
            const Vec2 v = e.body ? e.lastVelocity : e.free.velocity;
            def.linearVelocity.Set(v.x, v.y);
            def.angularVelocity = e.body ? e.lastAngular * kRadiansPerDegree : e.free.spin;
        }
        b2Body* made = copy->CreateBody(&def);
        for (const auto& s : e.shapes) {
            b2PolygonShape box;
            b2CircleShape circle;
            b2FixtureDef fd;
            fd.shape = &box2dShape(grid_.outline(s.grid), box, circle);
            fd.isSensor = !e.solid(*s.collider);
            fd.density = fd.isSensor ? 0.0f : 1.0f;
            fd.userData.pointer = reinterpret_cast<std::uintptr_t>(s.collider);
            filterByLayer(fd.filter, slot.layerAsked);
            made->CreateFixture(&fd);
        }
        giveMass(made);
    }
    return copy;
}

PhysicsWorld::Entry* PhysicsWorld::find(GameObject& obj) {
    auto it = byObject_.find(&obj);
    return it == byObject_.end() ? nullptr : it->second.get();
}

PhysicsWorld::Entry& PhysicsWorld::entryFor(GameObject& obj) {
    if (Entry* e = find(obj)) return *e;
    auto owned = std::make_unique<Entry>();
    Entry& e = *owned;
    e.id = nextId_++;
    e.obj = &obj;
    e.ref = &obj;
    e.slot = slots_.size();
    slots_.push_back({&obj, nullptr, &e});
    byObject_[&obj] = std::move(owned);
    takeState(e);
    return e;
}

void PhysicsWorld::takeState(Entry& e) {
    const Transform& t = e.obj->transform();
    e.lastPos = t.position();
    e.lastRot = t.rotation();
    e.builtScale = t.lossyScale();
    Slot& slot = slots_[e.slot];
    slot.layerAsked = e.obj->layer;
    slot.rb = e.rb;
    e.byTransform = e.rb == nullptr;
    slot.placeDue = true;
    if (!e.rb) return;
    e.appliedType = e.rb->bodyType;
    e.lastVelocity = e.rb->velocity;
    e.lastAngular = e.rb->angularVelocity;
}

void PhysicsWorld::makeBody(Entry& e) {
    takeState(e);
    b2BodyDef def;
    def.position.Set(e.lastPos.x, e.lastPos.y);
    def.angle = e.lastRot * kRadiansPerDegree;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&e);
    // Box2D's bodies never rest, so their pushes never miss a move.
    def.allowSleep = false;
    def.type = toBox2d(e.rb->bodyType);
    def.gravityScale = e.rb->gravityScale;
    def.linearVelocity.Set(e.rb->velocity.x, e.rb->velocity.y);
    def.angularVelocity = e.rb->angularVelocity * kRadiansPerDegree;
    e.body = world_->CreateBody(&def);
    giveMass(e.body);
}

void PhysicsWorld::makeFree(Entry& e) {
    takeState(e);
    e.free.centre = e.lastPos;
    e.free.angle = e.lastRot * kRadiansPerDegree;
    e.free.velocity = e.rb->velocity;
    e.free.spin = e.rb->angularVelocity * kRadiansPerDegree;
}

void PhysicsWorld::addFixture(Entry& e, Collider2D& c) {
    auto it = std::find_if(e.shapes.begin(), e.shapes.end(),
                           [&](const Entry::Shape& s) { return s.collider == &c; });
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    def.shape = &box2dShape(outlineOf(c, e.builtScale), box, circle);
    def.density = 1.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    filterByLayer(def.filter, slots_[e.slot].layerAsked);
    it->fixture = e.body->CreateFixture(&def);
    e.body->ResetMassData();
    giveMass(e.body);
}

void PhysicsWorld::rebuild(Entry& e) {
    // Box2D's body matches what the entry is now: one for a Rigidbody2D with solid shapes, none
    // for any other. The grid's shapes stay as they are, so no contact is lost or begun here.
    for (auto& s : e.shapes) s.fixture = nullptr;
    if (e.body) world_->DestroyBody(e.body);
    e.body = nullptr;
    if (!e.rb) {
        takeState(e);
        return;
    }
    if (!e.anySolid()) {
        makeFree(e);
        return;
    }
    makeBody(e);
    for (auto& s : e.shapes) {
        if (e.solid(*s.collider)) addFixture(e, *s.collider);
    }
}

void PhysicsWorld::attach(Rigidbody2D& rb) {
    Entry& e = entryFor(rb.gameObject());
    e.rb = slots_[e.slot].rb = &rb;
    rebuild(e);
    applyLayer(e);  // its shapes now move as the body does
}

void PhysicsWorld::detach(Rigidbody2D& rb) {
    Entry* e = find(rb.gameObject());
    if (!e || e->rb != &rb) return;
    e->rb = slots_[e->slot].rb = nullptr;
    if (e->shapes.empty()) {
        removeEntry(*e);
        return;
    }
    rebuild(*e);  // the colliders stay, moved by the transform from now on
    applyLayer(*e);
}

void PhysicsWorld::attach(Collider2D& c) {
    Entry& e = entryFor(c.gameObject());
    for (auto& s : e.shapes) {
        if (s.collider == &c) return;
    }
    e.shapes.push_back(
        {&c, grid_.add(e.id, &e, gridFilter(e, c), outlineOf(c, e.builtScale), e.place())});
    if (!e.solid(c)) return;
    if (e.body)
        addFixture(e, c);
    else
        rebuild(e);  // its first solid shape: Box2D moves it from now on
}

void PhysicsWorld::removeShape(Entry& e, OverlapGrid::Id shape) {
    grid_.remove(shape, [&](OverlapGrid::Id, OverlapGrid::Id other) {
        const auto* o = static_cast<const Entry*>(grid_.user(other));
        contacts_.shapesEnded(e.id, o->id, false);
    });
}

void PhysicsWorld::detach(Collider2D& c) {
    Entry* e = find(c.gameObject());
    if (!e) return;
    auto it = std::find_if(e->shapes.begin(), e->shapes.end(),
                           [&](const Entry::Shape& s) { return s.collider == &c; });
    if (it == e->shapes.end()) return;
    if (e->shapes.size() == 1 && !e->rb) {
        removeEntry(*e);
        return;
    }
    const Entry::Shape gone = *it;
    e->shapes.erase(it);
    removeShape(*e, gone.grid);
    if (gone.fixture) {
        if (e->anySolid()) {
            e->body->DestroyFixture(gone.fixture);
        } else {
            // Without solid shapes it goes on as a body the world moves itself; its transform
            // and velocity are as the last step left them.
            rebuild(*e);
        }
    }
    contacts_.deliver();
}

void PhysicsWorld::removeEntry(Entry& e) {
    const std::uint32_t id = e.id;
    for (auto& s : e.shapes) removeShape(e, s.grid);
    e.shapes.clear();
    if (e.body) world_->DestroyBody(e.body);
    e.body = nullptr;
    contacts_.forget(id);
    slots_[e.slot] = Slot{};
    ++emptySlots_;
    const GameObject* obj = e.obj;
    byObject_.erase(obj);  // the entry goes with it
    // Many entries may leave between two steps (a test without steps, a scene unloading).
    if (emptySlots_ > 64 && emptySlots_ * 2 > slots_.size()) compactSlots();
    contacts_.deliver();
}

void PhysicsWorld::compactSlots() {
    std::size_t kept = 0;
    for (Slot& slot : slots_) {
        if (!slot.obj) continue;
        slot.entry->slot = kept;
        slots_[kept++] = slot;
    }
    slots_.resize(kept);
    emptySlots_ = 0;
}

void PhysicsWorld::syncIn(Slot& slot) {
    if (slot.obj->layer != slot.layerAsked) applyLayer(*slot.entry);
    const std::uint64_t stamp = slot.obj->transform().poseStamp();
    // Moved by its transform alone, a shape stands where it was placed while the transform stands
    // still: most of a crowd, most steps.
    if (!slot.rb && stamp == slot.poseStamp && !slot.placeDue) return;
    Entry& e = *slot.entry;
    if (stamp != slot.poseStamp || (e.rb && e.rb->bodyType != e.appliedType)) {
        slot.poseStamp = stamp;
        followTransform(e);
    }
    placeShapes(e);
    if (!e.rb) return;
    if (!e.body) {
        // As Box2D does, a static body keeps the velocity it had and takes no other.
        if (e.appliedType != BodyType::Static) {
            if (e.rb->velocity != e.lastVelocity) e.free.velocity = e.rb->velocity;
            if (e.rb->angularVelocity != e.lastAngular)
                e.free.spin = e.rb->angularVelocity * kRadiansPerDegree;
        }
        return;
    }
    e.body->SetGravityScale(e.rb->gravityScale);
    if (e.rb->velocity != e.lastVelocity) {
        e.body->SetLinearVelocity(b2Vec2(e.rb->velocity.x, e.rb->velocity.y));
    }
    if (e.rb->angularVelocity != e.lastAngular) {
        e.body->SetAngularVelocity(e.rb->angularVelocity * kRadiansPerDegree);
    }
}

void PhysicsWorld::placeShapes(Entry& e) {
    slots_[e.slot].placeDue = false;
    if (e.shapes.empty()) return;
    const OverlapGrid::Motion motion = e.motion();
    if (motion != e.placedMotion) {
        e.placedMotion = motion;
        for (auto& s : e.shapes) grid_.setFilter(s.grid, gridFilter(e, *s.collider));
    }
    if (e.lastPos == e.placedPos && e.lastRot == e.placedRot && e.builtScale == e.placedScale)
        return;
    e.placedPos = e.lastPos;
    e.placedRot = e.lastRot;
    e.placedScale = e.builtScale;
    e.movedAt = steps_;
    for (auto& s : e.shapes) grid_.place(s.grid, outlineOf(*s.collider, e.builtScale), e.place());
}

void PhysicsWorld::followTransform(Entry& e) {
    const Transform::WorldPose world = e.obj->transform().worldPose();
    if (!e.body) {
        if (e.rb) e.appliedType = e.rb->bodyType;
        e.builtScale = world.scale;
        if (world.position != e.lastPos || world.rotation != e.lastRot) {
            e.free.centre = world.position;
            e.free.angle = world.rotation * kRadiansPerDegree;
            e.lastPos = world.position;
            e.lastRot = world.rotation;
        }
        return;
    }
    const Vec2 scale = world.scale;
    const bool resized = std::abs(scale.x) != std::abs(e.builtScale.x) ||
                         std::abs(scale.y) != std::abs(e.builtScale.y);
    const bool mirrored =
        ((scale.x < 0) != (e.builtScale.x < 0)) || ((scale.y < 0) != (e.builtScale.y < 0));
    if (e.rb->bodyType != e.appliedType) {
        rebuild(e);
    } else if (resized || mirrored) {
        // A figure turning round keeps shapes centred on it as they are.
        if (resized || mirrorChangesShapes(e, scale))
            rebuild(e);
        else
            e.builtScale = scale;
    }
    if (!e.body) return;  // it has become a body the world moves itself
    const Vec2 pos = world.position;
    const float rot = world.rotation;
    if (pos != e.lastPos || rot != e.lastRot) {
        e.body->SetTransform(b2Vec2(pos.x, pos.y), rot * kRadiansPerDegree);
        e.body->SetAwake(true);
        e.lastPos = pos;
        e.lastRot = rot;
    }
}

bool PhysicsWorld::mirrorChangesShapes(const Entry& e, Vec2 scale) const {
    const bool flipX = (scale.x < 0) != (e.builtScale.x < 0);
    const bool flipY = (scale.y < 0) != (e.builtScale.y < 0);
    for (const auto& s : e.shapes) {
        if ((flipX && s.collider->offset.x != 0) || (flipY && s.collider->offset.y != 0))
            return true;
    }
    return false;
}

void PhysicsWorld::syncOut(Entry& e) {
    if (!e.rb) return;
    if (!e.body) {
        if (e.appliedType != BodyType::Static) {
            Transform& t = e.obj->transform();
            t.setPosition(e.free.centre);
            t.setRotation(e.free.angle / kRadiansPerDegree);
            e.lastPos = t.position();
            e.lastRot = t.rotation();
        }
        e.rb->velocity = e.free.velocity;
        e.rb->angularVelocity = e.free.spin / kRadiansPerDegree;
        e.lastVelocity = e.rb->velocity;
        e.lastAngular = e.rb->angularVelocity;
        return;
    }
    if (e.appliedType != BodyType::Static) {
        const b2Vec2 p = e.body->GetPosition();
        Transform& t = e.obj->transform();
        t.setPosition({p.x, p.y});
        if (!e.body->IsFixedRotation()) t.setRotation(e.body->GetAngle() / kRadiansPerDegree);
        e.lastPos = t.position();
        e.lastRot = t.rotation();
    }
    const b2Vec2 v = e.body->GetLinearVelocity();
    e.rb->velocity = {v.x, v.y};
    e.rb->angularVelocity = e.body->GetAngularVelocity() / kRadiansPerDegree;
    e.lastVelocity = e.rb->velocity;
    e.lastAngular = e.rb->angularVelocity;
}

void PhysicsWorld::prefetchSlots(std::size_t i, bool bodiesOnly) const {
    // The slots themselves come in order, which the memory sees coming.
    constexpr std::size_t kAhead = 8;
    if (i + kAhead >= slots_.size()) return;
    const Slot& slot = slots_[i + kAhead];
    if (!slot.obj || (bodiesOnly && !slot.rb)) return;
    slot.obj->prefetch();  // its layer and its transform's stamps
    if (slot.rb) {
        prefetchMemory(slot.entry);
        prefetchMemory(reinterpret_cast<const char*>(slot.entry) + 64);
        prefetchMemory(slot.rb);
        prefetchMemory(reinterpret_cast<const char*>(slot.rb) + 64);
    }
}

void PhysicsWorld::step(float seconds) {
    ++steps_;
    contacts_.stepBegins();
    // Arrows land and go on most steps; an empty slot costs the walks one look, a packing the
    // whole array.
    if (emptySlots_ * 8 > slots_.size()) compactSlots();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        prefetchSlots(i, false);
        if (slots_[i].obj) syncIn(slots_[i]);
    }
    // Overlaps as things stand before this step moves anything, as Box2D tests them.
    grid_.update([&](bool began, OverlapGrid::Id a, OverlapGrid::Id b) {
        auto* ea = static_cast<Entry*>(grid_.user(a));
        auto* eb = static_cast<Entry*>(grid_.user(b));
        if (began)
            contacts_.shapesBegan(ea->id, ea->ref, ea->pairs, eb->id, eb->ref, eb->pairs);
        else
            contacts_.shapesEnded(ea->id, eb->id, false);
    });
    if (world_->GetBodyCount() > 0) world_->Step(seconds, 8, 3);
    // Only what a Rigidbody2D moves has anything to give back. A body the world moves itself
    // takes its own step here: it meets nothing that pushes, so it cannot wait for the others.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        prefetchSlots(i, true);
        if (!slots_[i].rb) continue;
        Entry& e = *slots_[i].entry;
        if (!e.body) e.free.step(e.appliedType, e.rb->gravityScale, seconds);
        syncOut(e);
    }
    contacts_.settleStep();
}

GameObject* PhysicsWorld::pick(Vec2 point, float reach) {
    if (GameObject* held = pickHolding(point)) return held;
    if (!(reach > 0)) return nullptr;
    Entry* best = nullptr;
    float bestGap = 0;
    for (const OverlapGrid::Id id : grid_.near(point, reach)) {
        auto* e = static_cast<Entry*>(grid_.user(id));
        // How far the point is from the shape's bounds (0 inside them).
        const OverlapGrid::Bounds a = grid_.bounds(id);
        const float dx = std::max({a.lower.x - point.x, 0.0f, point.x - a.upper.x});
        const float dy = std::max({a.lower.y - point.y, 0.0f, point.y - a.upper.y});
        const float gap = std::sqrt(dx * dx + dy * dy);
        if (gap > reach) continue;
        if (!best || gap < bestGap || (gap == bestGap && e->id > best->id)) {
            best = e;
            bestGap = gap;
        }
    }
    return best ? best->obj : nullptr;
}

GameObject* PhysicsWorld::pickHolding(Vec2 point) {
    Entry* best = nullptr;
    float bestDistance = 0;
    for (const OverlapGrid::Id id : grid_.near(point, 0)) {
        if (!grid_.holds(id, point)) continue;
        auto* e = static_cast<Entry*>(grid_.user(id));
        const float d = Vec2::distance(e->obj->transform().position(), point);
        if (!best || d < bestDistance || (d == bestDistance && e->id > best->id)) {
            best = e;
            bestDistance = d;
        }
    }
    return best ? best->obj : nullptr;
}

void PhysicsWorld::tap(Vec2 worldPoint, float reach) {
    taps_.push_back({worldPoint, reach});
}

void PhysicsWorld::deliverTaps() {
    if (taps_.empty()) return;
    std::vector<Tap> taps;
    taps.swap(taps_);
    for (const Tap& t : taps) {
        // Bodies follow their transforms at the step; a tap goes by where things are now.
        for (Slot& slot : slots_) {
            if (slot.obj) syncIn(slot);
        }
        if (GameObject* obj = pick(t.at, t.reach))
            tellBehaviours(*obj, [](Behaviour& b) { b.onTap(); });
    }
}

}  // namespace village
