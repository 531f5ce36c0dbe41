// The window's input through WindowInput, fed the events the window would queue; no display.
#include "platform/sdl/window_input.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/ui/button.h"
#include "platform/ui/interface_zoom.h"
#include "platform/ui/joystick.h"
#include "platform/ui/panel.h"
#include "platform/ui/text_field.h"
#include "platform/ui/touch_input.h"
#include "platform/ui/value_slider.h"

namespace village {
namespace {

class Counter : public Behaviour {
    VILLAGE_BEHAVIOUR(Counter)
  public:
    int paused = 0, resumed = 0, bought = 0;
    void operations(Operations& ops) override {
        ops("pauseGame", [this] { ++paused; });
        ops("resumeGame", [this] { ++resumed; });
        ops("buy", [this] { ++bought; });
    }
};

using K = InputEvent::Kind;

class WindowInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scene& s = engine.newScene();
        counter = &s.createObject("game").addComponent<Counter>();
        buy = &addButton("buy", {{100, 900}, {200, 120}}, "buy", "B");
        pause = &addButton("pause", {{1800, 20}, {60, 60}}, "pauseGame", "");
        // The pause screen: a panel over the whole screen with its resume button.
        pauseScreen = &s.createObject("pause menu");
        pauseScreen->addComponent<Panel>().rect = {{0, 0}, {1920, 1080}};
        resume = &addButton("resume", {{860, 500}, {200, 120}}, "resumeGame", "Esc", pauseScreen);
        pauseScreen->setActive(false);
        stick = &s.createObject("stick").addComponent<Joystick>();
        stick->rect = {{1500, 700}, {300, 300}};
        engine.runFrames(1);
    }
    Button& addButton(const char* name, RectLayout r, const char* op, const char* key,
                      GameObject* parent = nullptr) {
        Button& b = engine.scene().createObject(name, parent).addComponent<Button>();
        b.rect = r;
        b.bind(*counter, op);
        b.shortcut = key;
        return b;
    }
    void send(std::initializer_list<InputEvent> events) {
        for (const InputEvent& e : events) input.queue(e);
        input.apply(engine.scene());
    }

    Engine engine;
    WindowInput input;
    Counter* counter = nullptr;
    Button *buy = nullptr, *pause = nullptr, *resume = nullptr;
    GameObject* pauseScreen = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(WindowInputTest, AButtonFiresWhenTheFingerLiftsOverIt) {
    send({{K::Press, -1, {150, 950}}});
    EXPECT_EQ(counter->bought, 0);
    EXPECT_EQ(input.pressed(), buy);  // drawn pushed in while held
    send({{K::Release, -1, {160, 960}}});
    EXPECT_EQ(counter->bought, 1);

    // Sliding off before lifting takes the press back.
    send({{K::Press, 3, {150, 950}}, {K::Move, 3, {700, 500}}, {K::Release, 3, {700, 500}}});
    EXPECT_EQ(counter->bought, 1);

    buy->interactable = false;
    send({{K::Press, -1, {150, 950}}, {K::Release, -1, {150, 950}}});
    EXPECT_EQ(counter->bought, 1);
}

TEST_F(WindowInputTest, ATappedFieldTakesTheKeyboardAndTheKeysStopPressingButtons) {
    TextField& name = engine.scene().createObject("name").addComponent<TextField>();
    name.rect = {{600, 300}, {700, 120}};
    int submitted = 0;
    name.onSubmit = [&] { ++submitted; };
    std::vector<bool> keyboard;
    TextField::setKeyboardHook([&](bool shown, const RectLayout&) { keyboard.push_back(shown); });
    engine.runFrames(1);

    send({{K::Press, -1, {700, 350}}, {K::Release, -1, {700, 350}}});
    EXPECT_TRUE(name.focused());
    EXPECT_EQ(keyboard, std::vector<bool>{true});
    // "b" is the buy key; while the field holds the keyboard it is a letter of the name.
    send({{K::Key, 0, {}, "B"}, {K::Text, 0, {}, "Bo"}, {K::Text, 0, {}, "b"},
          {K::Key, 0, {}, "Backspace"}, {K::Key, 0, {}, "Esc"}});
    EXPECT_EQ(name.text, "Bo");
    EXPECT_EQ(counter->bought, 0);
    EXPECT_EQ(counter->paused, 0);
    EXPECT_FALSE(name.focused());  // Escape let go of the field, and paused nothing

    send({{K::Press, -1, {700, 350}}, {K::Release, -1, {700, 350}}, {K::Key, 0, {}, "Return"}});
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(name.focused());

    // A tap elsewhere takes the keyboard back; the keys are buttons' again.
    send({{K::Press, -1, {700, 350}}, {K::Release, -1, {700, 350}}});
    send({{K::Press, -1, {150, 950}}, {K::Release, -1, {150, 950}}});
    EXPECT_FALSE(name.focused());
    EXPECT_EQ(counter->bought, 1);
    send({{K::Text, 0, {}, "x"}, {K::Key, 0, {}, "b"}});
    EXPECT_EQ(name.text, "Bo");
    EXPECT_EQ(counter->bought, 2);
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true, false, true, false}));

    // A hidden field gives the keyboard up.
    send({{K::Press, -1, {700, 350}}, {K::Release, -1, {700, 350}}});
    name.gameObject().setActive(false);
    EXPECT_FALSE(name.focused());
    TextField::setKeyboardHook({});
}

