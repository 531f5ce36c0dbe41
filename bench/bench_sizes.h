#pragma once
// Sizes a benchmark program runs at: every size it offers, or the one `--scale N` asks for (the
// option is taken out of the arguments before the benchmark library reads them). Also the
// growth of a figure against the same program's figure at its smallest size in this run.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace village {

// Exits with a message when --scale names a size not on offer.
inline std::vector<int> benchSizes(int& argc, char** argv, const std::vector<int>& offered) {
    std::vector<int> sizes = offered;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* value = nullptr;
        if (std::strcmp(a, "--scale") == 0 && i + 1 < argc) {
            value = argv[++i];
        } else if (std::strncmp(a, "--scale=", 8) == 0) {
            value = a + 8;
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        const int n = std::atoi(value);
        bool known = false;
        for (int s : offered) known = known || s == n;
        if (!known) {
            std::string list;
            for (int s : offered) list += (list.empty() ? "" : "|") + std::to_string(s);
            std::fprintf(stderr, "--scale takes %s\n", list.c_str());
            std::exit(2);
        }
        sizes = {n};
    }
    argc = kept;
    argv[argc] = nullptr;
    return sizes;
}

// Remembers the figure of a name at a size and returns how many times the figure of the smallest
// size so far this one is. The benchmark library runs a benchmark a few times to choose its
// number of iterations, last the run it reports, and runs the sizes in order: the figure kept for
// a smaller size is that of its reported run.
inline double growth(const std::string& name, int size, double figure) {
    static std::map<std::string, std::map<int, double>> figures;
    auto& bySize = figures[name];
    bySize[size] = figure;
    const double smallest = bySize.begin()->second;
    return smallest > 0 ? figure / smallest : 0;
}

}  // namespace village
