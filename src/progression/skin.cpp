/*
 * Loads one kind's owned and selected looks from the settings, previews other looks and sells them
 * for gems. start unlocks the owned buttons and ends in changeSkin, which stores the selection.
 * changeskintemp shows a look without storing it and leaves its number in buyindex for buy, which
 * pays and hands over to unlockSkin to extend the stored list and select the look. index keeps the
 * stored selection during a preview, so changeSkin(index) undoes one.
 */
#include "progression/skin.h"

#include <charconv>

#include "core/colletion.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "progression/SkinButton.h"
#include "progression/skintype.h"

namespace village {
namespace {

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = s.find(',', from);
        // After the last comma the count is npos minus from, which substr cuts to the rest of the
        // text. An empty text gives one empty entry, and "0,,3" gives "0", "" and "3".
        out.push_back(s.substr(from, comma - from));
        if (comma == std::string::npos) return out;
        from = comma + 1;
    }
}

// Accepts only text that is a number from end to end: "12" passes, while "12a", " 12" and "" fail.
// On failure out may already have changed, as it does for "12a".
bool parseIndex(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

}  // namespace

std::string skinDetails(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '@')
            out += " \n";
        else
            out += c;
    }
    return out;
}

void skin::start() {
    colletion = findFirst<village::colletion>();
    Settings& settings = engine().settings();
    unlockstring = settings.getString(type + "str", "0");
    unlock = split(unlockstring);
    index = settings.getInt(type, 0);
    for (const Ref<SkinButton>& b : skinButton)
        if (SkinButton* c = b.get()) c->skin = this;
    // A damaged list never takes away what it still names, and the plain look is always owned.
    if (SkinButton* plain = choice(0)) plain->unlock();
    for (const std::string& entry : unlock) {
        int n = -1;
        SkinButton* c = parseIndex(entry, n) ? choice(n) : nullptr;
        if (c)
            c->unlock();
        else
            debugLog("skin: " + type + "str holds \"" + entry + "\", which is no look; skipped");
    }
    if (!choice(index)) {
        debugLog("skin: stored " + type + " " + std::to_string(index) +
                 " is no look; the plain one is selected");
        index = 0;
    }
    // Set once index has been read and corrected, since charactorSelect calls changeSkin(index) on
    // a loaded panel and that writes index to the store.
    loaded_ = true;
    changeSkin(index);
}

void skin::visit(Fields& f) {
    f("skintypes", skintypes);
    f("type", type);
    f("unlock", unlock);
    f("unlockstring", unlockstring);
    f("skinButton", skinButton);
    f("index", index);
    f("buybtton", buybtton);
    f("details", details);
    f("colletion", colletion);
    f("buyindex", buyindex);
}

void skin::operations(Operations& ops) {
    ops("buy", [this] { buy(); });
    ops.withArgument("changeSkin", [this](const std::string& a) {
        int i = 0;
        if (parseIndex(a, i)) changeSkin(i);
    });
}

// Null for an index outside the list and for an empty entry; the other methods use this as their
// test for a real look.
SkinButton* skin::choice(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= skinButton.size()) return nullptr;
    return skinButton[static_cast<std::size_t>(i)].get();
}

bool skin::owns(int i) const {
    const SkinButton* c = choice(i);
    return c && !c->lockskin;
}

void skin::changeSkin(int i) {
    if (!choice(i)) return;
    engine().settings().setInt(type, i);
    // The old button is switched off first, so choosing the current look again still ends with
    // change(true).
    if (SkinButton* old = choice(index)) old->change(false);
    index = i;
    choice(i)->change(true);
    showDetails(i);
    if (GameObject* b = buybtton.get()) b->setActive(false);
    previewOn(i);
}

void skin::changeskintemp(int i) {
    if (!choice(i)) return;
    showDetails(i);
    if (GameObject* b = buybtton.get()) b->setActive(true);
    buyindex = i;
    previewOn(i);
}

void skin::buy() {
    SkinButton* c = choice(buyindex);
    village::colletion* ledger = colletion.get();
    if (!c || !ledger) return;
    const int p = c->price;
    // Too few gems end the purchase with the preview still up: at a price of 20, 19 gems return
    // here and 20 go down to 0.
    if (ledger->getGems() < p) return;
    ledger->removeGems(p);
    unlockSkin(buyindex);
}

void skin::unlockSkin(int ind) {
    // Appending keeps the entries already stored, even ones start skipped: "0,2" and look 5 become
    // "0,2,5".
    unlockstring += "," + std::to_string(ind);
    engine().settings().setString(type + "str", unlockstring);
    unlock = split(unlockstring);
    if (SkinButton* c = choice(ind)) c->unlock();
    changeSkin(ind);
}

// The result of choice(i) is used without a null test, so a caller must check i first, as
// changeSkin and changeskintemp do.
void skin::showDetails(int i) {
    if (Text* t = details.get()) t->text = skinDetails(choice(i)->details);
}

void skin::previewOn(int i) {
    for (const Ref<skintype>& p : skintypes)
        if (skintype* part = p.get()) part->changeSkin(i);
}

}  // namespace village
