/*
 * Turns JSON text into clips and controllers in which states hold their clip by pointer and
 * transitions name states by index. load reads the text and hands it to parse, which builds the
 * clips first, because each state looks its clip up in the finished map, and then the controllers.
 * Within a controller, parameters and states come before transitions, which are checked against
 * both. Faults become messages in the caller's list while reading goes on; a JSON type exception
 * ends only the clip or controller being read.
 */
#include "platform/animation/animation_library.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace village {
namespace {

using nlohmann::json;

// Builds one clip or controller at a time and reports faults under the source name. A null result
// means the entry has nothing usable and must not be stored; smaller faults leave out just an
// event, a parameter, a state or a transition.
class Reader {
  public:
    Reader(const std::set<std::string>& ops, std::vector<std::string>* errors, std::string source)
        : ops_(ops), errors_(errors), source_(std::move(source)) {}

    // With a null list the message is dropped, but the caller still leaves out or replaces the
    // faulty part.
    void fail(const std::string& what) {
        if (errors_) errors_->push_back(source_ + ": " + what);
    }

    // An absent key gives the fallback silently; a value of the wrong type gives it too, with a
    // message, so the entry survives.
    float number(const json& j, const char* key, float fallback, const std::string& where) {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_number()) {
            fail(where + ": \"" + key + "\" is not a number");
            return fallback;
        }
        return j[key].get<float>();
    }

    std::shared_ptr<AnimationClip> clip(const std::string& name, const json& j) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        const std::string where = "clip \"" + name + "\"";
        if (!j.is_object()) {
            fail(where + " is not an object");
            return nullptr;
        }
        c->length = number(j, "length", 1, where);
        if (!(c->length > 0)) {
            fail(where + ": length must be above 0");
            return nullptr;
        }
        c->loop = j.value("loop", false);
        for (const json& e : j.value("events", json::array())) {
            AnimationEvent ev;
            ev.time = number(e, "time", 0, where);
            ev.operation = e.value("call", "");
            ev.argument = e.value("argument", "");
            // Both ends count as inside: in a clip of length 1.2, events at 0 and 1.2 are kept and
            // one at 1.3 is dropped.
            if (ev.time < 0 || ev.time > c->length) {
                fail(where + ": event \"" + ev.operation + "\" at " + fmt(ev.time) +
                     " s lies outside the clip");
                continue;
            }
            if (!ops_.count(ev.operation)) {
                fail(where + ": event at " + fmt(ev.time) + " s calls unknown operation \"" +
                     ev.operation + "\" (no game class declares it)");
                continue;
            }
            c->events.push_back(ev);
        }
        // The sort is stable, so events that share a time, such as "work" and "play" both at 0.6,
        // keep their order from the file.
        std::stable_sort(
            c->events.begin(), c->events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        // Held in a local because items() only refers to the object it walks; called on the
        // temporary from value(), it could be left dangling in the loop. The other tables are
        // copied for the same reason.
        const json partsTable = j.value("parts", json::object());
        for (const auto& [part, keys] : partsTable.items()) {
            PartTrack track;
            track.part = part;
            for (const json& k : keys) {
                PoseKey key;
                key.time = number(k, "time", 0, where);
                key.rotation = number(k, "rotation", 0, where);
                if (k.contains("offset") && k["offset"].is_array() && k["offset"].size() == 2) {
                    key.offset = {k["offset"][0].get<float>(), k["offset"][1].get<float>()};
                }
                track.keys.push_back(key);
            }
            // samplePose walks the keys in time order and relies on this sort.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
            c->parts.push_back(std::move(track));
        }
        return c;
    }

    std::shared_ptr<AnimatorController> controller(
        const std::string& name, const json& j,
        const std::map<std::string, std::shared_ptr<const AnimationClip>>& clips) {
        auto c = std::make_shared<AnimatorController>();
        c->name = name;
        const std::string where = "controller \"" + name + "\"";
        const json parametersTable = j.value("parameters", json::object());
        for (const auto& [p, kind] : parametersTable.items()) {
            AnimatorParameter param;
            param.name = p;
            const std::string k = kind.is_string() ? kind.get<std::string>() : "";
            if (k == "trigger")
                param.kind = AnimatorParameter::Kind::Trigger;
            else if (k == "bool")
                param.kind = AnimatorParameter::Kind::Bool;
            else {
                fail(where + ": parameter \"" + p + "\" must be \"bool\" or \"trigger\"");
                continue;
            }
            c->parameters.push_back(param);
        }
        const json statesTable = j.value("states", json::object());
        // nlohmann::json keeps object keys sorted, so state indices follow the names and not the
        // file: "walk" written before "idle" still gets index 1 and "idle" 0.
        for (const auto& [s, def] : statesTable.items()) {
            AnimatorState state;
            state.name = s;
            const std::string clipName = def.value("clip", "");
            auto it = clips.find(clipName);
            if (it == clips.end()) {
                fail(where + ": state \"" + s + "\" plays unknown clip \"" + clipName + "\"");
                // Indices count only the states kept, so a skipped one leaves no hole in the
                // numbering.
                continue;
            }
            state.clip = it->second;
            state.speed = number(def, "speed", 1, where);
            state.speedParameter = def.value("speedParameter", "");
            state.fastSpeed = number(def, "fastSpeed", 2, where);
            c->states.push_back(std::move(state));
        }
        if (c->states.empty()) {
            fail(where + " has no playable state");
            return nullptr;
        }
        const std::string first = j.value("default", "");
        c->defaultState = c->stateIndex(first);
        if (c->defaultState < 0) {
            fail(where + ": default state \"" + first + "\" is unknown");
            // Falls back to the first state in name order; the list is known not to be empty here,
            // so the index is valid.
            c->defaultState = 0;
        }
        for (const json& t : j.value("transitions", json::array())) transitions(*c, t, where);
        // Any-state transitions are tried first.
        std::stable_partition(c->transitions.begin(), c->transitions.end(),
                              [](const AnimatorTransition& t) { return t.from < 0; });
        return c;
    }

