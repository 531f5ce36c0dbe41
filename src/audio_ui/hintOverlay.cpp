/*
 * Runs the hint card: watches the battle, feeds what happened to a hint sequence and draws the
 * hint that sequence currently shows. Each frame watch compares the game with the state remembered
 * from the frame before and tells the sequence about changes, then update either finishes or lets
 * place lay out the card, arrow and frame. start must record the worker counts before the first
 * watch. Once finish has set over_, the overlay stays off and the settings remember that the hints
 * were seen.
 */
#include "audio_ui/hintOverlay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "combat/back.h"
#include "combat/spond.h"
#include "combat/spondAll.h"
#include "combat/spondenemy.h"
#include "core/keys.h"
#include "core/levelManage.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"

namespace village {
namespace {

// The order matters: waiting_ uses the same indexes, and the gatherers must come first for the
// kGathererKinds test.
constexpr std::array<const char*, 7> kKinds{"f", "t", "m", "s", "a", "sp", "c"};
constexpr int kGathererKinds = 3;  // the first three kinds gather, the rest fight

// The card's size and its parts, in reference pixels.
constexpr float kCardW = 880, kCardH = 286;
constexpr float kCardButtonH = 100;  // a thumb's worth on a phone, as the menu's buttons
constexpr float kArrowLong = 130, kArrowWide = 110;
constexpr float kMargin = 20;
constexpr float kGlowPad = 6;  // reference pixels between the control and its frame
constexpr float kBelowBoosts = 240;  // reference y under the boost row

// The rectangle of the controls a hint points at, by their object names separated by spaces:
// the union of their buttons', labels' or pictures' rectangles. Null when none is shown.
std::optional<RectLayout> targetRect(const Scene& scene, const std::string& names) {
    std::optional<RectLayout> out;
    std::istringstream words(names);
    for (std::string name; words >> name;) {
        GameObject* o = scene.findObject(name);
        if (!o) continue;
        const RectLayout* r = nullptr;
        // The first part found in the order button, label, picture gives the rectangle, so a
        // button that also has an image counts by its button.
        if (const auto* b = o->getComponent<Button>()) r = &b->rect;
        else if (const auto* t = o->getComponent<Text>()) r = &t->rect;
        else if (const auto* i = o->getComponent<Image>()) r = &i->rect;
        if (!r) continue;
        if (!out) {
            out = *r;
            continue;
        }
        // Grows the result to cover both rectangles: (10, 20) sized 30 by 40 and (50, 10) sized 20
        // by 20 give corners (10, 10) and (70, 60), so a size of 60 by 50.
        const Vec2 lo{std::min(out->position.x, r->position.x),
                      std::min(out->position.y, r->position.y)};
        const Vec2 hi{std::max(out->position.x + out->size.x, r->position.x + r->size.x),
                      std::max(out->position.y + out->size.y, r->position.y + r->size.y)};
        out = RectLayout{lo, hi - lo};
    }
    return out;
}

void show(Image* image, bool shown) {
    if (image) image->gameObject().setActive(shown);
}

}  // namespace

void hintOverlay::visit(Fields& f) {
    f("hub", hub);
    f("retreat", retreat);
    f("army", army);
    f("level", level);
    f("card", card);
    f("arrowDown", arrowDown);
    f("arrowRight", arrowRight);
    for (std::size_t i = 0; i < frame.size(); ++i)
        f(("frame." + std::to_string(i)).c_str(), frame[i]);
    f("panel", panel);
    f("caption", caption);
    f("next", next);
    f("skipButton", skipButton);
    f("armyReady", armyReady);
    f("raidLine", raidLine);
}

void hintOverlay::operations(Operations& ops) {
    ops("next", [this] { nextHint(); });
    ops("skip", [this] { skip(); });
}

void hintOverlay::start() {
    if (const spondAll* h = hub.get()) {
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            // Workers already waiting when the level opens become the baseline; otherwise the
            // first watch could report them as bought.
            if (const spond* s = h->spawner(kKinds[i])) waiting_[i] = s->numOfWorkers;
        }
    }
}

