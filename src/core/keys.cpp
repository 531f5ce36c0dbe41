/*
 * Reads and writes typed settings keys, and lets a key be found and set by its name as text.
 * Integer and float reads replace an unfit stored value with the default and log it; string and
 * day reads return what the store holds. The constexpr table flattens the four key types into one
 * record, and setKeyFromText uses that record to pick the parser and the range before anything is
 * written.
 */
#include "core/keys.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/base/debug_log.h"
#include "platform/base/decimal_text.h"
#include "platform/settings/settings.h"

namespace village {
namespace keys {
namespace {

// The entry overloads fill the fields a type does not use with zero or an empty text, so check
// KeyEntry::type before reading a default or a range.
constexpr KeyEntry entry(const IntKey& k) {
    return {k.name, KeyType::Int, k.def, k.lo, k.hi, 0, ""};
}
constexpr KeyEntry entry(const FloatKey& k) {
    return {k.name, KeyType::Float, 0, 0, 0, k.def, ""};
}
constexpr KeyEntry entry(const StringKey& k) {
    return {k.name, KeyType::String, 0, 0, 0, 0, k.def};
}
// A day has no fixed default, so the 0 is only filler; 1 to 366 is the range setKeyFromText
// enforces.
constexpr KeyEntry entry(const DayKey& k) {
    return {k.name, KeyType::Day, 0, 1, 366, 0, ""};
}

// A new key constant must be added here as well: get and set work without it, but find and
// setKeyFromText would answer that the key is unknown.
constexpr std::array kTable{
    entry(coin),         entry(gems),         entry(upgrade),        entry(farmerspeed),
    entry(treespeed),    entry(minerspeed),   entry(swordspeed),     entry(archerspeed),
    entry(spearspeed),   entry(catspeed),     entry(spondspeed),     entry(level),
    entry(duallevel),    entry(archerDamage), entry(archerHealth),   entry(swordDamage),
    entry(swordHealth),  entry(spreaDamage),  entry(spreaHealth),    entry(farmerHealth),
    entry(farmerBag),    entry(farmerMine),   entry(treeHealth),     entry(treeBag),
    entry(treeMine),     entry(minerHealth),  entry(minerBag),       entry(minerMine),
    entry(catHealth),    entry(catDamage),    entry(homeHealth),     entry(homeDamage),
    entry(farmerskin),   entry(treeskin),     entry(minerskin),      entry(swordskin),
    entry(archerskin),   entry(spearskin),    entry(farmerskinstr),  entry(treeskinstr),
    entry(minerskinstr), entry(swordskinstr), entry(archerskinstr),  entry(spearskinstr),
    entry(spin),         entry(totaltime),    entry(update),         entry(date),
    entry(todate),       entry(getReward),    entry(review),         entry(music),
    entry(sound),        entry(Playgame),     entry(googlePlaygame), entry(musicVolume),
    entry(soundVolume),  entry(fullScreen),   entry(uiScale),        entry(hintsSeen),
};

enum class Parsed { Ok, NotANumber, OutOfRange };

template <class T>
Parsed parse(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be consumed before the error code counts: "12x" is not a number, while
    // 99999999999 is consumed to its end and reported as out of range.
    if (text.empty() || ptr != end) return Parsed::NotANumber;
    if (ec == std::errc::result_out_of_range) return Parsed::OutOfRange;
    return ec == std::errc() ? Parsed::Ok : Parsed::NotANumber;
}

template <class T>
bool parseWhole(std::string_view text, T& out) {
    return parse(text, out) == Parsed::Ok;
}

// A non-template overload wins over the template on an exact match, so float text goes to
// parseDecimal and not to from_chars.
bool parseWhole(std::string_view text, float& out) { return parseDecimal(text, out); }

}  // namespace

// Returns the default for a value outside the key's range: uiScale stored as 200, with a range of
// 100 to 150, reads as 100. The store is not corrected, so the message comes back on each read
// until the key is written again.
int get(const Settings& s, const IntKey& k) {
    const int v = s.getInt(k.name, k.def);
    if (v >= k.lo && v <= k.hi) return v;
    debugLog(std::string("settings: \"") + k.name + "\" holds " + std::to_string(v) + ", outside " +
             std::to_string(k.lo) + " to " + std::to_string(k.hi) + "; reading it as " +
             std::to_string(k.def));
    return k.def;
}
float get(const Settings& s, const FloatKey& k) {
    // Every float the game keeps only grows from its default (stats by upgrades, play time by
    // seconds played); a damaged value reads as the default rather than reach the units.
    const float v = s.getFloat(k.name, k.def);
    // The finite test rejects infinity and NaN; the second test makes the default a floor, so
    // archerDamage stored as 20 reads as 25.
    if (std::isfinite(v) && v >= k.def) return v;
    debugLog(std::string("settings: ") + k.name + " holds " + std::to_string(v) +
             "; reading its default " + std::to_string(k.def));
    return k.def;
}
std::string get(const Settings& s, const StringKey& k) {
    return s.getString(k.name, k.def);
}
// The caller passes today's day, which is returned when nothing is stored.
int get(const Settings& s, const DayKey& k, int today) {
    return s.getInt(k.name, today);
}
void set(Settings& s, const IntKey& k, int value) {
    s.setInt(k.name, value);
}
void set(Settings& s, const FloatKey& k, float value) {
    s.setFloat(k.name, value);
}
void set(Settings& s, const StringKey& k, const std::string& value) {
    s.setString(k.name, value);
}
void set(Settings& s, const DayKey& k, int day) {
    s.setInt(k.name, day);
}

std::span<const KeyEntry> table() {
    return kTable;
}

// The pointer leads into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const KeyEntry* find(std::string_view name) {
    for (const KeyEntry& e : kTable) {
        if (name == e.name) return &e;
    }
    return nullptr;
}

// Checks one item per pass and cuts it off with its comma. "0,2,1" passes; "1,0" fails on its
// first item, and "0," fails because the text left after the comma is empty.
bool isSkinList(std::string_view text) {
    bool first = true;
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the position is npos, and substr then takes all the remaining text as
        // the last item.
        const std::string_view item = text.substr(0, comma);
        int index = 0;
        if (!parseWhole(item, index) || index < 0) return false;
        if (first && index != 0) return false;
        first = false;
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace keys

bool setKeyFromText(Settings& settings, std::string_view key, std::string_view text,
                    std::string* error) {
    // Lets each refusal give its reason and return false in one statement; callers that do not
    // want the reason may pass null.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const keys::KeyEntry* e = keys::find(key);
    if (!e) return fail("unknown key \"" + std::string(key) + "\"");
    const std::string name(key);
    const std::string quoted = "\"" + std::string(text) + "\"";
    switch (e->type) {
        case keys::KeyType::Int:
        case keys::KeyType::Day: {
            const std::string what = e->type == keys::KeyType::Day ? " takes a day of the year"
                                                                   : " takes a whole number";
            const std::string range =
                " from " + std::to_string(e->lo) + " to " + std::to_string(e->hi);
            int v = 0;
            switch (keys::parse(text, v)) {
                case keys::Parsed::NotANumber:
                    return fail(name + what + range + ", not " + quoted);
                // Text too large for an int gets the same message as a parsed number outside the
                // key's limits, so 99999999999 and 400 are refused alike for a day.
                case keys::Parsed::OutOfRange:
                    return fail(quoted + " is out of range: " + name + what + range);
                case keys::Parsed::Ok:
                    break;
            }
            if (v < e->lo || v > e->hi)
                return fail(quoted + " is out of range: " + name + what + range);
            settings.setInt(name, v);
            return true;
        }
        case keys::KeyType::Float: {
            float v = 0;
            if (!keys::parseWhole(text, v) || !std::isfinite(v))
                return fail(name + " takes a number, not " + quoted);
            settings.setFloat(name, v);
            return true;
        }
        case keys::KeyType::String:
            if (!keys::isSkinList(text))
                return fail(name + " takes indexes joined by \",\" starting with 0, not " + quoted);
            settings.setString(name, std::string(text));
            return true;
    }
    return fail("unknown key type");
}

}  // namespace village
