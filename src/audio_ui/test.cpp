/*
 * Writes the frame's delta time into a label at start and on each update.
 */
#include "audio_ui/test.h"

#include <cstdio>

#include "platform/scene/engine.h"
#include "platform/ui/text.h"

namespace village {

std::string test::format(float seconds) {
    char buf[32];
    // At most seven significant digits, without trailing zeros.
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(seconds));
    return buf;
}

void test::show() {
    if (Text* t = text.get()) t->text = format(engine().time().deltaTime());
}

}  // namespace village
