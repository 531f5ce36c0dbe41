#pragma once
// What a hit looks like: the struck figure flashes red for a moment and the damage rises above
// it as a number that fades. It watches the health of every shown unit and home rather than
// being told, so no combat rule knows it is there; with no window it only costs the watching.

#include <unordered_map>
#include <array>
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
        float last = 0;
    };
    struct Flash {
        Ref<SpriteRenderer> part;
        Color rest;
        float until = 0;
    };
    struct Number {
        Ref<Text> label;
        std::array<Ref<Text>, 4> rim;  // dark copies behind the label, so it reads on the sky
        Vec2 world;
        float born = 0;
    };

    void refresh(float now);
    void struck(health& life, float damage, float now);
    void showNumber(const health& life, float damage, float now);
    void animate(float now);

    std::vector<Watched> watched_;
    // By the part that flashes; a part struck again while red keeps its entry.
    std::unordered_map<const SpriteRenderer*, Flash> flashes_;
    Ref<Camera> camera_;  // the main camera when last looked for
    std::vector<Number> numbers_;
    float nextRefresh_ = 0;
};

}  // namespace village
