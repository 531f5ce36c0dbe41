/*
 * Keeps shapes listed by grid cell and works out which pairs touch. Adding, placing or refiltering
 * a shape relists it in cells_ at once and queues it in changed_, but its contacts stay as they
 * were until an update runs retest over the queue and then finishUpdate. Taking a shape out ends
 * its contacts immediately. An id is an index shared by shapes_, seen_ and listedBounds_, and goes
 * back into use through free_. Point queries read the same cells and see every placement without
 * waiting for an update.
 */
#include "platform/physics/overlap_grid.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace village {
namespace {

// Box2D counts shapes as touching while the gap between them, skins included, is under this.
constexpr float kTouchTolerance = 10.0f * FLT_EPSILON;
// Cells far out are folded onto the edge of this range; what lies there is still tested.
constexpr float kFarthestCell = static_cast<float>(1 << 24);

// Rounds down rather than toward zero, so cells keep one width across the origin: with cells of 2,
// 5 gives cell 2 and -0.5 gives cell -1. The clamp keeps the cast to int in range, but would let a
// NaN through, hence the check before it.
int cellIndex(float at) {
    const float cell = std::floor(at / OverlapGrid::kCellSize);
    if (!(cell == cell)) return 0;  // not a number: it touches nothing anyway
    return static_cast<int>(std::clamp(cell, -kFarthestCell, kFarthestCell));
}

// Packs x into the high half and y into the low. Each goes through 32 unsigned bits first, or a
// negative y would spread its sign over x: (1, -1) becomes 0x00000001ffffffff.
std::uint64_t cellKey(int x, int y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(y);
}

// How far a point lies outside an interval around `centre` of half length `half` (0 inside).
float outside(float point, float centre, float half) {
    // With centre 0 and half 1, a point at 3 lies 2 outside and one at 0.5 gives 0.
    return std::max(0.0f, std::abs(point - centre) - half);
}

}  // namespace

// One entry per id, kept after its shape is taken out so that the other ids stay put. The world
// values below are derived by reshape from outline and place and go stale if either is set without
// it.
struct OverlapGrid::Shape {
    bool live = false;
    bool changed = false;  // listed in changed_
    bool done = false;     // tested in the update under way
    std::uint32_t owner = 0;
    void* user = nullptr;
    Filter filter;
    Outline outline;
    Place place;
    // In the world: the centre, the turn (cosine and sine) and whether the box is square to the
    // world's axes.
    Vec2 centre;
    float cos = 1, sin = 0;
    bool square = true;
    Bounds bounds;
    // The cells it is listed in now; leave must be given this same range, or stale ids stay behind
    // in the grid.
    CellRange cells;
    // Kept on both sides: if b is in a's list, a is in b's.
    std::vector<Id> touching;
};

// Defined here because the vector of shapes needs Shape complete to build or destroy it.
OverlapGrid::OverlapGrid() = default;
OverlapGrid::~OverlapGrid() = default;

bool OverlapGrid::isLive(Id id) const {
    return id < shapes_.size() && shapes_[id].live;
}

OverlapGrid::Id OverlapGrid::add(std::uint32_t owner, void* user, const Filter& filter,
                                 const Outline& outline, const Place& place) {
    Id id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        // The three vectors grow together, so one id indexes them all.
        id = static_cast<Id>(shapes_.size());
        shapes_.emplace_back();
        seen_.push_back(0);
        listedBounds_.emplace_back();
    }
    Shape& s = shapes_[id];
    // The id may still be waiting in changed_; keeping the flag stops markChanged from listing it
    // a second time.
    const bool queued = s.changed;  // a shape taken out since the last update held this id
    s = Shape{};
    s.changed = queued;
    s.live = true;
    s.owner = owner;
    s.user = user;
    s.filter = filter;
    s.outline = outline;
    s.place = place;
    reshape(s);
    enter(id, s.cells);
    markChanged(id);
    ++live_;
    return id;
}

