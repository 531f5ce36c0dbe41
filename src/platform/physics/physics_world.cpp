#include "platform/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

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

struct PhysicsWorld::Entry {
    std::uint32_t id = 0;
    GameObject* obj = nullptr;
    Ref<GameObject> ref;
    b2Body* body = nullptr;
    Rigidbody2D* rb = nullptr;
    std::vector<std::pair<Collider2D*, b2Fixture*>> fixtures;
    BodyType appliedType = BodyType::Dynamic;
    bool byTransform = true;      // no Rigidbody2D: the transform moves it
    int layerAsked = 0;           // the object's layer when its shapes were last filtered
    std::uint64_t poseStamp = 0;  // the transform's when the body last followed it (0: never)
    Vec2 lastPos;
    float lastRot = 0;
    Vec2 builtScale{1, 1};
    Vec2 lastVelocity;
    float lastAngular = 0;
    // A Rigidbody2D without shapes touches nothing, so Box2D is given no body for it (body is
    // null): the world moves it itself each step.
    FreeBody free;
};

// Box2D pairs up every two overlapping shapes and tests them each step. Two shapes neither of
// which is a trigger can only matter when both push (solid shapes of bodies); the rest, figures
// brushing past each other, are not tested at all.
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

class PhysicsWorld::Listener final : public b2ContactListener {
  public:
    explicit Listener(PhysicsWorld& w) : world_(w) {}
    void BeginContact(b2Contact* c) override {
        world_.beginContact(c->GetFixtureA(), c->GetFixtureB());
    }
    void EndContact(b2Contact* c) override {
        world_.endContact(c->GetFixtureA(), c->GetFixtureB());
    }

  private:
    PhysicsWorld& world_;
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
      listener_(std::make_unique<Listener>(*this)) {
    meets_.fill(kAllLayers);
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(&sharedFilter());
    // Nothing here tunnels: triggers test overlap and projectiles steer themselves.
    world_->SetContinuousPhysics(false);
}

PhysicsWorld::~PhysicsWorld() {
    // The scene is gone by now; end quietly.
    world_->SetContactListener(nullptr);
}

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
    for (auto& e : entries_) applyLayer(*e);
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

void PhysicsWorld::applyLayer(Entry& e) {
    e.layerAsked = e.obj->layer;
    for (auto& [c, f] : e.fixtures) {
        b2Filter filter = f->GetFilterData();
        filterByLayer(filter, e.layerAsked);
        f->SetFilterData(filter);  // Box2D tests the pairs of this shape again
    }
}

std::size_t PhysicsWorld::contactCount() const {
    return contacts_.count();
}

std::size_t PhysicsWorld::awakeBodyCount() const {
    std::size_t n = 0;
    for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) n += b->IsAwake() ? 1 : 0;
    return n;
}

std::unique_ptr<b2World> PhysicsWorld::copyOfBox2dWorld() const {
    auto copy = std::make_unique<b2World>(world_->GetGravity());
    copy->SetContactFilter(&sharedFilter());
    copy->SetContinuousPhysics(world_->GetContinuousPhysics());
    // Box2D lists the newest first; copied oldest first, the copy lists them in the same order.
    std::vector<b2Body*> bodies;
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        b2Body& b = **it;
        b2BodyDef def;
        def.type = b.GetType();
        def.position = b.GetPosition();
        def.angle = b.GetAngle();
        def.linearVelocity = b.GetLinearVelocity();
        def.angularVelocity = b.GetAngularVelocity();
        def.linearDamping = b.GetLinearDamping();
        def.angularDamping = b.GetAngularDamping();
        def.allowSleep = b.IsSleepingAllowed();
        def.awake = b.IsAwake();
        def.fixedRotation = b.IsFixedRotation();
        def.bullet = b.IsBullet();
        def.enabled = b.IsEnabled();
        def.gravityScale = b.GetGravityScale();
        def.userData = b.GetUserData();
        b2Body* made = copy->CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
            b2FixtureDef fd;
            fd.shape = (*f)->GetShape();
            fd.density = (*f)->GetDensity();
            fd.friction = (*f)->GetFriction();
            fd.restitution = (*f)->GetRestitution();
            fd.isSensor = (*f)->IsSensor();
            fd.filter = (*f)->GetFilterData();
            fd.userData = (*f)->GetUserData();
            made->CreateFixture(&fd);
        }
        if (made->GetType() == b2_dynamicBody && made->GetMass() != b.GetMass()) {
            b2MassData mass;
            b.GetMassData(&mass);
            made->SetMassData(&mass);
        }
    }
    return copy;
}

PhysicsWorld::Entry* PhysicsWorld::find(GameObject& obj) {
    auto it = byObject_.find(&obj);
    return it == byObject_.end() ? nullptr : it->second;
}

