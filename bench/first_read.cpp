/*
 * Times the first read of a document in a fresh process and compares two libraries by the ratio of
 * their times. MeasureFirstReads starts one child per library and repetition through
 * NumberFromChild; in the child, PrintTimeOfFirstRead warms up, reads once and prints the seconds
 * that the parent parses.
 */
#include "first_read.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "child_process.h"
#include "xml_libraries.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Regime {
    const char* label;
    unsigned restSeconds;
    int repetitions;
    std::size_t fromItems;  // the smaller documents map too little for the rest to matter
    double bound;           // KVZ_readFile / pugixml, at least
};

constexpr Regime kRegimes[] = {
    {"memory at hand", 0, 7, 0, 2.0},
    {"after 5 s of rest", 5, 3, 100'000, 1.2},
};

constexpr const char* kContenders[] = {"KVZDLL", "pugixml"};

std::optional<double> FirstRead(const char* library, const std::string& warmUp, const OrderFile& file,
                                unsigned rest) {
    // The rest is slept in the parent before the child starts, so it is never part of the time.
    if (rest != 0) ::sleep(rest);
    return NumberFromChild({std::string(kFirstReadOption), library, warmUp, file.path});
}

// Needs at least one value. With the odd counts used here the index is the exact middle: 7 / 2 is
// 3, 3 / 2 is 1.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int PrintTimeOfFirstRead(std::string_view libraryName, const char* warmUp, const char* file) {
    XmlLibrary* library = LibraryNamed(libraryName);
    if (library == nullptr || !library->Load(warmUp)) return EXIT_FAILURE;
    // Let go before the clock starts, so that the timed load does not pay for dropping the warm-up
    // tree.
    library->Release();
    const Clock::time_point start = Clock::now();
    if (!library->Load(file)) return EXIT_FAILURE;
    std::printf("%.9f\n", std::chrono::duration<double>(Clock::now() - start).count());
    return EXIT_SUCCESS;
}

bool MeasureFirstReads(const std::vector<OrderFile>& files, const std::string& warmUp) {
    std::mt19937 random(20261231);
    std::printf("\nThe first read of a process, a process each, the two in turn; medians\n");
    std::printf("%-9s %-22s %5s %15s %12s %9s %8s\n", "items", "memory", "runs", "KVZ_readFile ms",
                "pugixml ms", "x pugixml", "bound");
    bool allMet = true;
    for (const OrderFile& file : files) {
        for (const Regime& regime : kRegimes) {
            if (file.items < regime.fromItems) continue;
            std::vector<double> seconds[2];
            std::vector<double> ratios;
            for (int repetition = 0; repetition < regime.repetitions; ++repetition) {
                const bool kvzFirst = std::bernoulli_distribution(0.5)(random);
                std::optional<double> taken[2];
                // The toss decides only who runs first; taken stays indexed by library.
                for (const int i : {kvzFirst ? 0 : 1, kvzFirst ? 1 : 0}) {
                    taken[i] = FirstRead(kContenders[i], warmUp, file, regime.restSeconds);
                }
                if (!taken[0] || !taken[1]) {
                    std::fprintf(stderr, "bench: a first read of %s failed\n", file.path.c_str());
                    return false;
                }
                seconds[0].push_back(*taken[0]);
                seconds[1].push_back(*taken[1]);
                // Above 1 when KVZDLL is the faster: 30 ms against 12 ms gives 2.5, which meets a
                // bound of 2.0.
                ratios.push_back(*taken[1] / *taken[0]);
            }
            // The median of the paired ratios, which may differ from the quotient of the two
            // medians printed beside it.
            const double ratio = Median(ratios);
            const bool met = ratio >= regime.bound;
            allMet = allMet && met;
            std::printf("%-9zu %-22s %5d %15.2f %12.2f %9.2f %5s%.1f   %s\n", file.items, regime.label,
                        regime.repetitions, Median(seconds[0]) * 1e3, Median(seconds[1]) * 1e3, ratio,
                        ">=", regime.bound, met ? "met" : "MISSED");
        }
    }
    return allMet;
}

}  // namespace bench
