#include "platform/ui/interface_zoom.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/ui/panel.h"
#include "platform/ui/value_slider.h"
#include "platform/ui/widget.h"

namespace village {
namespace {

// What a widget covers when drawn: a slider's knob stands out past its bar at both ends.
RectLayout drawnArea(const Widget& w) {
    if (auto* s = dynamic_cast<const ValueSlider*>(&w)) {
        const float k = s->knobSize();
        return {{w.rect.position.x - k / 2, w.rect.center().y - k / 2}, {w.rect.size.x + k, k}};
    }
    return w.rect;
}

bool coversScreen(const RectLayout& r) {
    return r.position.x <= 0 && r.position.y <= 0 &&
           r.position.x + r.size.x >= RectLayout::kReferenceWidth &&
           r.position.y + r.size.y >= RectLayout::kReferenceHeight;
}

bool isScreen(const GameObject& obj) {
    for (const auto& b : obj.behaviours())
        if (auto* p = dynamic_cast<const Panel*>(b.get()); p && p->enabled() && coversScreen(p->rect))
            return true;
    return false;
}

RectLayout unite(const RectLayout& a, const RectLayout& b) {
    const Vec2 lo{std::min(a.position.x, b.position.x), std::min(a.position.y, b.position.y)};
    const Vec2 hi{std::max(a.position.x + a.size.x, b.position.x + b.size.x),
                  std::max(a.position.y + a.size.y, b.position.y + b.size.y)};
    return {lo, hi - lo};
}

bool overlap(const RectLayout& a, const RectLayout& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

bool inside(const RectLayout& inner, const RectLayout& outer) {
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y;
}

// The object whose tree grows as one: the top-level one, or the child of a screen on the way.
const GameObject* groupOf(const GameObject& obj) {
    std::vector<const GameObject*> path;
    for (const GameObject* o = &obj; o; o = o->transform().parent()) path.push_back(o);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (!isScreen(**it) || *it == &obj) return *it;
    return &obj;
}

// The screen a widget is on: its topmost ancestor covering the display, or null for the scene's
// own interface. Widgets on different screens never meet: one is drawn over the other.
const GameObject* layerOf(const GameObject& obj) {
    const GameObject* layer = nullptr;
    for (const GameObject* o = &obj; o; o = o->transform().parent())
        if (isScreen(*o)) layer = o;
    return layer;
}

struct Group {
    const GameObject* layer;
    RectLayout box;
    std::vector<const GameObject*> members;
};

// Room on each side of `g`: left, right, top, bottom.
struct Room {
    float left, right, top, bottom;
};

// Reference pixels of a panel kept clear at its edges.
constexpr float kPanelRim = 20;

}  // namespace

InterfaceZoom& InterfaceZoom::screen() {
    static InterfaceZoom zoom;
    return zoom;
}

void InterfaceZoom::update(const Scene& scene, float scale) {
    groups_.clear();
    if (!(scale > 1)) return;
    std::vector<RectLayout> backdrops;
    std::unordered_map<const GameObject*, std::size_t> index;
    std::vector<Group> groups;
    for (const auto& obj : scene.objects()) {
        if (!obj || !obj->activeInHierarchy()) continue;
        for (const auto& b : obj->behaviours()) {
            auto* w = dynamic_cast<const Widget*>(b.get());
            if (!w || !w->enabled() || !(w->rect.size.x > 0 && w->rect.size.y > 0)) continue;
            if (dynamic_cast<const Panel*>(w)) {
                if (!coversScreen(w->rect)) backdrops.push_back(w->rect);
                continue;
            }
            const GameObject* g = groupOf(*obj);
            const RectLayout area = drawnArea(*w);
            auto [it, fresh] = index.try_emplace(g, groups.size());
            if (fresh) groups.push_back({layerOf(*g), area, {g}});
            else groups[it->second].box = unite(groups[it->second].box, area);
        }
    }
    // Groups that overlap already grow as one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < groups.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < groups.size() && !merged; ++j)
                if (groups[i].layer == groups[j].layer && overlap(groups[i].box, groups[j].box)) {
                    groups[i].box = unite(groups[i].box, groups[j].box);
                    groups[i].members.insert(groups[i].members.end(), groups[j].members.begin(),
                                             groups[j].members.end());
                    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    std::vector<Room> rooms(groups.size());
    std::vector<float> factors(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const RectLayout& r = groups[i].box;
        // The smallest backdrop that holds the group, else the screen.
        RectLayout bound{{0, 0}, {RectLayout::kReferenceWidth, RectLayout::kReferenceHeight}};
        for (const RectLayout& b : backdrops)
            if (inside(r, b) && b.size.x * b.size.y < bound.size.x * bound.size.y) bound = b;
        // Inside a panel, a rim of it stays in sight around what grows.
        if (bound.size.x < RectLayout::kReferenceWidth || bound.size.y < RectLayout::kReferenceHeight) {
            const float rim = std::min({kPanelRim, (r.position.x - bound.position.x) / 2,
                                        (r.position.y - bound.position.y) / 2});
            bound = {bound.position + Vec2{rim, rim}, bound.size - Vec2{2 * rim, 2 * rim}};
        }
        Room room{r.position.x - bound.position.x,
                  bound.position.x + bound.size.x - (r.position.x + r.size.x),
                  r.position.y - bound.position.y,
                  bound.position.y + bound.size.y - (r.position.y + r.size.y)};
        for (std::size_t j = 0; j < groups.size(); ++j) {
            if (j == i || groups[j].layer != groups[i].layer) continue;
            const RectLayout& o = groups[j].box;
            const float gapRight = o.position.x - (r.position.x + r.size.x);
            const float gapLeft = r.position.x - (o.position.x + o.size.x);
            const float gapBelow = o.position.y - (r.position.y + r.size.y);
            const float gapAbove = r.position.y - (o.position.y + o.size.y);
            const float gapX = std::max(gapRight, gapLeft);
            const float gapY = std::max(gapBelow, gapAbove);
            // Both keep to their half of the gap along the axis that parts them most, so that
            // neither can reach the other there.
            if (gapX >= gapY) {
                if (gapRight >= gapLeft) room.right = std::min(room.right, gapRight / 2);
                else room.left = std::min(room.left, gapLeft / 2);
            } else {
                if (gapBelow >= gapAbove) room.bottom = std::min(room.bottom, gapBelow / 2);
                else room.top = std::min(room.top, gapAbove / 2);
            }
        }
        room = {std::max(room.left, 0.0f), std::max(room.right, 0.0f), std::max(room.top, 0.0f),
                std::max(room.bottom, 0.0f)};
        rooms[i] = room;
        factors[i] = std::max(1.0f, std::min({scale, 1 + (room.left + room.right) / r.size.x,
                                              1 + (room.top + room.bottom) / r.size.y}));
    }
    // Groups of one size on one screen are one kind of control (a row of links, a column of
    // buttons): they keep one size, the one the tightest of them can take.
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (std::size_t j = 0; j < groups.size(); ++j)
            if (groups[i].layer == groups[j].layer &&
                std::abs(groups[i].box.size.x - groups[j].box.size.x) < 1 &&
                std::abs(groups[i].box.size.y - groups[j].box.size.y) < 1)
                factors[i] = std::min(factors[i], factors[j]);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const RectLayout& r = groups[i].box;
        const Room& room = rooms[i];
        const float f = factors[i];
        // Evenly on both sides, unless one side has less room: then off that edge.
        auto lowGrowth = [](float grow, float lowRoom, float highRoom) {
            return std::clamp(grow / 2, grow - highRoom, lowRoom);
        };
        const float gx = r.size.x * (f - 1);
        const float gy = r.size.y * (f - 1);
        const Vec2 to{r.position.x - lowGrowth(gx, room.left, room.right),
                      r.position.y - lowGrowth(gy, room.top, room.bottom)};
        for (const GameObject* m : groups[i].members) groups_[m] = {r.position, to, f};
    }
}

const InterfaceZoom::Growth* InterfaceZoom::growthOf(const Behaviour& widget) const {
    if (groups_.empty()) return nullptr;
    const GameObject* g = groupOf(widget.gameObject());
    auto it = groups_.find(g);
    return it == groups_.end() ? nullptr : &it->second;
}

RectLayout InterfaceZoom::shown(const Behaviour& widget, const RectLayout& r) const {
    const Growth* g = growthOf(widget);
    if (!g) return r;
    return {g->to + (r.position - g->from) * g->factor, r.size * g->factor};
}

Vec2 InterfaceZoom::toLayout(const Behaviour& widget, Vec2 p) const {
    const Growth* g = growthOf(widget);
    if (!g) return p;
    return g->from + (p - g->to) / g->factor;
}

float InterfaceZoom::factor(const Behaviour& widget) const {
    const Growth* g = growthOf(widget);
    return g ? g->factor : 1;
}

}  // namespace village
