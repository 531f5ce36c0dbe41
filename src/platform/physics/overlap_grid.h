#pragma once
// Which shapes overlap, found with a uniform grid of square cells: every shape is listed in the
// cells its bounds cover, and a shape that moved is tested only against the shapes listed in its
// own cells. A crowd packed into one place therefore costs in proportion to how many shapes touch
// each one, never to the square of the crowd.
//
// Only pairs that can matter are tested: shapes of different owners, at least one of them a
// trigger, whose filters meet, and at least one of them moving (two resting shapes, fixed or
// kinematic, never report anything to each other). A pair keeps its state until one of its
// shapes is placed again or changes its filter; `update` then reports what began or ended.
//
// Shapes touch as the physics library's do: a box carries a thin skin of kSkin around it, a
// circle none, and two shapes touch while the gap between them is less than their skins.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/vec2.h"

namespace village {

class OverlapGrid {
  public:
    using Id = std::uint32_t;
    static constexpr float kSkin = 0.01f;      // world units, around a box
    static constexpr float kCellSize = 2.0f;   // world units; about one figure and its reach

    enum class Motion : std::uint8_t { Moving, Kinematic, Fixed };
    struct Filter {
        std::uint16_t category = 1;  // the layer bit of the shape
        std::uint16_t mask = 0xffff;  // the layer bits it meets
        Motion motion = Motion::Moving;
        bool trigger = false;
    };
    // A shape in its owner's frame: a box of half extents `half` around `centre`, or a circle of
    // `radius` around it.
    struct Outline {
        bool circle = false;
        Vec2 centre;
        Vec2 half;
        float radius = 0;
    };
    // Where the owner stands: a position and an angle in radians.
    struct Place {
        Vec2 position;
        float angle = 0;
    };
    struct Bounds {
        Vec2 lower, upper;
    };

    OverlapGrid();
    ~OverlapGrid();
    OverlapGrid(const OverlapGrid&) = delete;
    OverlapGrid& operator=(const OverlapGrid&) = delete;

    // A new shape of `owner` (shapes of one owner never touch each other), tested at the next
    // update. `user` is handed back with every report.
    Id add(std::uint32_t owner, void* user, const Filter& filter, const Outline& outline,
           const Place& place);
    // Takes the shape out at once, reporting the end of each contact it had.
    template <class Ended>
    void remove(Id id, Ended&& ended) {
        for (Id other : takeOut(id)) ended(id, other);
    }
    // Moves, reshapes or refilters a shape; it is tested again at the next update.
    void place(Id id, const Outline& outline, const Place& place);
    void setFilter(Id id, const Filter& filter);

    // Tests every pair with a shape placed or refiltered since the last update, reporting
    // `report(began, a, b)` for each pair that began or stopped touching, in a repeatable order.
    template <class Report>
    void update(Report&& report) {
        testedLast_ = 0;
        for (std::size_t i = 0; i < changed_.size(); ++i) {
            const Id id = changed_[i];
            if (!isLive(id)) continue;
            retest(id);
            for (const Change& c : found_) report(c.began, id, c.other);
        }
        finishUpdate();
    }

    // The shapes whose bounds (skin included) come within `reach` of the point, in a repeatable
    // order; and whether a shape holds the point itself (its skin left out).
    std::vector<Id> near(Vec2 point, float reach) const;
    bool holds(Id id, Vec2 point) const;
    Bounds bounds(Id id) const;
    void* user(Id id) const;
    std::uint32_t owner(Id id) const;
    const Filter& filter(Id id) const;
    const Outline& outline(Id id) const;
    const Place& placeOf(Id id) const;

    std::size_t size() const { return live_; }
    // Shapes tested again at the last update.
    std::size_t testedLastUpdate() const { return testedLast_; }

  private:
    struct Shape;
    struct Cell {
        std::vector<Id> triggers;
        std::vector<Id> plain;
    };
    struct CellRange {
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
        bool operator==(const CellRange&) const = default;
    };
    struct Change {
        bool began;
        Id other;
    };

    bool isLive(Id id) const;
    std::vector<Id> takeOut(Id id);
    void markChanged(Id id);
    void reshape(Shape& s);
    CellRange rangeOf(const Bounds& b) const;
    void enter(Id id, const CellRange& r);
    void leave(Id id, const CellRange& r);
    Cell* cellAt(int x, int y);
    const Cell* cellAt(int x, int y) const;
    bool canTouch(const Shape& a, const Shape& b) const;
    bool touching(const Shape& a, const Shape& b) const;
    // Tests one changed shape against its partners and its cells, filling found_.
    void retest(Id id);
    void finishUpdate();
    static void drop(std::vector<Id>& list, Id id);

    std::vector<Shape> shapes_;
    std::vector<Id> free_;
    std::unordered_map<std::uint64_t, Cell> cells_;
    std::vector<Id> changed_;
    std::vector<Change> found_;
    std::vector<std::uint32_t> seen_;  // per shape, the visit it was last looked at in
    // Per shape, its bounds widened by the touch tolerance, as it is listed in the cells: two
    // shapes whose listed bounds stay well apart cannot touch.
    std::vector<Bounds> listedBounds_;
    std::uint32_t visit_ = 0;
    std::size_t live_ = 0;
    std::size_t testedLast_ = 0;
};

}  // namespace village
