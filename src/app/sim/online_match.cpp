/*
 * Steps two phones and a room service on one shared clock that moves only in frame(). start()
 * connects the phones one after the other, runUntilWired() steps until both have their match
 * objects, and play() runs on to an end and then settles. The server is pumped after each phone's
 * frame, so calls pass between the phones in a fixed order. The result is judged by comparing what
 * the two phones hold.
 */
#include "app/sim/online_match.h"

#include "online/matchNet.h"
#include "online/playerManager.h"
#include "platform/scene/engine.h"

namespace village {
namespace {

// At 20 ms a frame this is 1.2 s of the shared clock.
constexpr int kSettleFrames = 60;

nlohmann::json comparable(const nlohmann::json& hubs) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [owner, h] : hubs.items())
        out[owner] = {{"units", h["units"]}, {"dead", h["dead"]}, {"ownerHash", h["ownerHash"]}};
    return out;
}

}  // namespace

LoopbackMatch::LoopbackMatch(Options options) : options_(std::move(options)) {}

LoopbackMatch::~LoopbackMatch() {
    // The phones go before the service they talk to, and the service before the transport it was
    // built on.
    for (auto& s : sides_) s.reset();
    service_.reset();
}

bool LoopbackMatch::start(std::string* error) {
    serverTransport_ = net_.listen("server");
    service_ = std::make_unique<RoomService>(*serverTransport_, ServerConfig{}, stats_,
                                             [this] { return clockMs_; });
    const char* names[] = {"left", "right"};
    for (int i = 0; i < 2; ++i) {
        OnlineSide::Options o;
        o.name = names[i];
        o.room = "loopback";
        o.seed = options_.seed + static_cast<std::uint64_t>(i);
        // Only the left phone logs, since both would otherwise write to the same file.
        o.logFile = i == 0 ? options_.logFile : "";
        o.verbose = options_.verbose;
        sides_[i] = std::make_unique<OnlineSide>(o, net_.client(), [this] { return clockMs_; });
        if (!sides_[i]->start("server", 0, false, error)) return false;
        std::unique_ptr<PlayAgent> bot = makeBot(options_.bots[i]);
        if (!bot) {
            *error = "no bot '" + options_.bots[i] + "'";
            return false;
        }
        sides_[i]->setAgent(std::move(bot));
        pumpServer();
    }
    return true;
}

void LoopbackMatch::pumpServer() {
    TransportEvent e;
    while (serverTransport_->poll(e, 0)) service_->handle(e);
    service_->tick();
}

void LoopbackMatch::frame() {
    clockMs_ += 20;
    // The service has handled the left phone's calls before the right one runs its frame.
    for (auto& s : sides_) {
        s->frame();
        pumpServer();
    }
}

bool LoopbackMatch::runUntilWired(int frames) {
    for (int i = 0; i < frames; ++i) {
        bool wired = true;
        for (auto& s : sides_) {
            const playerManager* pm =
                s->inMatch() ? s->engine().scene().findFirst<playerManager>() : nullptr;
            if (!pm || !pm->wired()) wired = false;
        }
        if (wired) return true;
        frame();
    }
    return false;
}

void LoopbackMatch::play() {
    while (true) {
        bool over = true;
        for (auto& s : sides_) {
            // One finished phone does not end play: frames go on until the other also has an
            // outcome or reaches the limit.
            if (s->outcome().empty() && s->matchSeconds() < options_.maxGameSeconds) over = false;
        }
        if (over) break;
        frame();
    }
    settle();
}

void LoopbackMatch::settle() {
    for (auto& s : sides_) s->freeze();
    for (int i = 0; i < kSettleFrames; ++i) frame();
}

bool LoopbackMatch::agree() const {
    // Two empty hub lists would compare equal, so the second test keeps a match without hubs from
    // counting as agreement.
    return comparable(sides_[0]->hubs()) == comparable(sides_[1]->hubs()) &&
           !sides_[0]->hubs().empty();
}

nlohmann::json LoopbackMatch::summary() const {
    return {{"mode", "loopback"},
            {"seed", options_.seed},
            {"agree", agree()},
            {"serverCalls", stats_.calls.load()},
            {"sides", {sides_[0]->summary(), sides_[1]->summary()}}};
}

}  // namespace village
