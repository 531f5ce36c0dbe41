// village: the game in a window. With no display it says so and plays a campaign level headless.
//
//   village [--windowed WxH] [--fullscreen] [--profile DIR] [--seed N] [--scene K]
//           [--screenshot FILE --frames N] [--host [PORT]] [--server HOST:PORT]
//           [--log FILE] [--verbose] [--state FILE] [--config FILE] [--script FILE]
//           [--now YYYY-MM-DDTHH:MM:SS]
//
// --config FILE reads the deployment settings (advert, game-services and link ids and addresses,
// the online match's server) from FILE instead of data/deployment.json.
// --server HOST:PORT plays online matches on that room server instead of the deployment's;
// --host [PORT] serves matches from this game (port 5055 unless given) and plays on it.
// --state FILE rewrites FILE a few times a second with what the game holds (the scene, the time
// scale, the shown screens and the fields of the scene's managers), for end-to-end tests.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/sim/headless_game.h"
#include "app/sim/match_address.h"
#include "app/sim/play_bots.h"
#include "app/sim/sim_options.h"
#include "app/sim/sim_runner.h"
#include "app/sim/sim_script.h"
#include "app/sim/start_clock.h"
#include "app/window/late_audio.h"
#include "app/window/window_media.h"
#include "platform/base/debug_log.h"
#include "platform/base/large_pages.h"
#include "platform/base/paths.h"
#include "online/matchNet.h"
#include "platform/net/enet_transport.h"
#include "platform/net/net_client.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/state_dump.h"
#include "platform/sdl/game_window.h"
#include "platform/settings/settings.h"
#include "scenes/registry.h"
#include "scenes/settings_prefs.h"
#include "server/room_server.h"
#include "services/outside_services.h"

// Sanitizer builds: D-Bus, which SDL's desktop integration opens, keeps a buffer until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

constexpr const char* kUsage =
    "usage: village [--windowed WxH] [--fullscreen] [--profile DIR] [--seed N] [--scene K]\n"
    "               [--screenshot FILE --frames N] [--host [PORT]] [--server HOST:PORT]\n"
    "               [--log FILE] [--verbose] [--state FILE] [--config FILE] [--script FILE]\n"
    "               [--now YYYY-MM-DDTHH:MM:SS]\n"
    "Progress is kept in --profile DIR, else in $XDG_DATA_HOME/village, else in\n"
    "~/.local/share/village; with no display the headless demo saves nothing.\n";

constexpr double kDemoGameSeconds = 900;  // play time at most; the bot usually ends it sooner
constexpr std::uint16_t kDefaultPort = 5055;

struct VillageOptions {
    int width = 1280, height = 720;
    bool fullScreen = false;
    std::string profile;
    std::uint64_t seed = 0;
    bool seeded = false;
    int scene = 0;
    std::string screenshot;
    int frames = 0;
    bool host = false;
    std::uint16_t hostPort = kDefaultPort;
    std::string server;
    std::string logFile;
    bool verbose = false;
    std::string stateFile;
    std::string configFile;
    std::string script;  // button presses on the level's clock, as village-sim plays them
    std::optional<std::int64_t> now;  // --now: the device clock's start
};

