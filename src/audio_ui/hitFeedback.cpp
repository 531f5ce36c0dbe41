#include "audio_ui/hitFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/prefetch.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "workers/health.h"

namespace village {
namespace {

constexpr Color kStruck{1.0f, 0.35f, 0.3f, 1};
constexpr Color kOurLoss{1.0f, 0.45f, 0.35f, 1};   // damage taken by the player's side
constexpr Color kTheirLoss{1.0f, 0.92f, 0.4f, 1};  // damage dealt to the other side
constexpr Color kRimColor{0.12f, 0.07f, 0.04f, 0.9f};

}  // namespace

void hitFeedback::visit(Fields&) {}

std::vector<const Text*> hitFeedback::numbers() const {
    std::vector<const Text*> out;
    for (const Number& n : numbers_) {
        if (const Text* t = n.label.get(); t && t->gameObject().activeSelf()) out.push_back(t);
    }
    return out;
}

void hitFeedback::refresh(float now) {
    nextRefresh_ = now + kRefreshSeconds;
    // The scene lists healths in the order they were made, as the last look did, so each one
    // still here is found after the one found before it.
    looked_.clear();
    std::size_t from = 0;
    for (health* h : scene().findAll<health>()) {
        float last = h->healthAmount;
        for (std::size_t k = from; k < watched_.size(); ++k) {
            if (watched_[k].raw == h && watched_[k].life.get() == h) {
                last = watched_[k].last;
                from = k + 1;
                break;
            }
        }
        looked_.push_back({h, h, &h->healthAmount, last});
    }
    watched_.swap(looked_);
}

void hitFeedback::update() {
    const float now = engine().time().realtimeSinceStartup();
    if (now >= nextRefresh_) refresh(now);
    // The healths lie scattered over the heap: each one's life and its amount are asked for a
    // few places ahead, so the waits overlap.
    const std::size_t n = watched_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 8 < n) prefetchMemory(watched_[i + 8].life.life().get());
        if (i + 4 < n) prefetchMemory(watched_[i + 4].amount);
        Watched& w = watched_[i];
        health* h = w.life.get();
        // A health that has not changed asks nothing more of its figure, shown or not.
        if (!h || h->healthAmount == w.last || !h->gameObject().activeInHierarchy()) continue;
        const float lost = w.last - h->healthAmount;
        w.last = h->healthAmount;
        if (lost > 0.01f) struck(*h, lost, now);
    }
    animate(now);
}

void hitFeedback::struck(health& life, float damage, float now) {
    const GameObject& figure = life.gameObject();
    Figure* f = nullptr;
    for (Figure& g : red_.figures) {
        if (g.figure == &figure) {
            f = &g;
            break;
        }
    }
    if (!f) f = &red_.figures.emplace_back(Figure{&figure, now, {}});
    std::vector<std::unique_ptr<Branch>>& before = red_.before;
    before.clear();
    before.swap(f->branches);
    std::unique_ptr<Branch> own = newBranch();
    for (const auto& b : figure.behaviours()) {
        if (auto* r = kindCast<SpriteRenderer>(b.get())) take(*own, *r);
    }
    f->branches.push_back(std::move(own));
    // Children keep their order while others come and go, so each is looked for after the last
    // one found.
    // A figure full of stuck arrows has dozens of children, each out of the caches, as are the
    // branches last found below them: both are asked for a few places ahead.
    constexpr std::size_t kAhead = 4;
    const std::vector<GameObject*>& children = figure.transform().children();
    std::size_t next = 1;
    for (std::size_t c = 0; c < children.size(); ++c) {
        if (c + kAhead < children.size()) children[c + kAhead]->prefetchTree();
        if (next + kAhead < before.size()) prefetchMemory(before[next + kAhead].get());
        GameObject* child = children[c];
        std::unique_ptr<Branch>* same = nullptr;
        for (std::size_t k = next; k < before.size(); ++k) {
            if (before[k] && before[k]->root == child) {
                same = &before[k];
                next = k + 1;
                break;
            }
        }
        if (same && (*same)->whole && (*same)->tree == child->treeStamp()) {
            f->branches.push_back(std::move(*same));
            continue;
        }
        std::unique_ptr<Branch> fresh = newBranch();
        fresh->root = child;
        fresh->tree = child->treeStamp();
        found_.clear();
        child->getComponentsInChildren(found_);
        for (SpriteRenderer* r : found_) take(*fresh, *r);
        f->branches.push_back(std::move(fresh));
    }
    // What is no longer found keeps the time it had.
    for (std::unique_ptr<Branch>& b : before) {
        if (!b) continue;
        b->until = f->until;
        red_.left.push_back(std::move(b));
    }
    before.clear();
    f->until = now + kFlashSeconds;  // struck again: the same red lasts longer
    showNumber(life, damage, now);
}

void hitFeedback::take(Branch& b, SpriteRenderer& r) {
    const std::size_t index = b.parts.size();
    auto [it, fresh] = red_.holding.try_emplace(&r);
    if (!fresh) {
        Branch* from = it->second.branch;
        Part& held = from->parts[it->second.index];
        if (held.part.get() == &r) {
            // Red already: it keeps the colour it had before it first went red.
            b.parts.push_back(std::move(held));
            held.key = nullptr;
            held.part.reset();
            from->whole = false;
            it->second = {&b, index};
            return;
        }
    }
    b.parts.push_back({&r, &r, r.color});
    r.color = {r.color.r * kStruck.r, r.color.g * kStruck.g, r.color.b * kStruck.b, r.color.a};
    it->second = {&b, index};
}

