/*
 * Writes the stored level number into a label once, at start; later changes do not show.
 */
#include "audio_ui/textshow.h"

#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace village {

void textshow::start() {
    if (Text* t = text.get())
        t->text = "LEVEL " + std::to_string(keys::get(engine().settings(), keys::level));
}

}  // namespace village