template <class T>
bool number(const std::string& text, T* out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool isDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool size(const std::string& text, int* w, int* h) {
    const auto x = text.find('x');
    return x != std::string::npos && number(text.substr(0, x), w) &&
           number(text.substr(x + 1), h) && *w >= 320 && *h >= 180 && *w <= 16384 && *h <= 16384;
}

bool hostPort(const std::string& text) {
    const auto colon = text.rfind(':');
    std::uint16_t port = 0;
    return colon != std::string::npos && colon > 0 && number(text.substr(colon + 1), &port) &&
           port > 0;
}

std::optional<VillageOptions> parse(const std::vector<std::string>& args, std::string* error) {
    VillageOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--windowed") {
            if (!value(&v) || !size(v, &o.width, &o.height)) {
                if (error->empty()) *error = "--windowed takes WIDTHxHEIGHT, at least 320x180";
                return std::nullopt;
            }
        } else if (a == "--now") {
            if (!value(&v) || !(o.now = village::parseStartTime(v, error))) {
                if (error->empty()) *error = "--now takes YYYY-MM-DDTHH:MM:SS";
                return std::nullopt;
            }
        } else if (a == "--fullscreen") {
            o.fullScreen = true;
        } else if (a == "--profile") {
            if (!value(&o.profile)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(&v) || !number(v, &o.seed)) {
                if (error->empty()) *error = "--seed takes a whole number";
                return std::nullopt;
            }
            o.seeded = true;
        } else if (a == "--scene") {
            if (!value(&v) || !number(v, &o.scene) || o.scene < 0) {
                if (error->empty()) *error = "--scene takes a scene number";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(&o.screenshot)) return std::nullopt;
        } else if (a == "--frames") {
            if (!value(&v) || !number(v, &o.frames) || o.frames <= 0) {
                if (error->empty()) *error = "--frames takes a positive number";
                return std::nullopt;
            }
        } else if (a == "--host") {
            o.host = true;
            // The port is optional: the next word is taken as one when it is a number.
            if (i + 1 < args.size() && isDigits(args[i + 1])) {
                int port = 0;
                if (!number(args[++i], &port) || port < 1 || port > 65535) {
                    *error = "--host " + args[i] + ": the port is out of range (1 to 65535)";
                    return std::nullopt;
                }
                o.hostPort = static_cast<std::uint16_t>(port);
            }
        } else if (a == "--server") {
            if (!value(&o.server) || !hostPort(o.server)) {
                if (error->empty()) *error = "--server takes HOST:PORT";
                return std::nullopt;
            }
        } else if (a == "--log") {
            if (!value(&o.logFile)) return std::nullopt;
        } else if (a == "--state") {
            if (!value(&o.stateFile)) return std::nullopt;
        } else if (a == "--config") {
            if (!value(&o.configFile)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(&o.script)) return std::nullopt;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            *error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (!o.screenshot.empty() && o.frames == 0) o.frames = 60;
    return o;
}

// Kinds with this many shown behaviours or fewer are written out whole: the managers, the
// spawners, the screens; not every unit.
constexpr std::size_t kMaxDumpedPerKind = 12;

nlohmann::json gameState(village::Engine& engine) {
    village::Scene& scene = engine.scene();
    nlohmann::json state = {{"frame", engine.time().frameCount()},
                            {"scene", engine.activeSceneIndex()},
                            {"sceneName", scene.name()},
                            {"timeScale", engine.time().timeScale()},
                            {"gameSeconds", engine.time().time()}};
    nlohmann::json roots = nlohmann::json::object();
    std::map<std::string, int> tags;
    for (const auto& obj : scene.objects()) {
        if (!obj) continue;
        if (!obj->transform().parent() && !roots.contains(obj->name))
            roots[obj->name] = obj->activeSelf();
        if (obj->activeInHierarchy() && !obj->tag.empty()) ++tags[obj->tag];
    }
    state["objects"] = roots;
    state["shownByTag"] = tags;
    std::map<std::string, std::vector<village::Behaviour*>> byKind;
    for (village::Behaviour* b : scene.findAll<village::Behaviour>())
        byKind[b->typeName()].push_back(b);
    nlohmann::json kinds = nlohmann::json::object();
    for (auto& [kind, list] : byKind) {
        if (list.size() > kMaxDumpedPerKind) {
            kinds[kind] = list.size();
            continue;
        }
        for (village::Behaviour* b : list)
            kinds[kind].push_back(village::dumpBehaviour(*b)["fields"]);
    }
    state["behaviours"] = kinds;
    return state;
}

// Written beside and renamed over, so a reader never sees half a file.
void writeState(const std::string& path, const nlohmann::json& state) {
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        if (!out) return;
        out << state.dump();
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
}

// The demo is the bot's game, not the player's: it runs on a fresh store and saves nothing, so
// a machine without a display never touches the progress kept in the profile.
int headlessDemo(const VillageOptions& o) {
    village::SimOptions sim;
    sim.mode = village::SimOptions::Mode::Play;
    sim.target = "campaign";
    sim.bot = "basic";  // buys, gathers and attacks through the level's own buttons
    sim.maxGameSeconds = kDemoGameSeconds;
    sim.seed = o.seeded ? o.seed : 1;
    sim.logFile = o.logFile;
    sim.now = o.now;
    sim.verbose = o.verbose;
    std::cout << "village: running the headless demo: a campaign level played by the basic bot, "
                 "on a fresh store that is not saved"
              << std::endl;
    return village::runSim(sim, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    village::preferLargePages();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) {
            return a == "--help" || a == "-h";
        }) != args.end()) {
        std::cout << kUsage;
        return 0;
    }
    std::string error;
    const auto options = parse(args, &error);
    if (!options) {
        std::cerr << "village: " << error << "\n" << kUsage;
        return 2;
    }
    const VillageOptions& o = *options;

    {
        // A scene that does not exist is refused before a window opens.
        village::SceneLoader scenes;
        if (!village::registerScenes(scenes, village::dataFolder(), &error)) {
            std::cerr << "village: no scenes: " << error << "\n";
            return 1;
        }
        if (!scenes.has(o.scene)) {
            std::cerr << "village: no scene " << o.scene << "\n";
            return 2;
        }
    }

    village::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullScreen = o.fullScreen;
    wo.frames = o.frames;
    wo.screenshot = o.screenshot;
    // A fixed 20 ms frame makes the picture of frame N the same every run. A window that hosts or
    // joins a match keeps the wall clock, as its opponent and the room server do: on fixed frames
    // a window that draws slowly plays its side of the match slowly, behind the other window.
    if (o.frames > 0 && !o.host && o.server.empty()) wo.fixedFrame = village::HeadlessGame::kFrame;
    wo.allowOffscreen = !o.screenshot.empty();
    std::unique_ptr<village::GameWindow> window = village::GameWindow::open(wo, &error);
    if (!window) {
        std::cout << "village: " << error << std::endl;
        return headlessDemo(o);
    }

    // The player's progress lives in the profile folder: the one named, else the XDG data home's.
    std::string profile;
    if (!village::profileFolder(o.profile, &profile, &error)) {
        std::cerr << "village: " << error << "\n";
        return 1;
    }
    village::HeadlessGame game;
    game.windowed = true;
    game.soundStandIn = true;
    game.configFile = o.configFile;
    game.startTime = o.now;
    // A fixed sequence only when asked for; every other game plays out differently.
    const std::uint64_t seed = o.seeded ? o.seed : std::random_device{}();
    if (!game.boot(profile, seed, o.logFile, o.verbose, &error)) {
        std::cerr << "village: " << error << "\n";
        return 1;
    }
    village::Engine& engine = game.engine();
    village::debugLog("progress is kept in " + profile);
    village::attachWindowPictures(engine);
    // Looking for a sound device can take longer than the rest of the start-up: the speakers
    // open once the menu shows, and what it starts playing before then carries over.
    auto sound = std::make_shared<village::LateAudio>(game.recordedSound());
    engine.setAudio(sound);

    village::RoomServer server;
    if (o.host) {
        village::RoomServerOptions so;
        so.bindAddress = "0.0.0.0";  // players on the same home network join this machine
        so.port = o.hostPort;
        if (!server.start(so, &error)) {
            std::cerr << "village: cannot host: " << error << "\n";
            return 1;
        }
        std::cout << "village: hosting matches on port " << server.port() << "\n";
    }
    // The online match's session: idle until the lobby logs in. Its server is the one named, else
    // this game's own when it hosts, else the deployment's.
    std::string where = o.server;
    if (where.empty() && o.host) where = "127.0.0.1:" + std::to_string(server.port());
    if (where.empty()) where = village::outside().deployment.matchServer;
    if (where.empty()) where = "127.0.0.1:" + std::to_string(kDefaultPort);
    const auto address = village::parseMatchAddress(where, &error);
    if (!address) {
        std::cerr << "village: the match server: " << error << "\n";
        return 2;
    }
    std::unique_ptr<village::NetClient> netClient;
    std::unique_ptr<village::matchNet> session;
    if (auto transport = village::EnetTransport::client({}, &error)) {
        netClient = std::make_unique<village::NetClient>(std::move(transport));
        session = std::make_unique<village::matchNet>(engine, *netClient);
        session->setServer(address->host, address->port);
        session->setProfile(profile);
        village::debugLog("match server " + address->text());
        // A match this game was in when it stopped is taken back while the room still keeps
        // the seat.
        if (session->resumeFromProfile(engine.settings().getString("playername", "player")))
            village::debugLog("match: taking back the seat kept in the profile");
    } else {
        std::cerr << "village: no online play: " << error << "\n";
        village::debugLog("no online play: " + error);
    }

    window->attach(engine);
    village::applyPlayerPrefs(engine);  // sound levels, interface size, full screen
    if (!o.stateFile.empty()) {
        engine.addSystem(village::FramePhase::Render, [&engine, path = o.stateFile] {
            if (engine.time().frameCount() % 10 == 0) writeState(path, gameState(engine));
        });
    }
    // A script presses the buttons of whatever scene is up, on a clock that starts again with
    // each scene loaded, so a screenshot can show a state a player reaches (a refusal, a battle).
    std::unique_ptr<village::PlayAgent> agent;
    std::vector<std::string> skipped;
    if (!o.script.empty()) {
        auto lines = village::loadScript(o.script, &error);
        if (!lines) {
            std::cerr << "village: --script " << o.script << ": " << error << "\n";
            return 2;
        }
        agent = village::makeScriptPlayer(std::move(*lines), &skipped);
        // The engine calls a copy of each system, so the clock's state lives outside it.
        struct Clock {
            double start = 0;
            const village::Scene* scene = nullptr;
            int index = -1;  // a new scene may take the last one's place in memory
        };
        engine.addSystem(village::FramePhase::Started,
                         [&engine, &agent, clock = std::make_shared<Clock>()] {
                             // Nothing is on screen to press while a scene loads.
                             if (engine.loader().loading()) return;
                             const double now = village::toSeconds(engine.time().realMicros());
                             if (&engine.scene() != clock->scene ||
                                 engine.activeSceneIndex() != clock->index) {
                                 clock->scene = &engine.scene();
                                 clock->index = engine.activeSceneIndex();
                                 clock->start = now;
                             }
                             agent->act(engine.scene(), now - clock->start);
                         });
    }
    engine.loader().load(o.scene);
    window->afterFirstFrame([sound] {
        if (auto speakers = village::openWindowSound()) sound->switchTo(std::move(speakers));
    });
    const int status = window->run(engine);
    for (const std::string& line : skipped) village::debugLog("script: " + line);
    session.reset();
    netClient.reset();
    server.stop();
    std::string unsaved;
    if (!game.saveProfile(&unsaved)) {
        std::cerr << "village: " << unsaved << "\n";
        return status != 0 ? status : 1;
    }
    return status;
}
