#pragma once
// The nearest shown object of a long list, found through a grid of where the list's objects
// stand instead of by a look at every one. Every figure of a battle looks for the nearest of the
// other side's figures once a second, so looking at each one grows with the square of the armies.
//
// The grids are kept for the last few lists asked about, matched by content (the same objects in
// the same order), and hold the lists' lives, so an object in a grid never gives its address to a
// new one. A grid stays true without looking at its objects again: each object it files tells it
// when it moves (Transform::touch) or is shown or hidden, and an object above them moving,
// showing or hiding makes every grid start anew. Hidden objects (the fallen) lie in no cell until
// shown again.
// What the grid finds is exactly what a walk over the list finds (see nearestShown).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/vec2.h"
#include "platform/scene/object.h"

namespace village {

class GameObject;

class NearestIndex {
  public:
    // The shown object of `list` nearest to `at` and nearer than `best`, and of equally near ones
    // the first in the list: what a walk over the list in order finds when it keeps an object
    // only if it is nearer than the nearest so far. Null when none is.
    static GameObject* nearestShown(const std::vector<Ref<GameObject>>& list, Vec2 at, float best);
    // The same, by that walk itself.
    static GameObject* nearestShownByWalk(const std::vector<Ref<GameObject>>& list, Vec2 at,
                                          float best);

    // Lists shorter than this are walked: a grid would not pay for itself.
    static constexpr std::size_t kShortestGridded = 64;

    // Told by a filed object when its transform changes or it is shown or hidden (`grid` is the
    // number it was filed under: one of the grids, or a mark below).
    static void moved(std::uint8_t grid, std::uint32_t slot);

    // The number of grids kept.
    static constexpr int kGrids = 4;
    // Filed by more than one grid: every grid looks again at all such objects of its own.
    static constexpr std::uint8_t kShared = 254;
    // Above a filed object: when it changes, every grid starts anew.
    static constexpr std::uint8_t kAbove = 255;

  private:
    class Grid;
    static Grid& grid(int number);
    static Grid grids_[kGrids];
};

}  // namespace village
