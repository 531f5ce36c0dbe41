#include "platform/scene/nearest_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/scene/game_object.h"

namespace village {
namespace {

bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A cell coordinate from a position along one axis, in grid cells; outside the grid, its edge.
int cellAlong(float cells, int count) {
    if (!(cells >= 0)) return 0;
    if (cells >= static_cast<float>(count)) return count - 1;
    return static_cast<int>(cells);
}

static_assert(sizeof(Ref<GameObject>) == sizeof(Life*),
              "a list of references is compared as the lives it points at");

}  // namespace

// One list's objects filed by the cell of the grid they stand in. Cells are squares over the
// box the objects stood in when the grid was made; the edge cells reach out without end, so an
// object that walks out of the box is filed at the edge.
class NearestIndex::Grid {
  public:
    std::uint64_t lastUse = 0;

    bool holds(const std::vector<Ref<GameObject>>& list) const {
        return !lives_.empty() && lives_.size() == list.size() &&
               std::memcmp(lives_.data(), list.data(), list.size() * sizeof(Life*)) == 0;
    }
    bool files(std::uint32_t slot, const GameObject* o) const {
        return slot < lives_.size() && lives_[slot].get() == o;
    }

    void build(const std::vector<Ref<GameObject>>& list);
    GameObject* nearest(Vec2 at, float best);
    GameObject* walk(Vec2 at, float best) const { return nearestShownByWalk(lives_, at, best); }

    void noteMove(std::uint32_t slot) {
        if (stale_) return;
        moved_.push_back(slot);
        if (moved_.size() > 4 * lives_.size() + 64) stale_ = true;
    }
    void restart() { stale_ = !lives_.empty(); }
    void noteSharedMoved() { sharedMoved_ = true; }
    void share(std::uint32_t slot) { shared_.push_back(slot); }

  private:
    static constexpr std::uint32_t kGone = ~std::uint32_t{0};         // destroyed, never seen again
    static constexpr std::uint32_t kNowhere = ~std::uint32_t{0} - 1;  // no finite position
    static constexpr std::uint32_t kHidden = ~std::uint32_t{0} - 2;   // in no cell until shown

    struct Search {
        Vec2 at;
        float best;
        GameObject* found = nullptr;
        std::uint32_t foundSlot = 0;
    };

    std::uint32_t cellOf(Vec2 p) const {
        const int ix = cellAlong((p.x - x0_) * inverse_, nx_);
        const int iy = cellAlong((p.y - y0_) * inverse_, ny_);
        return static_cast<std::uint32_t>(iy * nx_ + ix);
    }
    void watch(GameObject& o, std::uint32_t slot);
    void file(std::uint32_t slot, std::uint32_t cell);
    void refile(std::uint32_t slot);
    void catchUp();
    void look(Search& s, std::uint32_t slot) const;
    void lookInCell(Search& s, std::uint32_t cell) const;
    // How far a point is at least from what column `ix` (row `iy`) may hold: the edge ones
    // reach out to the farthest filed position.
    float gapAlongX(float x, int ix) const;
    float gapAlongY(float y, int iy) const;
    float gap(Vec2 at, int ix, int iy) const {
        const float dx = gapAlongX(at.x, ix), dy = gapAlongY(at.y, iy);
        return std::sqrt(dx * dx + dy * dy);
    }