PhysicsWorld::Entry& PhysicsWorld::entryFor(GameObject& obj) {
    if (Entry* e = find(obj)) return *e;
    auto owned = std::make_unique<Entry>();
    Entry& e = *owned;
    e.id = nextId_++;
    e.obj = &obj;
    e.ref = &obj;
    entries_.push_back(std::move(owned));
    byObject_[&obj] = &e;
    return e;
}

void PhysicsWorld::takeState(Entry& e) {
    const Transform& t = e.obj->transform();
    e.lastPos = t.position();
    e.lastRot = t.rotation();
    e.builtScale = t.lossyScale();
    e.layerAsked = e.obj->layer;
    e.byTransform = e.rb == nullptr;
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
    // A body moved by its transform may rest while it stands still (its contacts with moving
    // things are still tested, and a move wakes it); Box2D's own bodies never rest, so they
    // cannot miss the end of a contact.
    def.allowSleep = e.byTransform;
    if (e.byTransform) {
        def.type = b2_dynamicBody;
        def.gravityScale = 0;
        def.fixedRotation = true;
    } else {
        def.type = toBox2d(e.rb->bodyType);
        def.gravityScale = e.rb->gravityScale;
        def.linearVelocity.Set(e.rb->velocity.x, e.rb->velocity.y);
        def.angularVelocity = e.rb->angularVelocity * kRadiansPerDegree;
    }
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
    const Vec2 s = e.builtScale;
    const Vec2 centre{c.offset.x * s.x, c.offset.y * s.y};
    b2PolygonShape box;
    b2CircleShape circle;
    b2Shape* shape = nullptr;
    if (c.kind() == Collider2D::Kind::Box) {
        const auto& size = static_cast<BoxCollider2D&>(c).size;
        const float hx = std::max(kMinExtent, std::abs(size.x * s.x) * 0.5f);
        const float hy = std::max(kMinExtent, std::abs(size.y * s.y) * 0.5f);
        box.SetAsBox(hx, hy, b2Vec2(centre.x, centre.y), 0);
        shape = &box;
    } else {
        const float r =
            static_cast<CircleCollider2D&>(c).radius * std::max(std::abs(s.x), std::abs(s.y));
        circle.m_radius = std::max(kMinExtent, r);
        circle.m_p.Set(centre.x, centre.y);
        shape = &circle;
    }
    b2FixtureDef def;
    def.shape = shape;
    def.isSensor = e.byTransform || c.isTrigger;
    def.density = def.isSensor ? 0.0f : 1.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    filterByLayer(def.filter, e.layerAsked);
    e.fixtures.emplace_back(&c, e.body->CreateFixture(&def));
    e.body->ResetMassData();
    giveMass(e.body);
}

void PhysicsWorld::rebuild(Entry& e) {
    rebuilding_ = true;
    std::vector<Collider2D*> colliders;
    for (auto& [c, f] : e.fixtures) colliders.push_back(c);
    e.fixtures.clear();
    world_->DestroyBody(e.body);
    makeBody(e);
    for (Collider2D* c : colliders) addFixture(e, *c);
    rebuilding_ = false;
}

void PhysicsWorld::attach(Rigidbody2D& rb) {
    Entry& e = entryFor(rb.gameObject());
    e.rb = &rb;
    if (!e.body) {
        makeFree(e);  // no shapes yet: a shape brings a Box2D body
        return;
    }
    rebuild(e);
}

void PhysicsWorld::detach(Rigidbody2D& rb) {
    Entry* e = find(rb.gameObject());
    if (!e || e->rb != &rb) return;
    e->rb = nullptr;
    if (e->fixtures.empty()) {
        removeEntry(*e);
        return;
    }
    rebuild(*e);  // the colliders stay, moved by the transform from now on
}

void PhysicsWorld::attach(Collider2D& c) {
    Entry& e = entryFor(c.gameObject());
    for (auto& [col, f] : e.fixtures) {
        if (col == &c) return;
    }
    if (!e.body) makeBody(e);
    addFixture(e, c);
}

void PhysicsWorld::detach(Collider2D& c) {
    Entry* e = find(c.gameObject());
    if (!e) return;
    auto it = std::find_if(e->fixtures.begin(), e->fixtures.end(),
                           [&](auto& p) { return p.first == &c; });
    if (it == e->fixtures.end()) return;
    if (e->fixtures.size() == 1 && !e->rb) {
        removeEntry(*e);
        return;
    }
    b2Fixture* f = it->second;
    e->fixtures.erase(it);
    if (e->fixtures.empty()) {
        // A body left without shapes goes on as one the world moves itself; its transform and
        // velocity are as the last step left them.
        world_->DestroyBody(e->body);  // reports the ends of its contacts
        e->body = nullptr;
        makeFree(*e);
    } else {
        e->body->DestroyFixture(f);
    }
    contacts_.deliver();
}