TEST_F(WindowInputTest, ASliderFollowsItsFingerOnTheTopScreenOnlyAndSettlesOnTheLift) {
    // A slider on the pause screen, and one in the field behind it that must not move.
    ValueSlider& level = engine.scene().createObject("level", pauseScreen).addComponent<ValueSlider>();
    level.rect = {{600, 300}, {500, 30}};
    ValueSlider& behind = engine.scene().createObject("behind").addComponent<ValueSlider>();
    behind.rect = {{600, 300}, {500, 30}};
    std::vector<float> settled;
    level.onRelease = [&](float v) { settled.push_back(v); };
    pauseScreen->setActive(true);
    engine.runFrames(1);

    // Down a little above the thin bar, then dragged: the knob follows, the field does not pan.
    send({{K::Press, 4, {700, 270}}});
    EXPECT_FLOAT_EQ(level.value(), 20);
    EXPECT_TRUE(TouchInput::device().getTouch(0).onInterface);
    send({{K::Move, 4, {950, 500}}});  // far off the bar, still held
    EXPECT_FLOAT_EQ(level.value(), 70);
    EXPECT_TRUE(settled.empty());
    send({{K::Release, 4, {950, 500}}});
    EXPECT_EQ(settled, (std::vector<float>{70}));
    EXPECT_FLOAT_EQ(behind.value(), 0);
    EXPECT_EQ(counter->resumed, 0);
}

TEST_F(WindowInputTest, AtALargerInterfaceAFingerLandsWhereTheButtonIsShown) {
    pauseScreen->setActive(true);
    engine.runFrames(1);
    InterfaceZoom::screen().update(engine.scene(), 1.5f);
    const RectLayout shown = InterfaceZoom::screen().shown(*resume, resume->rect);
    ASSERT_GT(shown.size.x, resume->rect.size.x);
    // Inside the grown button but outside its laid-out place (and its fingertip margin).
    const Vec2 edge{shown.position.x + 3, shown.center().y};
    ASSERT_FALSE(resume->rect.contains(edge));
    send({{K::Press, -1, edge}, {K::Release, -1, edge}});
    EXPECT_EQ(counter->resumed, 1);
    InterfaceZoom::screen().clear();
}

TEST_F(WindowInputTest, SmallButtonsTakeAFingertipAroundThem) {
    // 60 px pause button at x 1800…1860; a finger 20 px left of it still hits.
    send({{K::Press, 1, {1785, 50}}, {K::Release, 1, {1785, 50}}});
    EXPECT_EQ(counter->paused, 1);
    send({{K::Press, 1, {1700, 50}}, {K::Release, 1, {1700, 50}}});
    EXPECT_EQ(counter->paused, 1);
}