std::vector<OverlapGrid::Id> OverlapGrid::takeOut(Id id) {
    if (!isLive(id)) return {};
    Shape& s = shapes_[id];
    // Done while the filter and cells are still those it was listed under, since leave picks the
    // list by the trigger flag.
    leave(id, s.cells);
    for (Id other : s.touching) drop(shapes_[other].touching, id);
    std::vector<Id> had = std::move(s.touching);
    s.touching.clear();
    s.live = false;
    s.user = nullptr;
    // From here add may hand out the id again, so the caller gets the former partners as a copy of
    // its own.
    free_.push_back(id);
    --live_;
    return had;
}

void OverlapGrid::place(Id id, const Outline& outline, const Place& place) {
    if (!isLive(id)) return;
    Shape& s = shapes_[id];
    s.outline = outline;
    s.place = place;
    const CellRange before = s.cells;
    reshape(s);
    // Most small moves stay within the same cells and need no relisting: listed bounds going from
    // 0.5..1.5 to 0.6..1.6 remain in cell 0.
    if (!(s.cells == before)) {
        leave(id, before);
        enter(id, s.cells);
    }
    markChanged(id);
}

void OverlapGrid::setFilter(Id id, const Filter& filter) {
    if (!isLive(id)) return;
    Shape& s = shapes_[id];
    if (s.filter.trigger != filter.trigger) {
        // The order matters: leave reads the old trigger flag to find the id, and enter reads the
        // new one to file it.
        leave(id, s.cells);  // listed with the triggers or the plain shapes
        s.filter = filter;
        enter(id, s.cells);
    }
    s.filter = filter;
    markChanged(id);
}

// The flag mirrors membership of changed_, so a shape moved many times between updates is tested
// once.
void OverlapGrid::markChanged(Id id) {
    Shape& s = shapes_[id];
    if (s.changed) return;
    s.changed = true;
    changed_.push_back(id);
}

void OverlapGrid::reshape(Shape& s) {
    // The same turn Box2D makes of the angle.
    s.sin = std::sin(s.place.angle);
    s.cos = std::cos(s.place.angle);
    // Asks for a sine of exactly zero. A box given a quarter turn also lines up with the axes, but
    // goes through Box2D's test instead.
    s.square = s.sin == 0;
    const Vec2 c = s.outline.centre;
    s.centre = {s.cos * c.x - s.sin * c.y + s.place.position.x,
                s.sin * c.x + s.cos * c.y + s.place.position.y};
    Vec2 reach;
    if (s.outline.circle) {
        reach = {s.outline.radius, s.outline.radius};
    } else {
        const Vec2 h = s.outline.half;
        const float ac = std::abs(s.cos), as = std::abs(s.sin);
        // Half the size of the upright rectangle around the turned box, plus the skin. Half
        // extents 1 and 0.5 at 45 degrees give 0.7071 * 1.5 + 0.01, about 1.07, both ways.
        reach = {ac * h.x + as * h.y + kSkin, as * h.x + ac * h.y + kSkin};
    }
    s.bounds = {{s.centre.x - reach.x, s.centre.y - reach.y},
                {s.centre.x + reach.x, s.centre.y + reach.y}};
    // Listed a hair wider than the bounds, so a pair within the tolerance shares a cell.
    Bounds listed = s.bounds;
    listed.lower = {listed.lower.x - kTouchTolerance, listed.lower.y - kTouchTolerance};
    listed.upper = {listed.upper.x + kTouchTolerance, listed.upper.y + kTouchTolerance};
    s.cells = rangeOf(listed);
    // The id is recovered from the address, so s must be an element of shapes_ and never a copy.
    listedBounds_[static_cast<std::size_t>(&s - shapes_.data())] = listed;
}

OverlapGrid::CellRange OverlapGrid::rangeOf(const Bounds& b) const {
    return {cellIndex(b.lower.x), cellIndex(b.lower.y), cellIndex(b.upper.x),
            cellIndex(b.upper.y)};
}