const Hint* hintOverlay::shown() const {
    return over_ ? nullptr : sequence.shown();
}

void hintOverlay::nextHint() {
    sequence.tell(HintEvent::Next);
}

void hintOverlay::skip() {
    sequence.skip();
    finish();
}

void hintOverlay::finish() {
    // Reached from both skip and update, so a second call must change nothing.
    if (over_) return;
    over_ = true;
    keys::set(engine().settings(), keys::hintsSeen, 1);
    gameObject().setActive(false);
}

void hintOverlay::update() {
    if (over_) return;
    // Runs before the sequence is read, so an event from this frame already decides which hint is
    // shown or whether the hints end.
    watch();
    const levelManage* l = level.get();
    if (sequence.finished() || (l && l->isset)) {
        finish();
        return;
    }
    const Hint* hint = sequence.shown();
    if (GameObject* c = card.get()) c->setActive(hint != nullptr);
    if (hint) place(*hint);
}

void hintOverlay::watch() {
    // Tells the sequence when a state begins and returns true when it ends. For false, true, true,
    // false the event goes out on the second call and the return value is true on the fourth.
    auto edge = [this](bool now, bool& was, HintEvent rise) {
        if (now && !was) sequence.tell(rise);
        const bool fell = was && !now;
        was = now;
        return fell;
    };
    if (const spondAll* h = hub.get()) {
        int fighters = 0;
        bool attacking = false;
        for (std::size_t i = 0; i < kKinds.size(); ++i) {
            const spond* s = h->spawner(kKinds[i]);
            if (!s) continue;
            const bool gathers = i < kGathererKinds;
            // A higher count than last frame means a purchase; two of one kind within a frame give
            // one event. A drop, as when workers leave the queue, only lowers the baseline below.
            if (s->numOfWorkers > waiting_[i])
                sequence.tell(gathers ? HintEvent::BoughtGatherer : HintEvent::BoughtFighter);
            waiting_[i] = s->numOfWorkers;
            if (gathers) continue;
            for (const Ref<GameObject>& p : s->people) {
                if (const GameObject* o = p.get(); o && o->activeInHierarchy()) ++fighters;
            }
            // One fighting kind under an attack order is enough.
            attacking = attacking || (s->startFight && s->attackOrderInForce());
        }
        edge(fighters >= armyReady, wasReady_, HintEvent::ArmyReady);
        edge(attacking, wasAttacking_, HintEvent::Attacked);
    }
    if (const back* b = retreat.get()) {
        // One flag gives two events: Retreated when isBack turns on and Returned when it turns off
        // again.
        if (edge(b->isBack, wasBack_, HintEvent::Retreated)) sequence.tell(HintEvent::Returned);
    }
    if (const spondenemy* e = army.get()) {
        bool raided = false;
        for (const Ref<GameObject>& r : e->enemysList) {
            const GameObject* o = r.get();
            // One active enemy left of raidLine makes a raid. More of them crossing while it lasts
            // add no event; the line must be clear again first.
            if (o && o->activeInHierarchy() && o->transform().position().x < raidLine) {
                raided = true;
                break;
            }
        }
        edge(raided, wasRaided_, HintEvent::Raid);
    }
}

