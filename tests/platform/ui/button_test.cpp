// Buttons run their action only when they can be pressed, and bots find them by operation.
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/operations.h"

namespace village {
namespace {

// Target for the buttons under test. Each run appends its argument and a semicolon, so the text
// shows how often and in what order the operation ran: "s;" is exactly one run.
class Shop : public Behaviour {
    VILLAGE_BEHAVIOUR(Shop)
  public:
    std::string bought;
    void operations(Operations& ops) override {
        ops.withArgument("spond", [this](const std::string& kind) { bought += kind + ";"; });
    }
};

TEST(ButtonTest, PressRunsTheBoundOperationOnlyWhenPressable) {
    Engine engine;
    Scene& scene = engine.newScene();
    Shop& shop = scene.createObject("hub").addComponent<Shop>();
    GameObject& obj = scene.createObject("sword button");
    Button& b = obj.addComponent<Button>();
    b.bind(shop, "spond", "s");
    engine.frame(20'000);

    EXPECT_TRUE(b.press());
    // Each obstacle is set and undone on its own, so a refusal has one possible cause.
    b.interactable = false;
    EXPECT_FALSE(b.press());
    b.interactable = true;
    obj.setActive(false);
    EXPECT_FALSE(b.press());
    obj.setActive(true);
    // A name the target does not offer makes press answer false.
    b.actionName = "missing";
    EXPECT_FALSE(b.press());
    // Four presses, one success: the refused ones must not have reached the shop.
    EXPECT_EQ(shop.bought, "s;");

    int calls = 0;
    b.action = [&] { ++calls; };  // an explicit action wins over the bound operation
    // The bound name is still unknown here, so this success can come from the explicit action
    // alone.
    EXPECT_TRUE(b.press());
    EXPECT_EQ(calls, 1);
}

TEST(ButtonTest, FindButtonMatchesOperationAndArgumentAmongShownButtons) {
    Engine engine;
    Scene& scene = engine.newScene();
    Shop& shop = scene.createObject("hub").addComponent<Shop>();
    // Made first and bound like the sword button, so a search that ignored visibility would return
    // this one.
    GameObject& hidden = scene.createObject("hidden");
    hidden.addComponent<Button>().bind(shop, "spond", "s");
    hidden.setActive(false);
    scene.createObject("archer").addComponent<Button>().bind(shop, "spond", "a");
    Button& sword = scene.createObject("sword").addComponent<Button>();
    sword.bind(shop, "spond", "s");
    engine.frame(20'000);

    EXPECT_EQ(findButton(scene, "spond", "s"), &sword);
    // The argument must match in full; "sp" does not find "s".
    EXPECT_EQ(findButton(scene, "spond", "sp"), nullptr);
    // Leaving the argument out is not a wildcard.
    EXPECT_EQ(findButton(scene, "spond"), nullptr);
}

TEST(ButtonTest, CopyKeepsTheWiringToTheSceneTarget) {
    Engine engine;
    Scene& scene = engine.newScene();
    Shop& shop = scene.createObject("hub").addComponent<Shop>();
    GameObject& original = scene.createObject("button");
    original.addComponent<Button>().bind(shop, "spond", "c");
    // The shop lies outside the copied object, so the copy must keep pointing at the same one.
    GameObject& copy = scene.instantiate(original);
    engine.frame(20'000);
    EXPECT_TRUE(copy.getComponent<Button>()->press());
    // Only the copy was pressed, so the entry came through its wiring.
    EXPECT_EQ(shop.bought, "c;");
}

}  // namespace
}  // namespace village
