#pragma once
// The pieces the local services build their own screens from (the advert, the review dialog, the
// achievements and leaderboard lists, the banner): a modal screen over the whole window, labels
// and buttons on it. They go into the active scene, so a scene change takes them away.

#include <functional>
#include <string>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace village {

inline RectLayout screenBox(float x, float y, float w, float h) {
    return {{x, y}, {w, h}};
}

// A top-level object with a panel over the whole reference screen: drawn over everything and the
// only one taking taps while it is shown.
GameObject& addModalScreen(Scene& scene, const std::string& name, Color background);
Text& addScreenLabel(Scene& scene, GameObject& parent, RectLayout at, int size,
                     const std::string& text, TextAlignment align = TextAlignment::Center);
Button& addScreenButton(Scene& scene, GameObject& parent, RectLayout at, const std::string& label,
                        std::function<void()> action, const std::string& shortcut = {});

}  // namespace village
