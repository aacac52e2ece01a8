// The XML libraries side by side on order documents of 1 000, 100 000 and 1 000 000 items:
// reading, writing, the cursor walk and the memchr floor, then one table of figures and targets.
// Google Benchmark's own options (--benchmark_repetitions=N, ...) pass through.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks.h"
#include "median_reporter.h"
#include "order_document.h"
#include "peak_memory.h"
#include "results_table.h"
#include "scratch_folder.h"
#include "xml_libraries.h"

namespace {

constexpr std::size_t kItemCounts[] = {1'000, 100'000, 1'000'000};
// The documents with an internal subset: compared, not targets, so two sizes are enough.
constexpr std::size_t kSubsetItemCounts[] = {1'000, 100'000};

// Repetitions interleaved in random order, so that a slow spell of the machine spreads over all
// benchmarks instead of falling on one; the table takes their medians.
const char* const kDefaultOptions[] = {
    "--benchmark_repetitions=7",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_min_time=0.5",
};

int Run(const std::string& folder) {
    std::vector<bench::OrderFile> files;
    for (const std::size_t items : kItemCounts) {
        const std::string path = folder + "/order-" + std::to_string(items) + ".xml";
        files.push_back({items, bench::WriteOrderDocument(path, items), path});
    }
    std::vector<bench::OrderFile> withSubset;
    for (const std::size_t items : kSubsetItemCounts) {
        const std::string path = folder + "/order-subset-" + std::to_string(items) + ".xml";
        withSubset.push_back({items, bench::WriteOrderDocument(path, items, true), path});
    }
    bench::RegisterBenchmarks(files, withSubset, folder);

    bench::MedianReporter times;
    // The progress goes to stderr; stdout holds the table alone.
    times.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();

    const std::string warmUp = folder + "/order-1.xml";
    bench::WriteOrderDocument(warmUp, 1);
    bench::Peaks peaks;
    for (const bench::OrderFile& file : files) {
        for (const bench::XmlLibrary* library : bench::XmlLibraries()) {
            if (const auto bytes = bench::PeakOfRead(library->Name(), warmUp, file.path)) {
                peaks[{std::string(library->Name()), file.items}] = *bytes;
            }
        }
    }
    std::printf("\n");
    return bench::PrintResults(files, withSubset, times, peaks) ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && argv[1] == bench::kPeakOption) {
        return bench::PrintPeakOfRead(argv[2], argv[3], argv[4]);
    }
    // Google Benchmark's --help ends the program here, before any file is made.
    std::vector<char*> options{argv[0]};
    for (const char* option : kDefaultOptions) options.push_back(const_cast<char*>(option));
    options.insert(options.end(), argv + 1, argv + argc);  // later options win
    int count = static_cast<int>(options.size());
    benchmark::Initialize(&count, options.data());
    if (benchmark::ReportUnrecognizedArguments(count, options.data())) return EXIT_FAILURE;
    try {
        return bench::InScratchFolder(Run);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench: %s\n", failure.what());
        return EXIT_FAILURE;
    }
}