  private:
    // Adds one record per source state for a transition entry, or none when its target or a
    // condition is faulty. Dropping a bad condition alone would let the transition fire with fewer
    // tests than the file asks for.
    void transitions(AnimatorController& c, const json& t, const std::string& where) {
        AnimatorTransition tr;
        const std::string to = t.value("to", "");
        tr.to = c.stateIndex(to);
        if (tr.to < 0) {
            fail(where + ": transition to unknown state \"" + to + "\"");
            return;
        }
        tr.hasExitTime = t.contains("exitTime");
        tr.exitTime = number(t, "exitTime", 1, where);
        for (const json& w : t.value("when", json::array())) {
            std::string cond = w.is_string() ? w.get<std::string>() : "";
            AnimatorCondition ac;
            // "!move" becomes an IfFalse test of "move"; the mark has to go before the lookup
            // below.
            if (!cond.empty() && cond[0] == '!') {
                ac.kind = AnimatorCondition::Kind::IfFalse;
                cond.erase(0, 1);
            }
            auto p = std::find_if(c.parameters.begin(), c.parameters.end(),
                                  [&](const AnimatorParameter& x) { return x.name == cond; });
            if (p == c.parameters.end()) {
                fail(where + ": transition to \"" + to + "\" tests unknown parameter \"" + cond +
                     "\"");
                return;
            }
            if (p->kind == AnimatorParameter::Kind::Trigger) {
                if (ac.kind == AnimatorCondition::Kind::IfFalse) {
                    fail(where + ": trigger \"" + cond + "\" cannot be tested for false");
                    return;
                }
                ac.kind = AnimatorCondition::Kind::Trigger;
            }
            ac.parameter = cond;
            tr.conditions.push_back(ac);
        }
        if (tr.conditions.empty() && !tr.hasExitTime) {
            fail(where + ": transition to \"" + to + "\" has neither a condition nor an exit time");
            return;
        }
        // A missing "from" means any state. A single name and a list are brought to the same form,
        // so ["idle", "walk"] yields two transitions that share target, conditions and exit time.
        const json from = t.value("from", json("any"));
        std::vector<std::string> froms;
        if (from.is_array()) {
            for (const json& f : from) froms.push_back(f.is_string() ? f.get<std::string>() : "");
        } else {
            froms.push_back(from.is_string() ? from.get<std::string>() : "");
        }
        for (const std::string& f : froms) {
            AnimatorTransition copy = tr;
            copy.from = f == "any" ? -1 : c.stateIndex(f);
            // stateIndex answers -1 for an unknown name, the same value that marks any state, so
            // without this test a misspelt source would match every state. Only that source is
            // skipped.
            if (f != "any" && copy.from < 0) {
                fail(where + ": transition from unknown state \"" + f + "\"");
                continue;
            }
            c.transitions.push_back(std::move(copy));
        }
    }

    static std::string fmt(float v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }

    const std::set<std::string>& ops_;
    std::vector<std::string>* errors_;
    std::string source_;
};

}  // namespace

// An unreadable file gives an empty library and a message, not an exception; the path becomes the
// prefix of later messages.
AnimationLibrary AnimationLibrary::load(const std::string& path,
                                        const std::set<std::string>& operations,
                                        std::vector<std::string>* errors) {
    std::ifstream in(path);
    if (!in) {
        if (errors) errors->push_back(path + ": cannot be read");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), operations, errors, path);
}

AnimationLibrary AnimationLibrary::parse(std::string_view text,
                                         const std::set<std::string>& operations,
                                         std::vector<std::string>* errors,
                                         const std::string& source) {
    AnimationLibrary lib;
    Reader r(operations, errors, source);
    // Exceptions are switched off here, so bad syntax comes back as a discarded value and the
    // library stays empty.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        r.fail("not a JSON object");
        return lib;
    }
    // A malformed entry (a wrong type where an object or list belongs) spoils only itself.
    const json clipsTable = j.value("clips", json::object());
    for (const auto& [name, def] : clipsTable.items()) {
        try {
            // A clip that fails or throws does not enter the map, so a controller that names it
            // later sees it as unknown.
            if (auto c = r.clip(name, def)) lib.clips_[name] = std::move(c);
        } catch (const json::exception& e) {
            r.fail("clip \"" + name + "\" is malformed: " + e.what());
        }
    }
    const json controllersTable = j.value("controllers", json::object());
    for (const auto& [name, def] : controllersTable.items()) {
        if (!def.is_object()) {
            r.fail("controller \"" + name + "\" is not an object");
            continue;
        }
        try {
            if (auto c = r.controller(name, def, lib.clips_)) lib.controllers_[name] = std::move(c);
        } catch (const json::exception& e) {
            r.fail("controller \"" + name + "\" is malformed: " + e.what());
        }
    }
    return lib;
}

// The caller shares ownership: the controller, and through its states the clips, stay valid after
// the library is destroyed.
std::shared_ptr<const AnimatorController> AnimationLibrary::controller(
    const std::string& name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimationClip> AnimationLibrary::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

// Names come out sorted, since the map is ordered by name.
std::vector<std::string> AnimationLibrary::controllerNames() const {
    std::vector<std::string> out;
    for (const auto& [name, c] : controllers_) out.push_back(name);
    return out;
}

}  // namespace village
