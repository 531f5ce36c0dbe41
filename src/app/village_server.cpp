// village-server: the room service of the online match. Serves until SIGTERM or SIGINT, then
// says goodbye to its clients and exits 0.

#include <signal.h>
#include <sys/resource.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/debug_log.h"
#include "server/room_server.h"

namespace {

// Turns the command line into RoomServerOptions, runs one room server with them and sleeps until a
// stop signal comes. The order of steps matters: the flags are checked together once all are read,
// then the descriptor limit, the log and the signal mask are set up, and only then does the server
// start. A bad command line exits with 2, a log or server that cannot be opened with 1, and help
// or a requested stop with 0.
constexpr const char* kUsage =
    "usage: village-server --port P [--bind ADDR] [--max-rooms N] [--max-clients N] [--hosts N] "
    "[--log FILE] [--status-port P] [--status-bind ADDR] [--ws-port P [--ws-origin ORIGIN]...]\n"
    "  --port P         UDP port of the room service (0 takes a free one)\n"
    "  --bind ADDR      IPv4 address to listen on (default 0.0.0.0)\n"
    "  --max-rooms N    rooms open at once (default 1000)\n"
    "  --max-clients N  connections at once (default 4000)\n"
    "  --hosts N        ENet hosts sharing the port, each up to 4095 clients (default: one,\n"
    "                   or one per 3000 clients past 4079)\n"
    "  --log FILE       append the server log to FILE\n"
    "  --status-port P  TCP port answering GET /healthz and /stats\n"
    "  --status-bind ADDR  IPv4 address of the status port (default 127.0.0.1)\n"
    "  --ws-port P      also serve the room service over WebSocket on TCP port P, for\n"
    "                   browsers (off unless given; 0 takes a free one)\n"
    "  --ws-origin ORIGIN  a page origin allowed to connect over WebSocket, e.g.\n"
    "                   https://play.example.org (repeat for more; default any)\n";

// Returns the exit status, so main can report a problem and leave in one statement. A message
// built from a temporary string lives until this call returns.
int usage(const char* problem) {
    std::fprintf(stderr, "village-server: %s\n%s", problem, kUsage);
    return 2;
}

// The whole text must be one number within lo..hi: "80x" fails because parsing stops before the
// end, and a value too large for long fails through ec. An out-of-range number is still written to
// out, so callers use it only after true.
bool parseInt(const char* text, long lo, long hi, long* out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, *out);
    return ec == std::errc() && ptr == end && ptr != text && *out >= lo && *out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    village::RoomServerOptions options;
    options.bindAddress = "0.0.0.0";
    bool havePort = false;
    std::string logFile;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Each flag handled below takes a value, which is why help, taking none, is dealt with
        // first.
        if (i + 1 >= argc) return usage(("missing value for " + flag).c_str());
        const char* value = argv[++i];
        long n = 0;
        if (flag == "--port") {
            if (!parseInt(value, 0, 65535, &n)) return usage("bad --port");
            options.port = static_cast<std::uint16_t>(n);
            // Port 0 is a valid request for a free port, so the number alone cannot tell whether
            // the flag was given.
            havePort = true;
        } else if (flag == "--status-port") {
            if (!parseInt(value, 0, 65535, &n)) return usage("bad --status-port");
            options.statusPort = static_cast<int>(n);
        } else if (flag == "--max-rooms") {
            if (!parseInt(value, 1, 100000, &n)) return usage("bad --max-rooms");
            options.config.maxRooms = static_cast<int>(n);
        } else if (flag == "--ws-port") {
            if (!parseInt(value, 0, 65535, &n)) return usage("bad --ws-port");
            options.webSocketPort = static_cast<int>(n);
        } else if (flag == "--ws-origin") {
            if (std::strncmp(value, "http://", 7) != 0 && std::strncmp(value, "https://", 8) != 0)
                return usage("--ws-origin takes http://HOST[:PORT] or https://HOST[:PORT]");
            options.webSocketOrigins.emplace_back(value);
        } else if (flag == "--max-clients") {
            if (!parseInt(value, 1, 100000, &n)) return usage("bad --max-clients");
            options.config.maxClients = static_cast<int>(n);
        } else if (flag == "--hosts") {
            if (!parseInt(value, 1, 64, &n)) return usage("bad --hosts");
            options.hosts = static_cast<int>(n);
        } else if (flag == "--status-bind") {
            options.statusBindAddress = value;
        } else if (flag == "--bind") {
            options.bindAddress = value;
        } else if (flag == "--log") {
            logFile = value;
        } else {
            return usage(("unknown flag " + flag).c_str());
        }
    }
    if (!havePort) return usage("--port is required");
    // Checked after the loop so the two flags may come in either order. A negative WebSocket port
    // means off, while 0 still means on.
    if (!options.webSocketOrigins.empty() && options.webSocketPort < 0)
        return usage("--ws-origin needs --ws-port");
    // Each WebSocket client holds a descriptor: take what the system allows.
    if (options.webSocketPort >= 0) {
        rlimit files{};
        // A process may raise its soft limit up to the hard one without privileges. If either call
        // fails, the server starts with the limit it already has.
        if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &files);
        }
    }
    // With 2 hosts the ceiling is 2 * 4079 = 8158, so 8000 clients pass and 9000 are refused.
    if (options.hosts > 0 && options.hosts * 4079 < options.config.maxClients)
        return usage("--hosts too few for --max-clients (4079 clients a host at most)");

    std::string error;
    // Opened before the server starts, so start-up messages can reach the file too.
    if (!logFile.empty() && !village::DebugLog::openFile(logFile, &error)) {
        std::fprintf(stderr, "village-server: %s\n", error.c_str());
        return 1;
    }

    // Block the stop signals before any thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Threads inherit this mask from the one that creates them. A stop signal arriving during
    // start-up stays pending, and sigwait then returns with it at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    village::RoomServer server;
    if (!server.start(options, &error)) {
        std::fprintf(stderr, "village-server: %s\n", error.c_str());
        return 1;
    }
    // Tests and orchestrators read the ports from this line when they asked for free ones.
    std::printf("village-server: listening on %s udp %u status %d ws %d\n",
                options.bindAddress.c_str(), static_cast<unsigned>(server.port()),
                options.statusPort < 0 ? -1 : static_cast<int>(server.statusPort()),
                options.webSocketPort < 0 ? -1 : static_cast<int>(server.webSocketPort()));
    // Output to a pipe is buffered in full, so without the flush a reader waiting for the ports
    // would see nothing while the server runs.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    village::debugLog(std::string("server: ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                      ", shutting down");
    // The server stops before the log closes, so whatever it logs on the way down can still be
    // written.
    server.stop();
    village::DebugLog::close();
    return 0;
}