    std::uint8_t number_ = 0;             // what the filed objects' transforms hold
    std::vector<Ref<GameObject>> lives_;  // the list, holding its objects' lives
    std::vector<std::uint32_t> cellOfSlot_;
    // Where each shown object stood when last filed: it has not moved since, or it would have
    // told the grid, which files it again before a search.
    std::vector<Vec2> filedAt_;
    std::vector<std::vector<std::uint32_t>> cells_;  // slots; one whose cell is another moved on
    std::vector<std::uint32_t> nowhere_;             // slots looked at by every search
    std::vector<std::uint32_t> shared_;              // slots other grids file too
    std::vector<std::uint32_t> moved_;               // slots told of since the last search
    std::size_t strays_ = 0;                         // slots left behind in a cell by a move
    bool stale_ = false;
    bool sharedMoved_ = false;
    float x0_ = 0, y0_ = 0;
    // Every finite position filed since the grid was made lies in here.
    float lowX_ = 0, highX_ = 0, lowY_ = 0, highY_ = 0;
    float size_ = 1, inverse_ = 1;  // a cell's side in world units, and one over it
    int nx_ = 1, ny_ = 1;
    float slack_ = 0;  // what rounding may move a filed position past its cell's bounds, and more
};

// One set for the program, like the transforms' stamps: the engine and its objects stay on one
// thread.
NearestIndex::Grid NearestIndex::grids_[NearestIndex::kGrids];

NearestIndex::Grid& NearestIndex::grid(int number) {
    return grids_[number - 1];
}

void NearestIndex::moved(std::uint8_t number, std::uint32_t slot) {
    if (number == kAbove) {
        for (int i = 1; i <= kGrids; ++i) grid(i).restart();
    } else if (number == kShared) {
        for (int i = 1; i <= kGrids; ++i) grid(i).noteSharedMoved();
    } else if (number >= 1 && number <= kGrids) {
        grid(number).noteMove(slot);
    }
}

GameObject* NearestIndex::nearestShownByWalk(const std::vector<Ref<GameObject>>& list, Vec2 at,
                                             float best) {
    GameObject* found = nullptr;
    for (const Ref<GameObject>& r : list) {
        GameObject* o = r.get();
        if (!o || !o->activeInHierarchy()) continue;
        const float d = Vec2::distance(at, o->transform().position());
        if (d < best) {
            best = d;
            found = o;
        }
    }
    return found;
}

GameObject* NearestIndex::nearestShown(const std::vector<Ref<GameObject>>& list, Vec2 at,
                                       float best) {
    if (list.size() < kShortestGridded || list.size() > (std::size_t{1} << 30)) {
        return nearestShownByWalk(list, at, best);
    }
    static std::uint64_t uses = 0;
    Grid* chosen = nullptr;
    for (int i = 1; i <= kGrids && !chosen; ++i) {
        if (grid(i).holds(list)) chosen = &grid(i);
    }
    if (!chosen) {
        chosen = &grid(1);
        for (int i = 2; i <= kGrids; ++i) {
            if (grid(i).lastUse < chosen->lastUse) chosen = &grid(i);
        }
        chosen->build(list);
    }
    chosen->lastUse = ++uses;
    if (!finite(at) || !std::isfinite(best)) return chosen->walk(at, best);
    return chosen->nearest(at, best);
}

void NearestIndex::Grid::build(const std::vector<Ref<GameObject>>& list) {
    number_ = static_cast<std::uint8_t>(this - grids_ + 1);
    if (&list != &lives_) lives_.assign(list.begin(), list.end());
    const std::size_t n = lives_.size();
    cellOfSlot_.assign(n, kGone);
    filedAt_.assign(n, Vec2{});
    nowhere_.clear();
    shared_.clear();
    moved_.clear();
    strays_ = 0;
    stale_ = false;
    sharedMoved_ = false;

    std::vector<Vec2> at(n);
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::size_t placed = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        GameObject* o = lives_[i].get();
        if (!o) continue;
        watch(*o, i);
        if (!o->activeInHierarchy()) {
            cellOfSlot_[i] = kHidden;
            continue;
        }
        at[i] = o->transform().position();
        filedAt_[i] = at[i];
        if (!finite(at[i])) {
            cellOfSlot_[i] = kNowhere;
            nowhere_.push_back(i);
            continue;
        }
        minX = std::min(minX, at[i].x);
        maxX = std::max(maxX, at[i].x);
        minY = std::min(minY, at[i].y);
        maxY = std::max(maxY, at[i].y);
        ++placed;
    }
    // About four objects a cell, were they spread evenly over the box.
    const float w = placed ? maxX - minX : 0, h = placed ? maxY - minY : 0;
    const float span = std::max(w, h);
    size_ = 1;
    if (span > 0) {
        const float area = std::max(w, span / 64) * std::max(h, span / 64);
        size_ = std::sqrt(area / std::max(1.0f, static_cast<float>(placed) / 4));
    }
    inverse_ = 1 / size_;
    nx_ = std::clamp(static_cast<int>(w * inverse_) + 1, 1, 256);
    ny_ = std::clamp(static_cast<int>(h * inverse_) + 1, 1, 256);
    x0_ = placed ? minX : 0;
    lowX_ = x0_;
    highX_ = placed ? maxX : 0;
    lowY_ = placed ? minY : 0;
    highY_ = placed ? maxY : 0;
    y0_ = placed ? minY : 0;
    slack_ = 1e-4f * (1 + std::fabs(x0_) + std::fabs(y0_) + size_ * static_cast<float>(nx_ + ny_));
    cells_.resize(static_cast<std::size_t>(nx_ * ny_));
    for (auto& c : cells_) c.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (cellOfSlot_[i] == kGone && lives_[i].get()) file(i, cellOf(at[i]));
    }
}

