// The XML libraries side by side on order documents of 1 000, 100 000 and 1 000 000 items:
// reading in both memory regimes and in other forms, the two-item file read again and again,
// writing, the cursor walk and the memchr floor, then one table of figures and targets.
// Google Benchmark's own options (--benchmark_repetitions=N, ...) pass through; two of the bench's
// own run a part alone:
//   --items=N[,N...]    only the documents of these sizes
//   --only=OP[,OP...]   only these operations (read, read-warm, read-warm-cjk, read-repeated,
//                       read-comment, read-cjk, read-subset, write, walk, floor), "peak" for peak memory and
//                       "growth" for the growth table (growth.h), "first-read" for the first
//                       read of a process

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks.h"
#include "file_bytes.h"
#include "first_read.h"
#include "growth.h"
#include "median_reporter.h"
#include "order_document.h"
#include "peak_memory.h"
#include "results_table.h"
#include "scratch_folder.h"
#include "xml_libraries.h"

namespace {

constexpr std::size_t kItemCounts[] = {1'000, 100'000, 1'000'000};
constexpr bench::Form kForms[] = {bench::Form::kComment, bench::Form::kCjk, bench::Form::kSubset};

// Repetitions interleaved in random order, so that a slow spell of the machine spreads over all
// benchmarks instead of falling on one; the table takes their medians.
const char* const kDefaultOptions[] = {
    "--benchmark_repetitions=7",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_min_time=0.5",
};

struct Selection {
    std::vector<std::size_t> items;
    std::vector<std::string> operations;  // empty: all

    bool Wants(const std::string& operation) const {
        return operations.empty() ||
               std::find(operations.begin(), operations.end(), operation) != operations.end();
    }
};

std::vector<std::string> Split(std::string_view list) {
    std::vector<std::string> parts;
    std::istringstream in{std::string(list)};
    for (std::string part; std::getline(in, part, ',');) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Takes the bench's own options out of options; false on a malformed one.
bool TakeSelection(std::vector<char*>& options, Selection& selection) {
    std::vector<char*> rest;
    for (char* option : options) {
        const std::string_view text(option);
        if (text.starts_with("--items=")) {
            for (const std::string& count : Split(text.substr(8))) {
                char* end = nullptr;
                const unsigned long long items = std::strtoull(count.c_str(), &end, 10);
                if (*end != '\0' || items == 0) return false;
                selection.items.push_back(static_cast<std::size_t>(items));
            }
        } else if (text.starts_with("--only=")) {
            selection.operations = Split(text.substr(7));
        } else {
            rest.push_back(option);
        }
    }
    options = rest;
    if (selection.items.empty()) selection.items.assign(std::begin(kItemCounts), std::end(kItemCounts));
    return true;
}

bench::OrderFile Write(const std::string& folder, std::size_t items, bench::Form form) {
    const std::string path =
        folder + "/order-" + bench::FormName(form) + "-" + std::to_string(items) + ".xml";
    return {items, bench::WriteOrderDocument(path, items, form), path};
}

// The one-item document that a fresh process reads first, so that the library's code and
// static data are paged in before what is measured.
std::string WarmUp(const std::string& folder) {
    const std::string warmUp = folder + "/order-1.xml";
    bench::WriteOrderDocument(warmUp, 1);
    return warmUp;
}

bench::Peaks MeasurePeaks(const bench::Documents& documents, const std::string& folder) {
    const std::string warmUp = WarmUp(folder);
    bench::Peaks peaks;
    const auto measure = [&](std::string_view library, const std::string& key, const bench::OrderFile& file) {
        if (const auto bytes = bench::PeakOfRead(library, warmUp, file.path))
            peaks[{key, file.items}] = *bytes;
    };
    for (const bench::OrderFile& file : documents.plain) {
        for (const bench::XmlLibrary* library : bench::XmlLibraries()) {
            measure(library->Name(), std::string(library->Name()), file);
        }
    }
    for (const auto& [form, files] : documents.forms) {
        for (const bench::OrderFile& file : files) measure("KVZDLL", bench::PeakKey(form), file);
    }
    return peaks;
}

int Run(const std::string& folder, const Selection& selection) {
    bench::Documents documents;
    for (const std::size_t items : selection.items)
        documents.plain.push_back(Write(folder, items, bench::Form::kPlain));
    for (const bench::Form form : kForms) {
        const bool warmCjk = form == bench::Form::kCjk && selection.Wants("read-warm-cjk");
        if (!selection.Wants(std::string("read-") + bench::FormName(form)) && !warmCjk &&
            !selection.Wants("peak"))
            continue;
        for (const std::size_t items : selection.items)
            documents.forms[form].push_back(Write(folder, items, form));
    }
    const std::string order = folder + "/Qarvex.xml";
    if (!PutFileBytes(order, FileBytes(QARVEX_ORDER_XML))) throw std::runtime_error("cannot write " + order);
    documents.twoItems = {2, FileBytes(order).size(), order};
    bench::RegisterBenchmarks(documents, selection.operations, folder);

    bench::MedianReporter times;
    // The progress goes to stderr; stdout holds the table alone.
    times.SetOutputStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();

    const bench::Peaks peaks = selection.Wants("peak") ? MeasurePeaks(documents, folder) : bench::Peaks{};
    std::printf("\n");
    bool met = bench::PrintResults(documents, times, peaks);
    if (selection.Wants("first-read")) met = bench::MeasureFirstReads(documents.plain, WarmUp(folder)) && met;
    const bool grewInProportion = !selection.Wants("growth") || bench::PrintGrowthTable(folder);
    return met && grewInProportion ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && argv[1] == bench::kPeakOption) {
        return bench::PrintPeakOfRead(argv[2], argv[3], argv[4]);
    }
    if (argc == 5 && argv[1] == bench::kFirstReadOption) {
        return bench::PrintTimeOfFirstRead(argv[2], argv[3], argv[4]);
    }
    // Google Benchmark's --help ends the program here, before any file is made.
    std::vector<char*> options{argv[0]};
    for (const char* option : kDefaultOptions) options.push_back(const_cast<char*>(option));
    options.insert(options.end(), argv + 1, argv + argc);  // later options win
    Selection selection;
    if (!TakeSelection(options, selection)) {
        std::fprintf(stderr, "bench: --items takes item counts above 0, separated by commas\n");
        return EXIT_FAILURE;
    }
    int count = static_cast<int>(options.size());
    benchmark::Initialize(&count, options.data());
    if (benchmark::ReportUnrecognizedArguments(count, options.data())) return EXIT_FAILURE;
    try {
        return bench::InScratchFolder([&](const std::string& folder) { return Run(folder, selection); });
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench: %s\n", failure.what());
        return EXIT_FAILURE;
    }
}
