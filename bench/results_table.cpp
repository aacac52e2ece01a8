#include "results_table.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

namespace bench {
namespace {

constexpr double kMB = 1e6;

struct Row {
    const char* operation;
    const char* contender;
    const char* label;
    bool versusPugixml;  // compared with pugixml's own call of the operation
};

constexpr Row kRows[] = {
    {"read", "KVZDLL", "KVZ_readFile", true},
    {"read", "pugixml", "pugixml load_file", true},
    {"read", "libxml2", "libxml2 xmlReadFile", true},
    {"write", "KVZDLL", "KVZ_writeFile", true},
    {"write", "pugixml", "pugixml save_file", true},
    {"write", "libxml2", "libxml2 xmlSaveFile", true},
    {"write", "pugixml+fsync", "pugixml + fsync", true},
    {"write", "write+fsync", "write + fsync", true},
    {"write", "write+fdatasync", "write + fdatasync", true},
    {"walk", "KVZDLL", "KVZ cursor walk", false},
    {"floor", "memchr", "memchr, in memory", false},
};

std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator) {
    if (!numerator || !denominator) return std::nullopt;
    return *numerator / *denominator;
}

class Results {
public:
    Results(const MedianReporter& times, const Peaks& peaks) : times_(times), peaks_(peaks) {}

    std::optional<double> Seconds(const char* operation, const char* contender, const OrderFile& file) const {
        return times_.Median(Benchmark(operation, file), contender);
    }

    std::optional<double> NsPerItem(const char* operation, const char* contender,
                                    const OrderFile& file) const {
        return Ratio(Seconds(operation, contender, file), static_cast<double>(file.items) / 1e9);
    }

    std::optional<double> MbPerSecond(const char* operation, const char* contender,
                                      const OrderFile& file) const {
        return Ratio(static_cast<double>(file.bytes) / kMB, Seconds(operation, contender, file));
    }

    // How many times faster contender ran than other in the same benchmark: the median of the
    // ratios of each repetition.
    std::optional<double> Speedup(const char* operation, const char* contender, const char* other,
                                  const OrderFile& file) const {
        return times_.MedianRatio(Benchmark(operation, file), other, contender);
    }

    // How many times faster contender ran than the memchr floor: their medians' ratio.
    std::optional<double> VersusFloor(const char* operation, const char* contender,
                                      const OrderFile& file) const {
        return Ratio(Seconds("floor", "memchr", file), Seconds(operation, contender, file));
    }

    // Peak bytes of a read per byte of the document.
    std::optional<double> PeakPerByte(const char* library, const OrderFile& file) const {
        const auto found = peaks_.find({library, file.items});
        if (found == peaks_.end()) return std::nullopt;
        return static_cast<double>(found->second) / static_cast<double>(file.bytes);
    }

private:
    static std::string Benchmark(const char* operation, const OrderFile& file) {
        return std::string(operation) + "/" + std::to_string(file.items);
    }