// Asks the object's transform, and those above it, to tell of their changes.
void NearestIndex::Grid::watch(GameObject& o, std::uint32_t slot) {
    Transform& t = o.transform();
    std::uint8_t& by = t.watchedBy_;
    if (by == kShared) {
        shared_.push_back(slot);
    } else if (by >= 1 && by <= kGrids && (by != number_ || t.watchSlot_ < slot) &&
               NearestIndex::grid(by).files(t.watchSlot_, &o)) {
        // Filed by another grid, or twice in this list: it tells every grid of its moves, and
        // each looks again at all such objects of its own.
        NearestIndex::grid(by).share(t.watchSlot_);
        shared_.push_back(slot);
        by = kShared;
    } else if (by != kAbove) {
        by = number_;
        t.watchSlot_ = slot;
    }
    for (GameObject* p = t.parent(); p && p->transform().watchedBy_ != kAbove;
         p = p->transform().parent()) {
        p->transform().watchedBy_ = kAbove;
    }
}

void NearestIndex::Grid::file(std::uint32_t slot, std::uint32_t cell) {
    cellOfSlot_[slot] = cell;
    if (cell == kNowhere)
        nowhere_.push_back(slot);
    else
        cells_[cell].push_back(slot);
}

void NearestIndex::Grid::refile(std::uint32_t slot) {
    if (slot >= lives_.size() || cellOfSlot_[slot] == kGone) return;
    GameObject* o = lives_[slot].get();
    if (!o) {
        cellOfSlot_[slot] = kGone;
        return;
    }
    if (!o->activeInHierarchy()) {
        if (cellOfSlot_[slot] != kHidden) {
            cellOfSlot_[slot] = kHidden;
            if (++strays_ > lives_.size() + 64) stale_ = true;
        }
        return;
    }
    const Vec2 p = o->transform().position();
    filedAt_[slot] = p;
    const bool placed = finite(p);
    if (placed) {
        lowX_ = std::min(lowX_, p.x);
        highX_ = std::max(highX_, p.x);
        lowY_ = std::min(lowY_, p.y);
        highY_ = std::max(highY_, p.y);
    }
    const std::uint32_t cell = placed ? cellOf(p) : kNowhere;
    if (cell == cellOfSlot_[slot]) return;
    file(slot, cell);
    if (++strays_ > lives_.size() + 64) stale_ = true;
}

void NearestIndex::Grid::catchUp() {
    if (!stale_) {
        for (std::uint32_t slot : moved_) refile(slot);
        if (sharedMoved_) {
            for (std::uint32_t slot : shared_) refile(slot);
        }
    }
    moved_.clear();
    sharedMoved_ = false;
    if (stale_) build(lives_);
}

