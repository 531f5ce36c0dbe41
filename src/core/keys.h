#pragma once
// Every key the game keeps in the settings store, with its type and the default a fresh install
// reads. This is the one place a key, its type or its default is written; everything else reads
// and writes through these constants, so no reader can pass a different default.
//
//   int coins = keys::get(settings, keys::coin);
//   keys::set(settings, keys::coin, coins);
//
// Values are 32-bit integers and floats. "date" and "todate" default to today's day of the year.
// A skin list is decimal indexes joined by "," in order of unlocking, always starting with "0".

#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace village {

class Settings;

namespace keys {

// The highest campaign or duel level a store may hold; far past any played one, low enough that
// the level formulas stay inside 32 bits.
inline constexpr int kMaxLevel = 1'000'000;
// Looks per unit kind: 0 the plain one, 1 to 3 bought in the skin shop.
inline constexpr int kSkinLooks = 4;

// Keys that index, size or count carry their sound range: a stored value outside it (a damaged
// or hand-edited profile) reads as the default, and is logged.
struct IntKey {
    const char* name;
    int def;
    int lo = std::numeric_limits<int>::min();
    int hi = std::numeric_limits<int>::max();
};
struct FloatKey {
    const char* name;
    float def;
};
struct StringKey {
    const char* name;
    const char* def;
};
// A day of the year, 1 to 366, whose default is the day it is read on.
struct DayKey {
    const char* name;
};

// Wallet and stored speed boosts.
inline constexpr IntKey coin{"coin", 0};
inline constexpr IntKey gems{"gems", 0};
inline constexpr IntKey upgrade{"upgrade", 0};
inline constexpr IntKey farmerspeed{"farmerspeed", 1, 0};
inline constexpr IntKey treespeed{"treespeed", 1, 0};
inline constexpr IntKey minerspeed{"minerspeed", 1, 0};
inline constexpr IntKey swordspeed{"swordspeed", 0, 0};
inline constexpr IntKey archerspeed{"archerspeed", 0, 0};
inline constexpr IntKey spearspeed{"spearspeed", 0, 0};
inline constexpr IntKey catspeed{"catspeed", 0, 0};
inline constexpr IntKey spondspeed{"spondspeed", 0, 0};

// Progress: the campaign and duel levels to be played next.
inline constexpr IntKey level{"level", 1, 1, kMaxLevel};
inline constexpr IntKey duallevel{"duallevel", 1, 1, kMaxLevel};

// Unit and home strength, in the order of the upgrade kinds.
inline constexpr FloatKey archerDamage{"archerDamage", 25};
inline constexpr FloatKey archerHealth{"archerHealth", 100};
inline constexpr FloatKey swordDamage{"swordDamage", 20};
inline constexpr FloatKey swordHealth{"swordHealth", 100};
inline constexpr FloatKey spreaDamage{"spreaDamage", 40};
inline constexpr FloatKey spreaHealth{"spreaHealth", 200};
inline constexpr FloatKey farmerHealth{"farmerHealth", 100};
inline constexpr FloatKey farmerBag{"farmerBag", 200};      // food carried before returning
inline constexpr FloatKey farmerMine{"farmerMine", 0.25f};  // food per work tick
inline constexpr FloatKey treeHealth{"treeHealth", 100};
inline constexpr FloatKey treeBag{"treeBag", 200};
inline constexpr FloatKey treeMine{"treeMine", 0.25f};
inline constexpr FloatKey minerHealth{"minerHealth", 100};
inline constexpr FloatKey minerBag{"minerBag", 200};
inline constexpr FloatKey minerMine{"minerMine", 0.25f};
inline constexpr FloatKey catHealth{"catHealth", 1000};
inline constexpr FloatKey catDamage{"catDamage", 25};
inline constexpr FloatKey homeHealth{"homeHealth", 10000};
inline constexpr FloatKey homeDamage{"homeDamage", 40};

// Skins: the selected index per kind (0 the plain look) and the unlocked list ("<key>str").
inline constexpr IntKey farmerskin{"farmerskin", 0, 0, kSkinLooks - 1};
inline constexpr IntKey treeskin{"treeskin", 0, 0, kSkinLooks - 1};
inline constexpr IntKey minerskin{"minerskin", 0, 0, kSkinLooks - 1};
inline constexpr IntKey swordskin{"swordskin", 0, 0, kSkinLooks - 1};
inline constexpr IntKey archerskin{"archerskin", 0, 0, kSkinLooks - 1};
inline constexpr IntKey spearskin{"spearskin", 0, 0, kSkinLooks - 1};
inline constexpr StringKey farmerskinstr{"farmerskinstr", "0"};
inline constexpr StringKey treeskinstr{"treeskinstr", "0"};
inline constexpr StringKey minerskinstr{"minerskinstr", "0"};
inline constexpr StringKey swordskinstr{"swordskinstr", "0"};
inline constexpr StringKey archerskinstr{"archerskinstr", "0"};
inline constexpr StringKey spearskinstr{"spearskinstr", "0"};

// Rewards, timers and options.
inline constexpr IntKey spin{"spin", 0, 0};
inline constexpr FloatKey totaltime{"totaltime", 0};  // seconds of play towards the next spin
inline constexpr IntKey update{"update", 0};  // local-clock stamp of the last upgrade advert
inline constexpr DayKey date{"date"};         // day the reward calendar began
inline constexpr DayKey todate{"todate"};     // day the calendar was last opened
inline constexpr IntKey getReward{"getReward", 0};
inline constexpr IntKey review{"review", 0};
inline constexpr IntKey music{"music", 1};
inline constexpr IntKey sound{"sound", 1};
inline constexpr IntKey Playgame{"Playgame", 0};
inline constexpr IntKey googlePlaygame{"googlePlaygame", 0};
// 1 once the first game's hints have been seen through or skipped: they show no more.
inline constexpr IntKey hintsSeen{"hintsSeen", 0, 0, 1};

// The settings screen: the music and sound levels in percent (a gain under the two switches
// above, which keep their own keys), full screen (desktop) and the interface's size in percent.
inline constexpr IntKey musicVolume{"musicVolume", 100, 0, 100};
inline constexpr IntKey soundVolume{"soundVolume", 100, 0, 100};
inline constexpr IntKey fullScreen{"fullScreen", 0, 0, 1};
inline constexpr IntKey uiScale{"uiScale", 100, 100, 150};

int get(const Settings& s, const IntKey& k);
float get(const Settings& s, const FloatKey& k);
std::string get(const Settings& s, const StringKey& k);
int get(const Settings& s, const DayKey& k, int today);
void set(Settings& s, const IntKey& k, int value);
void set(Settings& s, const FloatKey& k, float value);
void set(Settings& s, const StringKey& k, const std::string& value);
void set(Settings& s, const DayKey& k, int day);

// The whole table, for tools that handle keys by name.
enum class KeyType { Int, Float, String, Day };
struct KeyEntry {
    const char* name;
    KeyType type;
    int intDefault;           // Int
    int lo, hi;               // Int: the sound range
    float floatDefault;       // Float
    const char* textDefault;  // String
};
std::span<const KeyEntry> table();
// The entry of a key named at run time (a skin shop's kind name, a command line), or null.
const KeyEntry* find(std::string_view name);

// Whether `text` is a well-formed skin list: decimal indexes joined by ",", beginning with 0.
bool isSkinList(std::string_view text);

}  // namespace keys

// Stores `text` under `key`, typed by the key table: a whole number in the key's range for integer
// keys, a finite
// number for floats, a day 1 to 366 for days, a skin list for lists. An unknown key or a value that
// does not fit its type changes nothing and answers false with the reason in `error`.
bool setKeyFromText(Settings& settings, std::string_view key, std::string_view text,
                    std::string* error);

}  // namespace village
