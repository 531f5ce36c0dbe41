/*
 * Walks the objects of a scene and turns their state into JSON or into one 64-bit number. Both
 * routes hand a Fields visitor to each behaviour's visit(), which calls back with its named
 * values: JsonFields builds a tree from them, and HashFields mixes them into a running value.
 * References are written as paths in both, so neither result depends on memory addresses. The hash
 * depends on the order of the calls, so the order of objects, behaviours and fields counts.
 */
#include "platform/scene/state_dump.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace village {
namespace {

// A behaviour is named by its object's path and its type, as in "home/door:Type", and an empty
// reference gives an empty string. Objects that share a path cannot be told apart here, so
// swapping a reference between them changes neither the dump nor the hash.
std::string refName(const RefBase& ref) {
    Object* o = ref.object();
    if (!o) return {};
    if (auto* obj = dynamic_cast<GameObject*>(o)) return objectPath(*obj);
    if (auto* b = dynamic_cast<Behaviour*>(o)) return objectPath(b->gameObject()) + ":" + b->typeName();
    return "?";
}

class JsonFields final : public Fields {
public:
    nlohmann::json root = nlohmann::json::object();

    void field(std::string_view name, int& v) override { put(name, v); }
    void field(std::string_view name, float& v) override { put(name, v); }
    void field(std::string_view name, bool& v) override { put(name, v); }
    void field(std::string_view name, std::string& v) override { put(name, v); }
    void field(std::string_view name, Vec2& v) override { put(name, nlohmann::json::array({v.x, v.y})); }
    void field(std::string_view name, Color& v) override {
        put(name, nlohmann::json::array({v.r, v.g, v.b, v.a}));
    }
    void field(std::string_view name, RefBase& v) override {
        const std::string n = refName(v);
        put(name, n.empty() ? nlohmann::json(nullptr) : nlohmann::json(n));
    }
    void beginList(std::string_view name, std::size_t) override {
        lists_.push_back({std::string(name), nlohmann::json::array()});
    }
    // Closes the innermost open list, so each call needs a beginList() before it. The list must be
    // popped before put() runs, or it would be added to itself instead of to the list around it or
    // root. For example, list "a" with the values 1 and 2 ends as root["a"] = [1, 2].
    void endList() override {
        auto [name, list] = std::move(lists_.back());
        lists_.pop_back();
        put(name, std::move(list));
    }

private:
    void put(std::string_view name, nlohmann::json v) {
        // Inside a list the name is dropped, since array elements have none.
        if (!lists_.empty()) lists_.back().second.push_back(std::move(v));
        else root[std::string(name)] = std::move(v);
    }
    std::vector<std::pair<std::string, nlohmann::json>> lists_;
};

class HashFields final : public Fields {
public:
    std::uint64_t h = 1469598103934665603ULL;

    void bytes(const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= c[i];
            h *= 1099511628211ULL;
        }
    }
    void text(std::string_view s) {
        bytes(s.data(), s.size());
        // The closing zero byte marks where a text ends; without it "ab" then "c" would feed the
        // same bytes as "a" then "bc".
        bytes("\0", 1);
    }
    // Numbers go in as their bytes in memory, so hashes compare only between builds with the same
    // byte order and type sizes. For floats, 0 and -0 differ.
    void field(std::string_view name, int& v) override { text(name), bytes(&v, sizeof v); }
    void field(std::string_view name, float& v) override { text(name), bytes(&v, sizeof v); }
    void field(std::string_view name, bool& v) override {
        const unsigned char b = v ? 1 : 0;
        text(name), bytes(&b, 1);
    }
    void field(std::string_view name, std::string& v) override { text(name), text(v); }
    void field(std::string_view name, Vec2& v) override { text(name), bytes(&v.x, 4), bytes(&v.y, 4); }
    void field(std::string_view name, Color& v) override { text(name), bytes(&v, sizeof v); }
    void field(std::string_view name, RefBase& v) override { text(name), text(refName(v)); }
    // The count goes in before the elements, so an empty list still leaves its mark.
    void beginList(std::string_view name, std::size_t n) override { text(name), bytes(&n, sizeof n); }
    void endList() override { bytes("]", 1); }
};

}  // namespace

std::string objectPath(const GameObject& obj) {
    std::string path = obj.name;
    for (const GameObject* p = obj.transform().parent(); p; p = p->transform().parent()) {
        path = p->name + "/" + path;
    }
    return path;
}

nlohmann::json dumpBehaviour(Behaviour& b) {
    JsonFields f;
    b.visit(f);
    // A braced list of pairs that each start with a string becomes a JSON object; the two plain
    // numbers of "position" in dumpScene() become an array.
    return {{"type", b.typeName()}, {"enabled", b.enabled()}, {"fields", std::move(f.root)}};
}

nlohmann::json dumpScene(Scene& scene, bool includeHidden) {
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& obj : scene.objects()) {
        // The list may hold null slots, which hashScene() skips as well.
        if (!obj || (!includeHidden && !obj->activeInHierarchy())) continue;
        nlohmann::json behaviours = nlohmann::json::array();
        for (const auto& b : obj->behaviours()) behaviours.push_back(dumpBehaviour(*b));
        const Vec2 p = obj->transform().position();
        objects.push_back({{"object", objectPath(*obj)},
                           {"tag", obj->tag},
                           {"layer", obj->layer},
                           {"active", obj->activeInHierarchy()},
                           {"position", {p.x, p.y}},
                           {"behaviours", std::move(behaviours)}});
    }
    return {{"scene", scene.name()}, {"buildIndex", scene.buildIndex()}, {"objects", std::move(objects)}};
}

std::uint64_t hashScene(Scene& scene) {
    HashFields f;
    for (const auto& obj : scene.objects()) {
        if (!obj) continue;
        f.text(obj->name);
        const bool active = obj->activeInHierarchy();
        // Hidden objects are hashed too, with this flag to tell them from shown ones.
        f.bytes(&active, 1);
        const Vec2 p = obj->transform().position();
        f.bytes(&p.x, 4);
        f.bytes(&p.y, 4);
        for (const auto& b : obj->behaviours()) {
            f.text(b->typeName());
            b->visit(f);
        }
    }
    return f.h;
}

}  // namespace village
