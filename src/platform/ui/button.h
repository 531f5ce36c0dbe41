#pragma once
// A button. Pressing it runs `action`, or, when no action is set, the operation `actionName` of
// `target` with `actionArgument` (the scene's wiring, kept by copies). Scripts and bots find
// buttons by the operation they run ("spond" with "s" buys a sword unit), never by their looks.

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/widget.h"

namespace village {

class Scene;

class Button : public Widget {
    VILLAGE_BEHAVIOUR(Button)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::Button; }
    std::function<void()> action;
    Ref<Behaviour> target;
    std::string actionName;
    std::string actionArgument;
    bool interactable = true;
    std::string shortcut;  // the key label shown on the button for desktop players, e.g. "S"
    std::string label;     // caption drawn on the button; empty for picture-only buttons

    // Binds the button to a named operation of a behaviour of the scene.
    void bind(Behaviour& b, std::string operation, std::string argument = {});
    // Runs the button's action; false (and nothing run) when it is hidden, not interactable or
    // has nothing to run.
    bool press();

    // The game's common answer to a press, wrapped around every press that has something to
    // run: it calls `run` (true when the action ran) and may answer after it, as the sound
    // manager does with a click for presses that made no sound of their own. One screen, one
    // answer: it is process-wide, like the touches. An empty hook runs presses bare.
    using PressHook = std::function<void(const std::function<bool()>& run)>;
    static void setPressHook(PressHook hook);

    void visit(Fields& f) override;

  private:
    bool run();
};

// The first shown button that runs `operation` with `argument`, or null.
Button* findButton(const Scene& scene, std::string_view operation, std::string_view argument = {});

}  // namespace village
