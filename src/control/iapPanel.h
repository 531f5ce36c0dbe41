#pragma once
// The message panel: a caption on a background, shown with a text and closed by its button.
// Gem purchases report "Purchase Complete" or "Purchase Failed" through it.

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

class iapPanel : public Behaviour {
    VILLAGE_BEHAVIOUR(iapPanel)
  public:
    static constexpr const char* kComplete = "Purchase Complete";
    static constexpr const char* kFailed = "Purchase Failed";

    Ref<village::Text> text;
    Ref<village::Image> Image;  // the background, drawn only while the panel is up
    Ref<GameObject> obj;        // the panel itself

    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void show(const std::string& txt);
    void ok();
};

}  // namespace village
