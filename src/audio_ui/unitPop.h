#pragma once
// A bought unit arrives with a pop: a burst of light at its feet that swells and fades in a
// moment, on the real clock, beside the "pop" sound its spawner plays. It watches the hub's
// spawners for units newly made rather than being told, and touches nothing of the unit, so
// no rule of play knows it is there.

#include <array>
#include <vector>

#include "platform/scene/behaviour.h"

namespace village {

class Camera;
class Image;
class spondAll;

class unitPop : public Behaviour {
    VILLAGE_BEHAVIOUR(unitPop)
  public:
    static constexpr float kSeconds = 0.4f;   // real seconds a burst lasts
    static constexpr float kFrom = 60;        // reference pixels across when it starts
    static constexpr float kTo = 190;         // and when it has faded
    static constexpr float kFeetLift = 0.8f;  // world units above the feet it is centred on
    static constexpr std::size_t kMaxBursts = 8;

    Ref<village::spondAll> hub;

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // Bursts on screen now, for tests.
    std::vector<const Image*> bursts() const;

  private:
    struct Burst {
        Ref<Image> picture;
        Ref<GameObject> unit;
        float born = 0;
    };
    void burst(GameObject& unit, float now);

    std::array<std::size_t, 7> made_{};  // units each spawner had made, as last seen
    std::vector<Burst> bursts_;
    Ref<Camera> camera_;
};

}  // namespace village
