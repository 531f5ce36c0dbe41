/*
 * Places objects in a row and checks which of them stay active around a camera, looking at the
 * horizontal distance alone.
 */
#include "audio_ui/desableObject.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"

namespace village {
namespace {

TEST(DesableObjectTest, ShowsOnlyWhatIsNearerThanTheDistance) {
    Engine engine;
    Scene& s = engine.newScene();
    GameObject& cam = s.createObject("camera");
    cam.transform().setPosition({10, 4});
    auto& cull = s.createObject("cull").addComponent<desableObject>();
    cull.distance = 5;
    cull.cam = &cam;
    // The camera stands at 10 with a reach of 5: 14.9 is 4.9 away and shown, while 15 and 5 are
    // exactly 5 away and hidden.
    const float xs[] = {10, 14.9f, 15, 5, 5.1f, -30};
    const bool near[] = {true, true, false, false, true, false};
    std::vector<GameObject*> objs;
    for (float x : xs) {
        GameObject& o = s.createObject("tree");
        o.transform().setPosition({x, 100});  // height does not count
        objs.push_back(&o);
        cull.objects.emplace_back(&o);
    }
    engine.runFrames(1);
    for (std::size_t i = 0; i < objs.size(); ++i)
        EXPECT_EQ(objs[i]->activeSelf(), near[i]) << xs[i];

    // Hidden objects must come back: -30 is now 2 away, and 10 is 38 away.
    cam.transform().setPosition({-28, 0});
    engine.runFrames(1);
    EXPECT_TRUE(objs[5]->activeSelf());
    EXPECT_FALSE(objs[0]->activeSelf());
}

}  // namespace
}  // namespace village
