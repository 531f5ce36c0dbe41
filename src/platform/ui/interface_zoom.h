#pragma once
// The interface drawn larger than it is laid out, at the player's interface scale, without
// anything overlapping that did not overlap before. Widgets grow in groups: a top-level object
// with everything under it (a button with its caption and prices), or, under a screen that covers
// the whole display, each of the screen's own children; groups that already overlap grow as one.
// Each group grows by the scale at most, and only into its share of the room around it: half
// the gap to each neighbour and the whole margin to the edge of the panel or screen it sits on,
// moving off an edge it is close to. Panels are backdrops and keep their place and size.
//
// Worked out once a frame from the shown widgets; the window draws with it and hit-tests with
// it, so a finger lands where the player sees a button. One screen: it is process-wide.

#include <unordered_map>

#include "platform/base/vec2.h"
#include "platform/ui/rect_layout.h"

namespace village {

class Behaviour;
class GameObject;
class Scene;

class InterfaceZoom {
  public:
    static InterfaceZoom& screen();

    // Works the groups out for the scene's shown widgets at `scale` (1: as laid out).
    void update(const Scene& scene, float scale);
    void clear() { groups_.clear(); }

    // A rectangle of a widget, laid out for `widget`'s object, as shown.
    RectLayout shown(const Behaviour& widget, const RectLayout& laidOut) const;
    // A point on screen in the layout of `widget`'s group, for hit tests and drags.
    Vec2 toLayout(const Behaviour& widget, Vec2 onScreen) const;
    // How much the widget's group grew (its text grows with it).
    float factor(const Behaviour& widget) const;

  private:
    struct Growth {
        Vec2 from;  // the group's top-left corner as laid out
        Vec2 to;    // and as shown
        float factor = 1;
    };
    const Growth* growthOf(const Behaviour& widget) const;

    std::unordered_map<const GameObject*, Growth> groups_;
};

}  // namespace village
