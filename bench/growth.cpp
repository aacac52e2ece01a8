#include "growth.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "document_shapes.h"
#include "file_bytes.h"
#include "kvzdll.h"

namespace bench {
namespace {

constexpr double kMostGrowth = 16;
constexpr std::size_t kFactor = 8;
// The best of these many reads: the least that the machine's other work added.
constexpr int kReads = 5;

// The seconds of the fastest of kReads reads of the file at path. After each the document is let
// go and its memory handed back, so that every read, small or large, maps its pages afresh:
// glibc would otherwise keep a small read's memory for the next and map a large one's anew.
double FastestRead(const std::string& path) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kReads; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const bool read = KVZ_readFile(path.c_str(), "d") != 0;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!read) {
            char* error = KVZ_getLastError();
            const std::string message = error;
            KVZ_freeText(error);
            throw std::runtime_error("cannot read " + path + ": " + message);
        }
        KVZ_reset();
        ::malloc_trim(0);
        best = std::min(best, took.count());
    }
    return best;
}

}  // namespace

bool PrintGrowthTable(const std::string& folder) {
    std::printf("\nGrowth of a read: each shape at n and 8n, the fastest of %d reads of each\n", kReads);
    std::printf("%-38s %9s %9s %10s %10s %8s\n", "shape", "n", "8n MB", "ms at n", "ms at 8n", "8n / n");
    bool met = true;
    for (const DocumentShape& shape : DocumentShapes()) {
        const std::string small = folder + "/growth-small.xml";
        const std::string large = folder + "/growth-large.xml";
        const std::string largeBytes = shape.make(shape.size * kFactor);
        if (!PutFileBytes(small, shape.make(shape.size)) || !PutFileBytes(large, largeBytes))
            throw std::runtime_error("cannot write the documents of " + std::string(shape.name));
        FastestRead(small);  // once, untimed: the library's pages and the allocator's, warm
        const double atN = FastestRead(small);
        const double atEightN = FastestRead(large);
        const double growth = atEightN / atN;
        met = met && growth <= kMostGrowth;
        std::printf("%-38s %9zu %9.2f %10.2f %10.2f %8.1f%s\n", shape.name, shape.size,
                    static_cast<double>(largeBytes.size()) / 1e6, atN * 1e3, atEightN * 1e3, growth,
                    growth <= kMostGrowth ? "" : "   MISSED");
    }
    std::printf("target: 8n / n <= %.0f in every row: %s\n", kMostGrowth, met ? "met" : "MISSED");
    return met;
}

}  // namespace bench