OverlapGrid::Cell* OverlapGrid::cellAt(int x, int y) {
    auto it = cells_.find(cellKey(x, y));
    return it == cells_.end() ? nullptr : &it->second;
}

const OverlapGrid::Cell* OverlapGrid::cellAt(int x, int y) const {
    auto it = cells_.find(cellKey(x, y));
    return it == cells_.end() ? nullptr : &it->second;
}

// Reads the trigger flag from the shape, so the filter must be set before the call. Missing cells
// are created on the way.
void OverlapGrid::enter(Id id, const CellRange& r) {
    const bool trigger = shapes_[id].filter.trigger;
    for (int x = r.x0; x <= r.x1; ++x) {
        for (int y = r.y0; y <= r.y1; ++y) {
            Cell& cell = cells_[cellKey(x, y)];
            (trigger ? cell.triggers : cell.plain).push_back(id);
        }
    }
}

void OverlapGrid::leave(Id id, const CellRange& r) {
    const bool trigger = shapes_[id].filter.trigger;
    for (int x = r.x0; x <= r.x1; ++x) {
        for (int y = r.y0; y <= r.y1; ++y) {
            auto it = cells_.find(cellKey(x, y));
            if (it == cells_.end()) continue;
            drop(trigger ? it->second.triggers : it->second.plain, id);
            // Emptied cells are erased, which keeps cells_.size() a count of occupied cells; near
            // relies on that.
            if (it->second.triggers.empty() && it->second.plain.empty()) cells_.erase(it);
        }
    }
}

