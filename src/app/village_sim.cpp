// village-sim: the game's scenes run headless, for tests, balance work and bug reports.
#include <iostream>
#include <string>
#include <vector>

#include "app/sim/online_run.h"
#include "app/sim/sim_options.h"
#include "app/sim/sim_runner.h"
#include "platform/base/large_pages.h"

// Picks one of two headless runs: arguments recognised as online play go on unparsed to
// runOnlinePlay, all others through parseSimOptions to runSim. The run's result becomes the exit
// status, and options that fail to parse exit with 2.
int main(int argc, char** argv) {
    village::preferLargePages();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << village::simUsage();
        return 0;
    }
    if (village::isOnlinePlay(args)) return village::runOnlinePlay(args, std::cout, std::cerr);
    std::string error;
    auto options = village::parseSimOptions(args, &error);
    if (!options) {
        std::cerr << "village-sim: " << error << "\n" << village::simUsage();
        return 2;
    }
    return village::runSim(*options, std::cout, std::cerr);
}