TEST_F(WindowInputTest, KeysPressShownButtonsAndEscapePauses) {
    send({{K::Key, 0, {}, "b"}});
    EXPECT_EQ(counter->bought, 1);
    send({{K::Key, 0, {}, "Esc"}});
    EXPECT_EQ(counter->paused, 1);

    // The pause screen is up: Escape resumes through its "Esc" button, and nothing behind it,
    // neither the buy key nor a tap on the pause button, gets through.
    pauseScreen->setActive(true);
    send({{K::Key, 0, {}, "Esc"}, {K::Key, 0, {}, "B"}});
    EXPECT_EQ(counter->resumed, 1);
    EXPECT_EQ(counter->paused, 1);
    EXPECT_EQ(counter->bought, 1);
    send({{K::Press, 1, {1830, 50}}, {K::Release, 1, {1830, 50}}, {K::FocusLost}});
    EXPECT_EQ(counter->paused, 1);
    send({{K::Press, 1, {960, 560}}, {K::Release, 1, {960, 560}}});
    EXPECT_EQ(counter->resumed, 2);
}

TEST_F(WindowInputTest, LosingFocusPausesAndLetsGoOfFingers) {
    send({{K::Press, 1, {1650, 850}}, {K::Move, 1, {1800, 850}}});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
    send({{K::FocusLost}});
    EXPECT_EQ(counter->paused, 1);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
    send({});
    EXPECT_EQ(TouchInput::device().touchCount(), 0);
}

TEST_F(WindowInputTest, TheJoystickFollowsItsFingerAndTheArrowKeys) {
    send({{K::Press, 1, {1650, 850}}, {K::Move, 1, {1650, 775}}});
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.5f);  // 75 px up of a 150 px rim
    input.setKeyDirection({-1, 0});
    send({});
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.5f);  // the finger wins over the keys
    send({{K::Release, 1, {1650, 775}}});
    EXPECT_FLOAT_EQ(stick->Horizontal(), -1);
    input.setKeyDirection({});
    send({});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
}

TEST_F(WindowInputTest, TouchesReportPhaseAndMovementAndShortTapsReachTheField) {
    std::vector<Vec2> taps;
    input.onWorldTap = [&](Vec2 p) { taps.push_back(p); };
    TouchInput& touches = TouchInput::device();

    send({{K::Press, 7, {700, 400}}});
    ASSERT_EQ(touches.touchCount(), 1);
    EXPECT_EQ(touches.getTouch(0).phase, TouchPhase::Began);
    send({{K::Move, 7, {650, 400}}, {K::Move, 7, {600, 410}}});
    EXPECT_EQ(touches.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touches.getTouch(0).deltaPosition.x, -100);
    send({});
    EXPECT_EQ(touches.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(touches.getTouch(0).deltaPosition.x, 0);
    send({{K::Release, 7, {600, 410}}});
    EXPECT_EQ(touches.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(taps.empty());  // that was a drag

    send({{K::Press, 8, {700, 400}}, {K::Release, 8, {705, 402}}});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_FLOAT_EQ(taps[0].x, 705);
    send({{K::Press, 9, {150, 950}}, {K::Release, 9, {150, 950}}});
    EXPECT_EQ(taps.size(), 1u);  // on a button: no tap on the field behind it
    send({});
    EXPECT_EQ(touches.touchCount(), 0);
}

TEST_F(WindowInputTest, FingersOnTheJoystickOrAButtonAreHeldForTheInterface) {
    const struct {
        const char* where;
        Vec2 at;
        bool onInterface;
    } cases[] = {{"the joystick", {1650, 850}, true},
                 {"a button", {150, 950}, true},
                 {"within a fingertip of a small button", {1790, 50}, true},
                 {"the field", {700, 400}, false}};
    TouchInput& touches = TouchInput::device();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        send({{K::Press, 3, c.at}, {K::Move, 3, c.at + Vec2{-60, 0}}});
        ASSERT_EQ(touches.touchCount(), 1);
        EXPECT_EQ(touches.getTouch(0).onInterface, c.onInterface);
        send({{K::Cancel, 3, c.at}});
        send({});
    }
}

}  // namespace
}  // namespace village