// Fills the gap with the last id instead of shifting, so lists do not keep their order. An id that
// is not listed is ignored.
void OverlapGrid::drop(std::vector<Id>& list, Id id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

// Gives the same answer whichever way round the pair comes, as either shape may be the one
// retested. Both masks must agree: category 2 against a mask of 1 is refused even if the other
// side accepts.
bool OverlapGrid::canTouch(const Shape& a, const Shape& b) const {
    if (a.owner == b.owner) return false;
    if (!a.filter.trigger && !b.filter.trigger) return false;
    if ((a.filter.category & b.filter.mask) == 0 || (b.filter.category & a.filter.mask) == 0)
        return false;
    return a.filter.motion == Motion::Moving || b.filter.motion == Motion::Moving;
}

bool OverlapGrid::touching(const Shape& a, const Shape& b) const {
    const Outline& oa = a.outline;
    const Outline& ob = b.outline;
    if (oa.circle && ob.circle) {
        const float reach = oa.radius + ob.radius + kTouchTolerance;
        const float dx = a.centre.x - b.centre.x, dy = a.centre.y - b.centre.y;
        return dx * dx + dy * dy < reach * reach;
    }
    if (oa.circle != ob.circle) {
        const Shape& circle = oa.circle ? a : b;
        const Shape& box = oa.circle ? b : a;
        if (box.square) {
            const float dx = outside(circle.centre.x, box.centre.x, box.outline.half.x);
            const float dy = outside(circle.centre.y, box.centre.y, box.outline.half.y);
            const float reach = circle.outline.radius + kSkin + kTouchTolerance;
            return dx * dx + dy * dy < reach * reach;
        }
    } else if (a.square && b.square) {
        // Adding the half extents turns box against box into point against box. Two boxes of half
        // 1 touch with centres 2.015 apart (gap 0.015, under 0.02) but not 2.025 apart. Gaps on
        // both axes combine, so 0.015 each way is about 0.021 and does not touch.
        const float dx = outside(a.centre.x, b.centre.x, oa.half.x + ob.half.x);
        const float dy = outside(a.centre.y, b.centre.y, oa.half.y + ob.half.y);
        const float reach = 2 * kSkin + kTouchTolerance;
        return dx * dx + dy * dy < reach * reach;
    }
    // A box turned off the world's axes: Box2D's own test.
    const auto shapeOf = [](const Outline& o, b2PolygonShape& box,
                            b2CircleShape& circle) -> const b2Shape* {
        if (o.circle) {
            circle.m_radius = o.radius;
            circle.m_p.Set(o.centre.x, o.centre.y);
            return &circle;
        }
        // The box is built unturned because the transform below carries the angle; the polygon
        // brings Box2D's own skin, so kSkin is not added.
        box.SetAsBox(o.half.x, o.half.y, b2Vec2(o.centre.x, o.centre.y), 0);
        return &box;
    };
    // shapeOf returns pointers into these, so they have to outlive the test.
    b2PolygonShape boxA, boxB;
    b2CircleShape circleA, circleB;
    const b2Shape* sa = shapeOf(oa, boxA, circleA);
    const b2Shape* sb = shapeOf(ob, boxB, circleB);
    const b2Transform xa(b2Vec2(a.place.position.x, a.place.position.y), b2Rot(a.place.angle));
    const b2Transform xb(b2Vec2(b.place.position.x, b.place.position.y), b2Rot(b.place.angle));
    return b2TestOverlap(sa, 0, sb, 0, xa, xb);
}

// Brings one shape's contacts up to date and leaves the differences in found_, which the next call
// clears. Placements take effect before the update, so the first of two moved shapes to be tested
// already sees the other's new place and settles the pair for both.
void OverlapGrid::retest(Id id) {
    Shape& s = shapes_[id];
    found_.clear();
    // A new visit number unmarks every shape at once. When the counter wraps to 0, old marks could
    // match again, so they are all reset.
    if (++visit_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        visit_ = 1;
    }
    seen_[id] = visit_;
    // The contacts it had first: each goes on or ends.
    for (std::size_t i = 0; i < s.touching.size();) {
        const Id other = s.touching[i];
        seen_[other] = visit_;
        Shape& t = shapes_[other];
        if (t.done || (canTouch(s, t) && touching(s, t))) {
            ++i;  // a partner tested already has settled the pair
            continue;
        }
        // The last partner moves into this slot, so i stays where it is to look at that one next.
        s.touching[i] = s.touching.back();
        s.touching.pop_back();
        drop(t.touching, id);
        found_.push_back({false, other});
    }
    // Then whatever shares a cell with it and can touch it. Of a crowd in its cells most lie
    // beyond its bounds: those are passed over by their bounds alone, read from one packed list,
    // without reaching their shapes.
    // Widened again, by far more than rounding could move them.
    constexpr float kMargin = 0.01f;
    Bounds mine = listedBounds_[id];
    mine.lower = {mine.lower.x - kMargin, mine.lower.y - kMargin};
    mine.upper = {mine.upper.x + kMargin, mine.upper.y + kMargin};
    const auto look = [&](const std::vector<Id>& list) {
        for (const Id other : list) {
            // Shapes that share several cells meet here more than once; the mark also passes over
            // the shape itself and the partners handled above.
            if (seen_[other] == visit_) continue;
            seen_[other] = visit_;
            const Bounds& theirs = listedBounds_[other];
            if (theirs.lower.x > mine.upper.x || mine.lower.x > theirs.upper.x ||
                theirs.lower.y > mine.upper.y || mine.lower.y > theirs.upper.y) {
                continue;
            }
            Shape& t = shapes_[other];
            // A finished shape has already decided this pair, so it is not reported twice in one
            // update.
            if (t.done || !canTouch(s, t) || !touching(s, t)) continue;
            s.touching.push_back(other);
            t.touching.push_back(id);
            found_.push_back({true, other});
        }
    };
    for (int x = s.cells.x0; x <= s.cells.x1; ++x) {
        for (int y = s.cells.y0; y <= s.cells.y1; ++y) {
            const Cell* cell = cellAt(x, y);
            if (!cell) continue;
            look(cell->triggers);
            // Two plain shapes never touch, so a plain one skips the plain lists.
            if (s.filter.trigger) look(cell->plain);
        }
    }
    s.done = true;
    ++testedLast_;
}

// Flags are cleared only once the whole queue is through, because later tests read done on earlier
// shapes. Ids taken out meanwhile are cleared too, ready for reuse.
void OverlapGrid::finishUpdate() {
    for (const Id id : changed_) {
        shapes_[id].changed = false;
        shapes_[id].done = false;
    }
    changed_.clear();
}

std::vector<OverlapGrid::Id> OverlapGrid::near(Vec2 point, float reach) const {
    reach = std::max(0.0f, reach);
    const Bounds box{{point.x - reach, point.y - reach}, {point.x + reach, point.y + reach}};
    const auto overlaps = [&](const Shape& s) {
        return s.live && s.bounds.lower.x <= box.upper.x && box.lower.x <= s.bounds.upper.x &&
               s.bounds.lower.y <= box.upper.y && box.lower.y <= s.bounds.upper.y;
    };
    std::vector<Id> out;
    const CellRange r = rangeOf(box);
    // Counted in double, as the product can exceed an int. A reach of 10 around the origin covers
    // 11 by 11 = 121 cells; with fewer cells occupied, walking all the shapes is the shorter way.
    const double cellsCovered =
        (static_cast<double>(r.x1) - r.x0 + 1) * (static_cast<double>(r.y1) - r.y0 + 1);
    if (cellsCovered > static_cast<double>(cells_.size())) {
        // A reach wider than the crowd: every shape is a candidate.
        for (Id id = 0; id < shapes_.size(); ++id) {
            if (overlaps(shapes_[id])) out.push_back(id);
        }
        return out;
    }
    for (int x = r.x0; x <= r.x1; ++x) {
        for (int y = r.y0; y <= r.y1; ++y) {
            const Cell* cell = cellAt(x, y);
            if (!cell) continue;
            for (const auto* list : {&cell->triggers, &cell->plain}) {
                for (const Id id : *list) {
                    if (overlaps(shapes_[id])) out.push_back(id);
                }
            }
        }
    }
    // A shape spanning several cells was collected once per cell. Sorting brings the repeats
    // together for unique and gives the same id order as the walk above.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool OverlapGrid::holds(Id id, Vec2 point) const {
    if (!isLive(id)) return false;
    const Shape& s = shapes_[id];
    const float dx = point.x - s.centre.x, dy = point.y - s.centre.y;
    if (s.outline.circle) return dx * dx + dy * dy <= s.outline.radius * s.outline.radius;
    // Into the box's own axes.
    const float lx = s.cos * dx + s.sin * dy;
    // Turns the offset back by the box's angle. For half extents 2 and 1 at a quarter turn, a
    // point 1.5 above the centre becomes lx = 1.5, ly = 0 and is held. Points on the edge count.
    const float ly = -s.sin * dx + s.cos * dy;
    return std::abs(lx) <= s.outline.half.x && std::abs(ly) <= s.outline.half.y;
}

// Like the getters below, this does not check the id, which must be one that add returned. After a
// shape is taken out its bounds stay readable, while its user is null.
OverlapGrid::Bounds OverlapGrid::bounds(Id id) const {
    return shapes_[id].bounds;
}
void* OverlapGrid::user(Id id) const {
    return shapes_[id].user;
}
std::uint32_t OverlapGrid::owner(Id id) const {
    return shapes_[id].owner;
}
// The reference points into shapes_, so an add that grows the vector invalidates it; the same goes
// for outline and placeOf.
const OverlapGrid::Filter& OverlapGrid::filter(Id id) const {
    return shapes_[id].filter;
}
const OverlapGrid::Outline& OverlapGrid::outline(Id id) const {
    return shapes_[id].outline;
}
const OverlapGrid::Place& OverlapGrid::placeOf(Id id) const {
    return shapes_[id].place;
}

}  // namespace village