void hitFeedback::fade(Branch& b) {
    for (std::size_t k = 0; k < b.parts.size(); ++k) {
        const Part& p = b.parts[k];
        if (!p.key) continue;
        if (SpriteRenderer* r = p.part.get()) r->color = p.rest;
        if (auto h = red_.holding.find(p.key);
            h != red_.holding.end() && h->second.branch == &b && h->second.index == k)
            red_.holding.erase(h);
    }
}

std::unique_ptr<hitFeedback::Branch> hitFeedback::newBranch() {
    if (red_.spare.empty()) return std::make_unique<Branch>();
    std::unique_ptr<Branch> b = std::move(red_.spare.back());
    red_.spare.pop_back();
    return b;
}

void hitFeedback::fadeAndKeep(std::unique_ptr<Branch>& b) {
    fade(*b);
    // No part is held by a faded branch any more.
    constexpr std::size_t kSpare = 256;
    if (red_.spare.size() >= kSpare) return;
    b->root = nullptr;
    b->tree = 0;
    b->whole = true;
    b->until = 0;
    b->parts.clear();
    red_.spare.push_back(std::move(b));
}

void hitFeedback::showNumber(const health& life, float damage, float now) {
    Number* slot = nullptr;
    for (Number& n : numbers_) {
        if (!n.up && n.label) {
            slot = &n;
            break;
        }
    }
    if (!slot) {
        if (numbers_.size() >= kMaxNumbers) {
            // The oldest number gives way to the newest.
            slot = &*std::min_element(
                numbers_.begin(), numbers_.end(),
                [](const Number& a, const Number& b) { return a.born < b.born; });
        } else {
            GameObject& o = scene().createObject("damage number", &gameObject());
            // The outline's copies come first, so the label draws over them.
            Number n;
            for (Ref<Text>& r : n.rim) {
                Text& copy = o.addComponent<Text>();
                copy.fontSize = 40;
                copy.rect.size = {160, 50};
                r = &copy;
            }
            Text& t = o.addComponent<Text>();
            t.fontSize = 40;
            t.rect.size = {160, 50};
            n.label = &t;
            numbers_.push_back(std::move(n));
            slot = &numbers_.back();
        }
    }
    Text* t = slot->label.get();
    if (!t) return;
    t->text = std::to_string(std::max(1, static_cast<int>(std::lround(damage))));
    t->color = life.isEnemy ? kTheirLoss : kOurLoss;
    for (const Ref<Text>& r : slot->rim) {
        if (Text* copy = r.get()) copy->text = t->text;
    }
    slot->world = life.transform().position() + Vec2{0, kNumberHeight};
    slot->born = now;
    slot->up = true;
    t->gameObject().setActive(true);
}

void hitFeedback::animate(float now) {
    for (std::size_t i = 0; i < red_.figures.size();) {
        Figure& f = red_.figures[i];
        if (now < f.until) {
            ++i;
            continue;
        }
        for (auto& b : f.branches) fadeAndKeep(b);
        if (&f != &red_.figures.back()) f = std::move(red_.figures.back());
        red_.figures.pop_back();
    }
    for (std::size_t i = 0; i < red_.left.size();) {
        if (now < red_.left[i]->until) {
            ++i;
            continue;
        }
        fadeAndKeep(red_.left[i]);
        if (i + 1 != red_.left.size()) red_.left[i] = std::move(red_.left.back());
        red_.left.pop_back();
    }
    if (std::none_of(numbers_.begin(), numbers_.end(),
                     [](const Number& n) { return n.up && n.label; }))
        return;
    // Looking for the camera walks the whole scene: it is looked for again only once the one
    // found is gone or switched off.
    if (Camera* c = camera_.get(); !c || !c->isActiveAndEnabled()) camera_ = Camera::main(scene());
    const Camera* cam = camera_.get();
    for (Number& n : numbers_) {
        Text* t = n.up ? n.label.get() : nullptr;
        if (!t) continue;
        const float age = (now - n.born) / kNumberSeconds;
        if (age >= 1 || !cam) {
            t->gameObject().setActive(false);
            n.up = false;
            continue;
        }
        const Vec2 at =
            cam->worldToScreen(n.world, RectLayout::kReferenceWidth, RectLayout::kReferenceHeight);
        t->rect.position = {at.x - t->rect.size.x / 2, at.y - t->rect.size.y / 2 - kRise * age};
        // Full for the first half, then fading out.
        t->color.a = age < 0.5f ? 1.0f : 1.0f - (age - 0.5f) * 2;
        static constexpr Vec2 kRim[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (std::size_t i = 0; i < n.rim.size(); ++i) {
            Text* copy = n.rim[i].get();
            if (!copy) continue;
            copy->rect.position = t->rect.position + kRim[i] * kRimPixels;
            copy->color = {kRimColor.r, kRimColor.g, kRimColor.b, kRimColor.a * t->color.a};
        }
    }
}

}  // namespace village
