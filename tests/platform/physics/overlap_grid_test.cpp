// The grid against Box2D's own overlap test of every pair: a seeded crowd of boxes and circles,
// some turned, moving in small steps and long jumps, growing, changing filters, leaving and
// coming back under reused ids. After every update the pairs it has reported touching must be
// exactly the pairs Box2D finds touching among those that can touch.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/overlap_grid.h"

namespace village {
namespace {

using Pair = std::pair<OverlapGrid::Id, OverlapGrid::Id>;

// With the smaller id first, a pair named either way round is the same set entry.
Pair ordered(OverlapGrid::Id a, OverlapGrid::Id b) {
    return a < b ? Pair{a, b} : Pair{b, a};
}

bool box2dTouching(const OverlapGrid& g, OverlapGrid::Id a, OverlapGrid::Id b) {
    // Fills one of the caller's two shapes and returns a pointer to it, so those must live until
    // the overlap test is done. The box is built with angle 0 because the turn comes in through
    // the transform; giving it here too would turn it twice.
    auto shape = [](const OverlapGrid::Outline& o, b2PolygonShape& box,
                    b2CircleShape& circle) -> const b2Shape* {
        if (o.circle) {
            circle.m_radius = o.radius;
            circle.m_p.Set(o.centre.x, o.centre.y);
            return &circle;
        }
        box.SetAsBox(o.half.x, o.half.y, b2Vec2(o.centre.x, o.centre.y), 0);
        return &box;
    };
    auto xf = [](const OverlapGrid::Place& p) {
        return b2Transform(b2Vec2(p.position.x, p.position.y), b2Rot(p.angle));
    };
    b2PolygonShape ba, bb;
    b2CircleShape ca, cb;
    return b2TestOverlap(shape(g.outline(a), ba, ca), 0, shape(g.outline(b), bb, cb), 0,
                         xf(g.placeOf(a)), xf(g.placeOf(b)));
}

// States apart from the grid which pairs count: different owners, at least one trigger, each
// category in the other's mask, at least one Moving. A Kinematic trigger over a Fixed shape is
// therefore never expected.
bool mayTouch(const OverlapGrid& g, OverlapGrid::Id a, OverlapGrid::Id b) {
    const auto& fa = g.filter(a);
    const auto& fb = g.filter(b);
    return g.owner(a) != g.owner(b) && (fa.trigger || fb.trigger) &&
           (fa.category & fb.mask) && (fb.category & fa.mask) &&
           (fa.motion == OverlapGrid::Motion::Moving || fb.motion == OverlapGrid::Motion::Moving);
}

TEST(OverlapGrid, ReportsExactlyThePairsBox2DFindsTouching) {
    // The fixed seed repeats the same run on the same library, so a failing round can be reached
    // again.
    std::mt19937 rng(7);
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&](float p) { return real(0, 1) < p; };

    OverlapGrid grid;
    // Built only from begin and end events, so a lost or false one shows as a difference at the
    // next comparison.
    std::set<Pair> reported;
    std::set<OverlapGrid::Id> live;
    std::map<OverlapGrid::Id, Vec2> at;
    const auto randomOutline = [&] {
        OverlapGrid::Outline o;
        o.circle = chance(0.4f);
        o.radius = real(0.1f, 1.5f);
        o.half = {real(0.05f, 2.5f), real(0.05f, 1.5f)};
        o.centre = chance(0.3f) ? Vec2{real(-1, 1), real(-1, 1)} : Vec2{};
        return o;
    };
    const auto randomFilter = [&] {
        OverlapGrid::Filter f;
        f.trigger = chance(0.5f);
        // One bit of 1, 2 or 4. About one mask in five leaves out the shape's own category: 2 then
        // gets 0xfffd, and such a shape touches no other of category 2.
        f.category = static_cast<std::uint16_t>(1u << (rng() % 3));
        f.mask = chance(0.8f) ? 0xffff : static_cast<std::uint16_t>(0xffff & ~f.category);
        const int m = static_cast<int>(rng() % 6);
        f.motion = m < 4 ? OverlapGrid::Motion::Moving
                         : (m == 4 ? OverlapGrid::Motion::Kinematic : OverlapGrid::Motion::Fixed);
        return f;
    };
    const auto placeAt = [&](Vec2 p) {
        return OverlapGrid::Place{p, chance(0.2f) ? real(-3.2f, 3.2f) : 0.0f};
    };
    const auto onEnd = [&](OverlapGrid::Id a, OverlapGrid::Id b) {
        EXPECT_EQ(reported.erase(ordered(a, b)), 1u) << "an end of a pair never begun";
    };
    // The next unused owner. addOne reuses nextOwner - 1 only when this is above 0, as the
    // unsigned 0 - 1 would wrap to 4294967295.
    std::uint32_t nextOwner = 0;
    const auto addOne = [&] {
        const Vec2 p{real(-12, 12), real(-6, 6)};
        // Now and then a second shape of the previous owner.
        const std::uint32_t owner = chance(0.15f) && nextOwner > 0 ? nextOwner - 1 : nextOwner++;
        const OverlapGrid::Id id =
            grid.add(owner, nullptr, randomFilter(), randomOutline(), placeAt(p));
        live.insert(id);
        at[id] = p;
    };
    for (int i = 0; i < 150; ++i) addOne();

