#include "audio_ui/hintSequence.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace village {
namespace {

constexpr std::array<std::pair<const char*, HintEvent>, 8> kEvents{{
    {"next", HintEvent::Next},
    {"boughtGatherer", HintEvent::BoughtGatherer},
    {"boughtFighter", HintEvent::BoughtFighter},
    {"armyReady", HintEvent::ArmyReady},
    {"raid", HintEvent::Raid},
    {"retreated", HintEvent::Retreated},
    {"returned", HintEvent::Returned},
    {"attacked", HintEvent::Attacked},
}};

std::optional<HintEvent> eventNamed(const std::string& name) {
    for (const auto& [n, e] : kEvents) {
        if (name == n) return e;
    }
    return std::nullopt;
}

bool holds(const std::vector<HintEvent>& events, HintEvent e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

}  // namespace

bool Hint::asksForNext() const {
    return holds(done, HintEvent::Next);
}

hintSequence::hintSequence(std::vector<Hint> hints)
    : hints_(std::move(hints)), done_(hints_.size(), false), cued_(hints_.size(), false) {}

std::optional<std::vector<Hint>> hintSequence::parse(const nlohmann::json& file,
                                                     std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<std::vector<Hint>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!file.is_object() || !file.contains("hints") || !file["hints"].is_array())
        return fail("no \"hints\" list");
    std::vector<Hint> out;
    for (const nlohmann::json& entry : file["hints"]) {
        const std::string where = "hint " + std::to_string(out.size() + 1);
        if (!entry.is_object()) return fail(where + ": not an object");
        Hint h;
        for (auto [field, into] : {std::pair{"id", &h.id}, std::pair{"caption", &h.caption},
                                   std::pair{"target", &h.target}}) {
            const auto it = entry.find(field);
            if (it == entry.end() || !it->is_string() || it->get<std::string>().empty())
                return fail(where + ": no " + field);
            *into = it->get<std::string>();
        }
        const auto done = entry.find("done");
        if (done == entry.end() || !done->is_array() || done->empty())
            return fail(h.id + ": no done events");
        for (const nlohmann::json& name : *done) {
            const auto e = name.is_string() ? eventNamed(name.get<std::string>()) : std::nullopt;
            if (!e) return fail(h.id + ": unknown done event " + name.dump());
            h.done.push_back(*e);
        }
        if (const auto cue = entry.find("cue"); cue != entry.end()) {
            h.cue = cue->is_string() ? eventNamed(cue->get<std::string>()) : std::nullopt;
            if (!h.cue) return fail(h.id + ": unknown cue " + cue->dump());
        }
        out.push_back(std::move(h));
    }
    return out;
}

void hintSequence::tell(HintEvent e) {
    if (skipped_) return;
    // NEXT belongs to the hint on screen; everything else counts wherever it is awaited.
    if (e == HintEvent::Next) {
        if (const Hint* h = shown(); h && h->asksForNext())
            done_[static_cast<std::size_t>(h - hints_.data())] = true;
        return;
    }
    for (std::size_t i = 0; i < hints_.size(); ++i) {
        if (done_[i]) continue;
        if (hints_[i].cue == e) cued_[i] = true;
        if (holds(hints_[i].done, e)) done_[i] = true;
    }
}

void hintSequence::skip() {
    skipped_ = true;
}

const Hint* hintSequence::shown() const {
    if (skipped_) return nullptr;
    for (std::size_t i = 0; i < hints_.size(); ++i) {
        if (!done_[i] && hints_[i].cue && cued_[i]) return &hints_[i];
    }
    for (std::size_t i = 0; i < hints_.size(); ++i) {
        if (!done_[i] && !hints_[i].cue) return &hints_[i];
    }
    return nullptr;
}

bool hintSequence::finished() const {
    return skipped_ || std::all_of(done_.begin(), done_.end(), [](bool d) { return d; });
}

}  // namespace village
