#pragma once
// What a hit looks like: the struck figure flashes red for a moment and the damage rises above
// it as a number that fades. It watches the health of every shown unit and home rather than
// being told, so no combat rule knows it is there; with no window it only costs the watching.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/scene/behaviour.h"

namespace village {

class Camera;
class SpriteRenderer;
class Text;
class health;

class hitFeedback : public Behaviour {
    VILLAGE_BEHAVIOUR(hitFeedback)
  public:
    static constexpr float kFlashSeconds = 0.14f;    // real seconds a struck figure stays red
    static constexpr float kNumberSeconds = 0.9f;    // real seconds a number rises and fades
    static constexpr float kRise = 80;               // reference pixels a number climbs
    static constexpr float kNumberHeight = 2.4f;     // world units above the feet it starts at
    static constexpr float kRefreshSeconds = 0.25f;  // real seconds between looks for new figures
    static constexpr std::size_t kMaxNumbers = 48;
    static constexpr float kRimPixels = 3;           // reference pixels of the dark outline

    void update() override;
    void visit(Fields& f) override;

    // Numbers in the air now, for tests: text and where it stands on the reference layout.
    std::vector<const Text*> numbers() const;

  private:
    struct Watched {
        Ref<health> life;
        const health* raw = nullptr;  // compared, never followed: `life` says whether it lives
        const float* amount = nullptr;  // its amount, only asked for ahead of reading it
        float last = 0;
    };
    struct Part {
        const SpriteRenderer* key = nullptr;  // null once another branch has taken the part over
        Ref<SpriteRenderer> part;
        Color rest;  // the colour it goes back to
    };
    // The red parts one look found on a struck figure itself, or below one of its children.
    // While that child's tree stands still and none of them has gone over to another branch, the
    // next strike would find exactly these again: it leaves them alone, and a figure with many
    // arrows stuck in it, struck over and over, costs a glance at each arrow rather than a walk.
    struct Branch {
        const GameObject* root = nullptr;  // the child looked below; null: the figure's own parts
        std::uint64_t tree = 0;            // the child's tree stamp then
        bool whole = true;                 // every part found then is still held here
        float until = 0;                   // once no figure holds it
        std::vector<Part> parts;
    };
    // A struck figure's branches, in the order of its children, red until `until`.
    struct Figure {
        const GameObject* figure = nullptr;
        float until = 0;
        std::vector<std::unique_ptr<Branch>> branches;
    };
    struct Holder {
        Branch* branch = nullptr;
        std::size_t index = 0;
    };
    struct Number {
        Ref<Text> label;
        std::array<Ref<Text>, 4> rim;  // dark copies behind the label, so it reads on the sky
        Vec2 world;
        float born = 0;
        // Shown: only this feedback shows and hides its numbers, so the frame's look at which are
        // up reads this rather than each label's object.
        bool up = false;
    };

    void refresh(float now);
    void struck(health& life, float damage, float now);
    void showNumber(const health& life, float damage, float now);
    void animate(float now);
    // Reddens the part into `b`, or moves it there if it is red already.
    void take(Branch& b, SpriteRenderer& r);
    void fade(Branch& b);
    // Branches come and go with every strike: the faded ones are kept for the next.
    std::unique_ptr<Branch> newBranch();
    void fadeAndKeep(std::unique_ptr<Branch>& b);

    std::vector<Watched> watched_;  // in the order the healths were made
    std::vector<Watched> looked_;   // the next look's, kept so it is not made anew each time
    // A copy of the feedback starts with nothing red: what is red now is the original's to put
    // back.
    struct Flashes {
        Flashes() = default;
        Flashes(const Flashes&) {}
        Flashes& operator=(const Flashes&) { return *this; }
        std::vector<Figure> figures;
        // Branches whose figure was struck again without them: what they hold left its tree.
        std::vector<std::unique_ptr<Branch>> left;
        // Which branch holds each red part; a part struck again while red keeps its first colour.
        std::unordered_map<const SpriteRenderer*, Holder> holding;
        std::vector<std::unique_ptr<Branch>> before;  // kept between strikes, not made anew
        std::vector<std::unique_ptr<Branch>> spare;   // faded, for the next strikes
    };
    Flashes red_;
    std::vector<SpriteRenderer*> found_;  // kept between looks so it is not made anew each time
    Ref<Camera> camera_;  // the main camera when last looked for
    std::vector<Number> numbers_;
    float nextRefresh_ = 0;
};

}  // namespace village