    const MedianReporter& times_;
    const Peaks& peaks_;
};

std::string Cell(std::optional<double> value, const char* format) {
    if (!value) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

void PrintFigures(const std::vector<OrderFile>& files, const Results& results, int repetitions) {
    std::printf("Medians of %d repetitions, interleaved; MB = 10^6 bytes.\n", repetitions);
    std::printf("%-9s %-22s %9s %10s %9s %9s %12s\n", "items", "call", "MB/s", "ns/item", "x pugixml",
                "x floor", "peak MB/MB");
    for (const OrderFile& file : files) {
        std::printf("%-9zu (%.1f MB)\n", file.items, static_cast<double>(file.bytes) / kMB);
        for (const Row& row : kRows) {
            const std::optional<double> versusPugixml =
                row.versusPugixml ? results.Speedup(row.operation, row.contender, "pugixml", file)
                                  : std::nullopt;
            const std::optional<double> peak = std::string_view(row.operation) == "read"
                                                   ? results.PeakPerByte(row.contender, file)
                                                   : std::nullopt;
            std::printf("%-9s %-22s %9s %10s %9s %9s %12s\n", "", row.label,
                        Cell(results.MbPerSecond(row.operation, row.contender, file), "%.0f").c_str(),
                        Cell(results.NsPerItem(row.operation, row.contender, file), "%.1f").c_str(),
                        Cell(versusPugixml, "%.2f").c_str(),
                        Cell(results.VersusFloor(row.operation, row.contender, file), "%.3g").c_str(),
                        Cell(peak, "%.2f").c_str());
        }
    }
}

// The reads of a document with an internal subset: no target, the figures for the record.
void PrintSubsetReads(const std::vector<OrderFile>& files, const Results& results) {
    constexpr const char* kOperation = "read-subset";
    std::printf(
        "\nWith an internal subset (an entity in every description, attribute defaults, NMTOKEN values)\n");
    std::printf("%-9s %-28s %9s %10s %9s %9s\n", "items", "call", "MB/s", "ns/item", "x libxml2", "x expat");
    const struct {
        const char* contender;
        const char* label;
    } rows[] = {
        {"KVZDLL", "KVZ_readFile"}, {"libxml2", "libxml2 NOENT|DTDATTR"}, {"expat", "expat, no handlers"}};
    for (const OrderFile& file : files) {
        std::printf("%-9zu (%.1f MB)\n", file.items, static_cast<double>(file.bytes) / kMB);
        for (const auto& row : rows) {
            std::printf("%-9s %-28s %9s %10s %9s %9s\n", "", row.label,
                        Cell(results.MbPerSecond(kOperation, row.contender, file), "%.0f").c_str(),
                        Cell(results.NsPerItem(kOperation, row.contender, file), "%.1f").c_str(),
                        Cell(results.Speedup(kOperation, row.contender, "libxml2", file), "%.2f").c_str(),
                        Cell(results.Speedup(kOperation, row.contender, "expat", file), "%.2f").c_str());
        }
    }
}

struct Target {
    const char* text;
    double bound;
    bool atLeast;  // the figure must be at least bound, else at most
    std::function<std::optional<double>(const OrderFile&)> figure;
};

bool Met(const Target& target, std::optional<double> figure) {
    return figure && (target.atLeast ? *figure >= target.bound : *figure <= target.bound);
}

}  // namespace

bool PrintResults(const std::vector<OrderFile>& files, const std::vector<OrderFile>& withSubset,
                  const MedianReporter& times, const Peaks& peaks) {
    const Results results(times, peaks);
    PrintFigures(files, results, times.Repetitions());
    PrintSubsetReads(withSubset, results);
    if (files.empty()) return false;

    const OrderFile& fewest = files.front();
    const Target targets[] = {
        {"KVZ_readFile speed / pugixml load_file", 0.9, true,
         [&](const OrderFile& file) { return results.Speedup("read", "KVZDLL", "pugixml", file); }},
        {"KVZ_readFile speed / libxml2 xmlReadFile", 3.0, true,
         [&](const OrderFile& file) { return results.Speedup("read", "KVZDLL", "libxml2", file); }},
        {"KVZ_writeFile speed / pugixml + fsync", 0.8, true,
         [&](const OrderFile& file) { return results.Speedup("write", "KVZDLL", "pugixml+fsync", file); }},
        {"walk ns/item / walk ns/item at the fewest", 1.5, false,
         [&](const OrderFile& file) {
             return Ratio(results.NsPerItem("walk", "KVZDLL", file),
                          results.NsPerItem("walk", "KVZDLL", fewest));
         }},
        {"KVZ_readFile peak / pugixml load_file peak", 1.1, false,
         [&](const OrderFile& file) {
             return Ratio(results.PeakPerByte("KVZDLL", file), results.PeakPerByte("pugixml", file));
         }},
    };

    std::printf("\n%-44s %8s", "target, per item count", "bound");
    for (const OrderFile& file : files) std::printf(" %9zu", file.items);
    std::printf("\n");
    bool allMet = true;
    for (const Target& target : targets) {
        bool targetMet = true;
        std::printf("%-44s %2s %5.2f", target.text, target.atLeast ? ">=" : "<=", target.bound);
        for (const OrderFile& file : files) {
            const std::optional<double> figure = target.figure(file);
            std::printf(" %9s", Cell(figure, "%.2f").c_str());
            targetMet = targetMet && Met(target, figure);
        }
        std::printf("   %s\n", targetMet ? "met" : "MISSED");
        allMet = allMet && targetMet;
    }
    return allMet;
}

}  // namespace bench