void NearestIndex::Grid::look(Search& s, std::uint32_t slot) const {
    // Filed in a cell, it is shown and stands where it was filed: only whether it was destroyed
    // is read from the object's life, not the object itself.
    GameObject* o = lives_[slot].get();
    if (!o) return;
    const float d = Vec2::distance(s.at, filedAt_[slot]);
    // As the walk over the list: nearer wins, and of equally near ones the first in the list.
    if (d < s.best || (d == s.best && s.found && slot < s.foundSlot)) {
        s.best = d;
        s.found = o;
        s.foundSlot = slot;
    }
}

void NearestIndex::Grid::lookInCell(Search& s, std::uint32_t cell) const {
    for (std::uint32_t slot : cells_[cell]) {
        if (cellOfSlot_[slot] == cell) look(s, slot);
    }
}

namespace {

// How far `v` lies outside cell `i` of `count` along one axis, the first and the last cell
// reaching out to `low` and `high`, the bounds of what the axis holds.
float outside(float v, float origin, float size, int i, int count, float low, float high) {
    const float from = i > 0 ? std::max(low, origin + static_cast<float>(i) * size) : low;
    const float to =
        i < count - 1 ? std::min(high, origin + static_cast<float>(i + 1) * size) : high;
    if (v < from) return from - v;
    if (v > to) return v - to;
    return 0;
}

}  // namespace

float NearestIndex::Grid::gapAlongX(float x, int ix) const {
    return outside(x, x0_, size_, ix, nx_, lowX_, highX_);
}

float NearestIndex::Grid::gapAlongY(float y, int iy) const {
    return outside(y, y0_, size_, iy, ny_, lowY_, highY_);
}

GameObject* NearestIndex::Grid::nearest(Vec2 at, float best) {
    catchUp();
    Search s{at, best};
    for (std::uint32_t slot : nowhere_) {
        if (cellOfSlot_[slot] == kNowhere) look(s, slot);
    }
    // Rings of cells around the one `at` falls in (or the edge cell nearest it). A cell of ring r
    // lies in one of the ring's outer columns or rows, so it is at least as far as the nearest of
    // those, and farther with every ring: the rings end once that is farther than the nearest
    // so far, widened by what rounding could hide, and a cell is passed over when even its
    // nearest point is. What is passed over the walk would not have kept.
    const int cx = cellAlong((at.x - x0_) * inverse_, nx_);
    const int cy = cellAlong((at.y - y0_) * inverse_, ny_);
    const float slack = slack_ + 1e-4f * (std::fabs(at.x) + std::fabs(at.y));
    const int lastRing = std::max(std::max(cx, nx_ - 1 - cx), std::max(cy, ny_ - 1 - cy));
    const auto farther = [&](float away) { return away > s.best * (1 + 1e-5f) + slack; };
    const auto visit = [&](int ix, int iy) {
        const std::uint32_t cell = static_cast<std::uint32_t>(iy * nx_ + ix);
        if (!cells_[cell].empty() && !farther(gap(at, ix, iy))) lookInCell(s, cell);
    };
    visit(cx, cy);
    for (int r = 1; r <= lastRing; ++r) {
        float ring = std::numeric_limits<float>::max();
        if (cx - r >= 0) ring = std::min(ring, gapAlongX(at.x, cx - r));
        if (cx + r < nx_) ring = std::min(ring, gapAlongX(at.x, cx + r));
        if (cy - r >= 0) ring = std::min(ring, gapAlongY(at.y, cy - r));
        if (cy + r < ny_) ring = std::min(ring, gapAlongY(at.y, cy + r));
        if (farther(ring)) break;
        const int left = std::max(0, cx - r), right = std::min(nx_ - 1, cx + r);
        if (cy - r >= 0) {
            for (int ix = left; ix <= right; ++ix) visit(ix, cy - r);
        }
        if (cy + r < ny_) {
            for (int ix = left; ix <= right; ++ix) visit(ix, cy + r);
        }
        const int bottom = std::max(0, cy - r + 1), top = std::min(ny_ - 1, cy + r - 1);
        for (int iy = bottom; iy <= top; ++iy) {
            if (cx - r >= 0) visit(cx - r, iy);
            if (cx + r < nx_) visit(cx + r, iy);
        }
    }
    return s.found;
}

}  // namespace village