void PhysicsWorld::removeEntry(Entry& e) {
    const std::uint32_t id = e.id;
    e.fixtures.clear();
    if (e.body) world_->DestroyBody(e.body);  // reports the ends of its contacts
    e.body = nullptr;
    contacts_.forget(id);
    byObject_.erase(e.obj);
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& p) { return p.get() == &e; });
    contacts_.deliver();
}

void PhysicsWorld::beginContact(b2Fixture* fa, b2Fixture* fb) {
    auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    if (!ca->isTrigger && !cb->isTrigger) return;
    auto* ea = reinterpret_cast<Entry*>(fa->GetBody()->GetUserData().pointer);
    auto* eb = reinterpret_cast<Entry*>(fb->GetBody()->GetUserData().pointer);
    contacts_.shapesBegan(ea->id, ea->ref, eb->id, eb->ref);
}

void PhysicsWorld::endContact(b2Fixture* fa, b2Fixture* fb) {
    auto* ca = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
    if (!ca->isTrigger && !cb->isTrigger) return;
    auto* ea = reinterpret_cast<Entry*>(fa->GetBody()->GetUserData().pointer);
    auto* eb = reinterpret_cast<Entry*>(fb->GetBody()->GetUserData().pointer);
    contacts_.shapesEnded(ea->id, eb->id, rebuilding_);
}

void PhysicsWorld::syncIn(Entry& e) {
    if (e.obj->layer != e.layerAsked) applyLayer(e);
    const std::uint64_t stamp = e.obj->transform().poseStamp();
    if (stamp != e.poseStamp || (e.rb && e.rb->bodyType != e.appliedType)) {
        e.poseStamp = stamp;
        followTransform(e);
    }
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

void PhysicsWorld::followTransform(Entry& e) {
    const Transform::WorldPose world = e.obj->transform().worldPose();
    if (!e.body) {
        e.appliedType = e.rb->bodyType;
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
    if (e.rb && (e.rb->bodyType != e.appliedType)) {
        rebuild(e);
    } else if (resized || mirrored) {
        // A figure turning round keeps shapes centred on it as they are, and its contacts.
        if (!e.fixtures.empty() && (resized || mirrorChangesShapes(e, scale)))
            rebuild(e);
        else
            e.builtScale = scale;
    }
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
    for (const auto& [c, f] : e.fixtures) {
        if ((flipX && c->offset.x != 0) || (flipY && c->offset.y != 0)) return true;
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

void PhysicsWorld::step(float seconds) {
    contacts_.stepBegins();
    for (auto& e : entries_) syncIn(*e);
    world_->Step(seconds, 8, 3);
    for (auto& e : entries_) {
        if (e->rb && !e->body) e->free.step(e->appliedType, e->rb->gravityScale, seconds);
    }
    for (auto& e : entries_) syncOut(*e);
    contacts_.settleStep();
}

GameObject* PhysicsWorld::pick(Vec2 point, float reach) {
    if (GameObject* held = pickHolding(point)) return held;
    if (!(reach > 0)) return nullptr;
    struct Near final : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            found.push_back(f);
            return true;
        }
    } near;
    b2AABB box;
    box.lowerBound.Set(point.x - reach, point.y - reach);
    box.upperBound.Set(point.x + reach, point.y + reach);
    world_->QueryAABB(&near, box);
    Entry* best = nullptr;
    float bestGap = 0;
    for (b2Fixture* f : near.found) {
        auto* e = reinterpret_cast<Entry*>(f->GetBody()->GetUserData().pointer);
        // How far the point is from the fixture's bounds (0 inside them).
        const b2AABB& a = f->GetAABB(0);
        const float dx = std::max({a.lowerBound.x - point.x, 0.0f, point.x - a.upperBound.x});
        const float dy = std::max({a.lowerBound.y - point.y, 0.0f, point.y - a.upperBound.y});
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
    struct Query final : b2QueryCallback {
        b2Vec2 p;
        std::vector<b2Fixture*> hits;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(p)) hits.push_back(f);
            return true;
        }
    } query;
    query.p.Set(point.x, point.y);
    b2AABB box;
    box.lowerBound.Set(point.x - 0.001f, point.y - 0.001f);
    box.upperBound.Set(point.x + 0.001f, point.y + 0.001f);
    world_->QueryAABB(&query, box);
    Entry* best = nullptr;
    float bestDistance = 0;
    for (b2Fixture* f : query.hits) {
        auto* e = reinterpret_cast<Entry*>(f->GetBody()->GetUserData().pointer);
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
        for (auto& e : entries_) syncIn(*e);
        if (GameObject* obj = pick(t.at, t.reach))
            tellBehaviours(*obj, [](Behaviour& b) { b.onTap(); });
    }
}

}  // namespace village