void hintOverlay::place(const Hint& hint) {
    if (Text* t = caption.get()) t->text = hint.caption;
    if (Button* b = next.get()) b->gameObject().setActive(hint.asksForNext());
    const std::optional<RectLayout> target = targetRect(scene(), hint.target);
    // Both arrows are hidden first, so the one from an earlier hint does not linger when this hint
    // needs the other or none.
    show(arrowDown.get(), false);
    show(arrowRight.get(), false);
    const float now = engine().time().realtimeSinceStartup();
    // Swings between -kBobPixels and +kBobPixels and is added to the arrow's position along the
    // direction it points.
    const float bob = kBobPixels * std::sin(2 * 3.14159265f * kBobsPerSecond * now);
    // With nothing to point at, the card stands in the middle of the field.
    Vec2 at{(RectLayout::kReferenceWidth - kCardW) / 2, 300};
    for (const Ref<Panel>& side : frame) {
        if (Panel* p = side.get()) p->gameObject().setActive(target.has_value());
    }
    if (target) {
        const Vec2 c = target->center();
        const float top = target->position.y, bottom = top + target->size.y;
        const float left = target->position.x;
        Image* arrow = nullptr;
        RectLayout a;
        auto across = [&](float x) {
            // Centres the card on x but keeps it 20 from either edge: x = 600 gives 160, while x =
            // 300 would give -140 and is held at 20.
            return std::clamp(x - kCardW / 2, kMargin,
                              RectLayout::kReferenceWidth - kMargin - kCardW);
        };
        // Tested before the bottom case, so a control in the lower right corner gets the sideways
        // arrow.
        if (c.x > RectLayout::kReferenceWidth * 0.85f) {
            // A control down the right-hand side: the arrow points at it from its left.
            arrow = arrowRight.get();
            // With left = 1700 and no bob the arrow spans 1564 to 1694, 6 short of the control.
            // The card then spans 650 to 1530, which leaves 34 between card and arrow.
            a = {{left - kArrowLong - 6 + bob, c.y - kArrowWide / 2}, {kArrowLong, kArrowWide}};
            at = {left - kArrowLong - 2 * kMargin - kCardW,
                  std::clamp(c.y - kCardH / 2, 130.0f,
                             RectLayout::kReferenceHeight * 0.8f - kCardH)};
        } else if (c.y > RectLayout::kReferenceHeight * 0.6f) {
            // A control along the bottom: the arrow stands over it pointing down.
            arrow = arrowDown.get();
            a = {{c.x - kArrowWide / 2, top - kArrowLong - 6 + bob}, {kArrowWide, kArrowLong}};
            // With top = 900 the resting arrow spans 764 to 894 and the card 444 to 730, the same
            // gap of 34 as in the sideways case.
            at = {across(c.x), top - kArrowLong - 2 * kMargin - kCardH};
        } else {
            // Counters along the top: the boost row stands right under them, so they are lit
            // with no arrow and the card waits below the row.
            at = {across(c.x), std::max(bottom, kBelowBoosts) + kMargin};
        }
        if (arrow) {
            arrow->rect = a;
            show(arrow, true);
        }
        // A control at (100, 50) sized 200 by 80 gets a frame at (94, 44) sized 212 by 92.
        const Vec2 lo = target->position - Vec2{kGlowPad, kGlowPad};
        const Vec2 size = target->size + Vec2{2 * kGlowPad, 2 * kGlowPad};
        const float w = kFrameWidth;
        // Top, bottom, left and right, in the order of the entries in frame. The strips lie inside
        // the padded rectangle and overlap at the corners.
        const RectLayout sides[4] = {{lo, {size.x, w}},
                                     {{lo.x, lo.y + size.y - w}, {size.x, w}},
                                     {lo, {w, size.y}},
                                     {{lo.x + size.x - w, lo.y}, {w, size.y}}};
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (Panel* p = frame[i].get()) p->rect = sides[i];
        }
    }
    // Done with or without a target, since the parts are placed relative to at and must follow the
    // card.
    if (Panel* p = panel.get()) p->rect = {at, {kCardW, kCardH}};
    if (Text* t = caption.get()) t->rect = {{at.x + 30, at.y + 16}, {kCardW - 60, 140}};
    if (Button* b = skipButton.get()) b->rect = {{at.x + 30, at.y + 166}, {240, kCardButtonH}};
    // Ends 30 short of the card's right edge, matching the skip button's inset on the left. Both
    // buttons end at 266 of the card's 286.
    if (Button* b = next.get()) b->rect = {{at.x + kCardW - 270, at.y + 166}, {240, kCardButtonH}};
}

}  // namespace village