    for (int round = 0; round < 120; ++round) {
        // Goes over a copy because shapes are erased from live inside the loop.
        for (const OverlapGrid::Id id : std::vector<OverlapGrid::Id>(live.begin(), live.end())) {
            // One draw picks what happens: of 100 shapes about 30 step, 2 jump, 2 change outline,
            // 2 change filter and 1 leaves. The other 63 stay as they are, and their contacts
            // change only through a neighbour.
            const float r = real(0, 1);
            if (r < 0.3f) {  // a step
                at[id] = {at[id].x + real(-0.3f, 0.3f), at[id].y + real(-0.3f, 0.3f)};
                grid.place(id, grid.outline(id), placeAt(at[id]));
            } else if (r < 0.32f) {  // a long jump, now and then far off the field
                at[id] = chance(0.2f) ? Vec2{real(-1e6f, 1e6f), real(-1e6f, 1e6f)}
                                      : Vec2{real(-12, 12), real(-6, 6)};
                grid.place(id, grid.outline(id), placeAt(at[id]));
            } else if (r < 0.34f) {  // grows or shrinks where it stands
                grid.place(id, randomOutline(), grid.placeOf(id));
            } else if (r < 0.36f) {
                grid.setFilter(id, randomFilter());
            } else if (r < 0.37f) {
                // The pairs this shape was in must be ended during the call. The id may go to a
                // new shape afterwards, and a leftover pair would then be taken for the new one's.
                grid.remove(id, onEnd);
                live.erase(id);
            }
        }
        while (live.size() < 150) addOne();
        grid.update([&](bool began, OverlapGrid::Id a, OverlapGrid::Id b) {
            if (began) {
                EXPECT_TRUE(reported.insert(ordered(a, b)).second) << "a pair begun twice";
            } else {
                EXPECT_EQ(reported.erase(ordered(a, b)), 1u) << "an end of a pair never begun";
            }
        });
        // Tries every pair without the grid's search, 150 * 149 / 2 = 11175 a round.
        std::set<Pair> expected;
        for (auto a = live.begin(); a != live.end(); ++a) {
            for (auto b = std::next(a); b != live.end(); ++b) {
                if (mayTouch(grid, *a, *b) && box2dTouching(grid, *a, *b))
                    expected.insert(ordered(*a, *b));
            }
        }
        ASSERT_EQ(reported, expected) << "round " << round;
        EXPECT_EQ(grid.size(), live.size());
    }
}

TEST(OverlapGrid, FindsWhatHoldsOrComesNearAPoint) {
    OverlapGrid grid;
    OverlapGrid::Outline box;
    box.half = {1, 0.5f};
    OverlapGrid::Outline ring;
    ring.circle = true;
    ring.radius = 0.5f;
    const auto a = grid.add(1, nullptr, {}, box, {{0, 0}, 0});
    const auto turned = grid.add(2, nullptr, {}, box, {{5, 0}, 1.5707964f});  // stands upright
    const auto b = grid.add(3, nullptr, {}, ring, {{-3, 0}, 0});
    const auto far = grid.add(4, nullptr, {}, ring, {{1e7f, 0}, 0});

    EXPECT_TRUE(grid.holds(a, {0.9f, 0.4f}));
    EXPECT_FALSE(grid.holds(a, {0.9f, 0.6f}));
    // Upright, the box reaches 0.5 sideways and 1 up, so a point 0.4 and 0.9 from its centre is
    // inside. The next one, at 0.9 and 0.1, would be inside only if the turn were ignored.
    EXPECT_TRUE(grid.holds(turned, {5.4f, 0.9f}));
    EXPECT_FALSE(grid.holds(turned, {5.9f, 0.1f}));
    EXPECT_TRUE(grid.holds(b, {-3.3f, 0.3f}));
    // 0.4 on both axes is 0.57 from the centre: outside the radius 0.5, though inside the square
    // around the ring.
    EXPECT_FALSE(grid.holds(b, {-3.4f, 0.4f}));

    using Ids = std::vector<OverlapGrid::Id>;
    EXPECT_EQ(grid.near({0, 0}, 0), (Ids{a}));
    // The distance counts to the edge, not the centre: the box ends 0.5 from this point and the
    // ring exactly 1, and both are found. The lists are compared in order too, which here is the
    // order of adding.
    EXPECT_EQ(grid.near({-1.5f, 0}, 1), (Ids{a, b}));
    EXPECT_EQ(grid.near({2.5f, 0}, 2), (Ids{a, turned}));
    EXPECT_EQ(grid.near({0, 0}, 2e7f), (Ids{a, turned, b, far}));  // wider than the crowd
    EXPECT_TRUE(grid.near({0, 40}, 1).empty());
}

}  // namespace
}  // namespace village
