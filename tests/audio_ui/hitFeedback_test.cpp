// A struck figure's parts go red for a moment. The feedback keeps what it found below each of
// the figure's children between strikes; checked here against the plain rule, part by part, while
// the figures' trees keep changing.
#include "audio_ui/hitFeedback.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "workers/health.h"

namespace village {
namespace {

constexpr Color kStruck{1.0f, 0.35f, 0.3f, 1};

// The rule a flash follows, kept per part: at a strike every shown part of the figure's tree
// goes red for kFlashSeconds from its colour then, and a part struck again while red stays red
// longer, keeping that first colour to go back to.
class PlainFlash {
  public:
    struct Red {
        Ref<SpriteRenderer> part;
        Color rest;
        float until = 0;
    };

    void strike(const GameObject& figure, float now) {
        std::vector<SpriteRenderer*> parts;
        figure.getComponentsInChildren(parts);
        for (SpriteRenderer* r : parts) {
            auto it = red_.find(r);
            if (it != red_.end() && it->second.part.get() == r) {
                it->second.until = now + hitFeedback::kFlashSeconds;
                continue;
            }
            Color& c = colour[r];
            red_.insert_or_assign(r, Red{r, c, now + hitFeedback::kFlashSeconds});
            c = {c.r * kStruck.r, c.g * kStruck.g, c.b * kStruck.b, c.a};
        }
    }
    void fade(float now) {
        for (auto it = red_.begin(); it != red_.end();) {
            SpriteRenderer* r = it->second.part.get();
            if (!r || now >= it->second.until) {
                if (r) colour[r] = it->second.rest;
                it = red_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // What each part should look like now.
    std::unordered_map<const SpriteRenderer*, Color> colour;

  private:
    std::unordered_map<const SpriteRenderer*, Red> red_;
};

struct Figure {
    GameObject* root = nullptr;
    health* life = nullptr;
    float last = 0;  // its health when the feedback last saw it shown
    std::uint64_t struckAt = 0;  // its tree stamp at its last strike
};

class HitFeedbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = &engine.newScene();
        scene->createObject("feedback").addComponent<hitFeedback>();
        for (int i = 0; i < 4; ++i) {
            Figure f;
            // The last rides on the first: striking either reddens its parts.
            f.root = &scene->createObject("figure", i == 3 ? figures[0].root : nullptr);
            f.life = &f.root->addComponent<health>();
            f.life->healthAmount = 1e6f;
            f.last = f.life->healthAmount;
            addPart(*f.root);
            GameObject& arm = addPart(*f.root);
            addPart(arm);  // a part of a part
            addPart(*f.root).setActive(false);
            figures.push_back(f);
        }
        for (int i = 0; i < 6; ++i) addPart(scene->createObject("loose"));
        engine.runFrames(15);  // the feedback has looked for the figures
    }

    GameObject& addPart(GameObject& under) {
        GameObject& o = scene->createObject("part", &under);
        SpriteRenderer& r = o.addComponent<SpriteRenderer>();
        r.color = {0.2f + 0.1f * static_cast<float>(parts.size() % 8), 0.9f, 0.6f, 1};
        plain.colour[&r] = r.color;
        parts.emplace_back(&o);
        return o;
    }
    SpriteRenderer* sprite(std::size_t i) const {
        GameObject* o = parts[i].get();
        return o ? o->getComponent<SpriteRenderer>() : nullptr;
    }

    Engine engine;
    Scene* scene = nullptr;
    std::vector<Figure> figures;
    std::vector<Ref<GameObject>> parts;
    PlainFlash plain;
};

TEST_F(HitFeedbackTest, EveryPartShowsTheColourThePlainRuleGivesWhileTheTreesChange) {
    std::mt19937 rng(18);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    int sameTree = 0, changedTree = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        for (int op = static_cast<int>(pick(3)); op > 0; --op) {
            Figure& f = figures[pick(figures.size())];
            const std::size_t i = pick(parts.size());
            GameObject* part = parts[i].get();
            switch (pick(10)) {
                case 0:
                case 1:
                case 2:
                    f.life->healthAmount -= 1 + static_cast<float>(pick(5));
                    break;
                case 3:  // stuck into a figure, or moved from one figure to another
                    if (part) part->transform().setParent(f.root);
                    break;
                case 4:
                    if (part && part->transform().parent())
                        part->transform().setParent(nullptr);
                    break;
                case 5:
                    if (part) part->setActive(!part->activeSelf());
                    break;
                case 6:
                    if (part && pick(3) == 0) {
                        scene->destroy(*part);
                    } else {
                        addPart(part && pick(2) ? *part : *f.root);
                    }
                    break;
                case 7:  // a part loses its sprite, or gains one again
                    if (!part) break;
                    if (SpriteRenderer* r = part->getComponent<SpriteRenderer>()) {
                        scene->destroy(*r);
                    } else {
                        SpriteRenderer& r2 = part->addComponent<SpriteRenderer>();
                        plain.colour[&r2] = r2.color;
                    }
                    break;
                case 8:  // something else colours a part (red or not)
                    if (SpriteRenderer* r = sprite(i)) {
                        r->color = {0.5f, 0.5f, static_cast<float>(pick(10)) / 10, 1};
                        plain.colour[r] = r->color;
                    }
                    break;
                default:
                    break;
            }
        }
        engine.runFrames(1);
        const float now = engine.time().realtimeSinceStartup();
        for (Figure& f : figures) {
            if (f.life->healthAmount == f.last || !f.root->activeInHierarchy()) continue;
            f.last = f.life->healthAmount;
            (f.root->treeStamp() == f.struckAt ? sameTree : changedTree)++;
            f.struckAt = f.root->treeStamp();
            plain.strike(*f.root, now);
        }
        plain.fade(now);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            GameObject* o = parts[i].get();
            if (!o) continue;
            for (const auto& b : o->behaviours()) {
                const auto* r = dynamic_cast<const SpriteRenderer*>(b.get());
                if (!r) continue;
                const Color want = plain.colour[r];
                ASSERT_EQ(r->color, want) << "frame " << frame << ", part " << i << ": "
                                          << r->color.r << " " << r->color.g << " against "
                                          << want.r << " " << want.g;
            }
        }
    }
    // Both ways a strike goes were taken many times.
    EXPECT_GT(sameTree, 100);
    EXPECT_GT(changedTree, 100);
}

TEST_F(HitFeedbackTest, FiguresThatComeAndGoAreWatchedFromTheFeedbacksNextLook) {
    const auto red = [](const Figure& f) {
        std::vector<SpriteRenderer*> parts;
        f.root->getComponentsInChildren(parts);
        return !parts.empty() && parts.front()->color.g < 0.5f;
    };
    scene->destroy(*figures[1].root);
    Figure late;
    late.root = &scene->createObject("late figure");
    late.life = &late.root->addComponent<health>();
    late.life->healthAmount = 1e6f;
    addPart(*late.root);
    engine.runFrames(15);  // the feedback has looked again
    figures.erase(figures.begin() + 1);
    figures.push_back(late);
    // Struck in turn, one every other frame: some strikes fall on a frame the feedback looks
    // again, and those must flash too.
    for (int frame = 0; frame < 150; ++frame) {
        const std::size_t struck = static_cast<std::size_t>(frame / 2 % 10);
        const bool strikes = frame % 2 == 0 && struck < figures.size();
        if (strikes) figures[struck].life->healthAmount -= 3;
        engine.runFrames(1);
        if (strikes) {
            EXPECT_TRUE(red(figures[struck])) << "frame " << frame << ", figure " << struck;
        }
    }
}

}  // namespace
}  // namespace village
