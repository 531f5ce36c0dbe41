/*
 * Links one button to the upgrade screen: click copies the description and makes this stat the
 * selected one, and updateTxt, which the screen calls after an upgrade, rereads the store for the
 * level and value labels.
 */
#include "progression/upgradeButton.h"

#include <cmath>
#include <sstream>

#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"

namespace village {
namespace {

// A stat as the screen shows it: whole values plainly, work rates with three decimals.
std::string statText(float v) {
    // 15 shows as "15" and 0.083 as "0.083"; the bound keeps the value well inside the range of
    // the integer cast.
    if (v == std::floor(v) && std::fabs(v) < 1e9f) return std::to_string(static_cast<long long>(v));
    std::ostringstream out;
    out.precision(3);
    out << std::fixed << v;
    return out.str();
}

}  // namespace

void upgradeButton::visit(Fields& f) {
    f("type", type);
    f("text", text);
    f("upgrade", upgrade);
    f("level", level);
    f("value", value);
}

void upgradeButton::operations(Operations& ops) {
    ops.withArgument("click", [this](const std::string& txt) { click(txt); });
    ops("updateTxt", [this] { updateTxt(); });
}

void upgradeButton::click(const std::string& txt) {
    if (Text* t = text.get()) t->text = txt;
    if (village::upgrade* screen = upgrade.get()) screen->setType(type);
}

void upgradeButton::updateTxt() {
    const upgrade::Stat* s = upgrade::stat(type);
    // With no stat the level label shows 0 and the value label keeps its text.
    const float stored = s ? keys::get(engine().settings(), s->key) : 0;
    if (Text* l = level.get()) l->text = std::to_string(upgrade::levelOf(type, stored));
    if (Text* v = value.get(); v && s) v->text = statText(stored);
}

}  // namespace village
