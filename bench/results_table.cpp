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
    bool versus_pugixml;  // compared with pugixml's own call of the operation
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

std::optional<double> ratio(std::optional<double> numerator, std::optional<double> denominator) {
    if (!numerator || !denominator) return std::nullopt;
    return *numerator / *denominator;
}

class Results {
public:
    Results(const MedianReporter& times, const Peaks& peaks) : times_(times), peaks_(peaks) {}

    std::optional<double> seconds(const char* operation, const char* contender, const OrderFile& file) const {
        return times_.median(benchmark(operation, file), contender);
    }

    std::optional<double> ns_per_item(const char* operation, const char* contender,
                                      const OrderFile& file) const {
        return ratio(seconds(operation, contender, file), static_cast<double>(file.items) / 1e9);
    }

    std::optional<double> mb_per_second(const char* operation, const char* contender,
                                        const OrderFile& file) const {
        return ratio(static_cast<double>(file.bytes) / kMB, seconds(operation, contender, file));
    }

    // How many times faster contender ran than other in the same benchmark: the median of the
    // ratios of each repetition.
    std::optional<double> speedup(const char* operation, const char* contender, const char* other,
                                  const OrderFile& file) const {
        return times_.median_ratio(benchmark(operation, file), other, contender);
    }

    // How many times faster contender ran than the memchr floor: their medians' ratio.
    std::optional<double> versus_floor(const char* operation, const char* contender,
                                       const OrderFile& file) const {
        return ratio(seconds("floor", "memchr", file), seconds(operation, contender, file));
    }

    // Peak bytes of a read per byte of the document.
    std::optional<double> peak_per_byte(const char* library, const OrderFile& file) const {
        const auto found = peaks_.find({library, file.items});
        if (found == peaks_.end()) return std::nullopt;
        return static_cast<double>(found->second) / static_cast<double>(file.bytes);
    }

private:
    static std::string benchmark(const char* operation, const OrderFile& file) {
        return std::string(operation) + "/" + std::to_string(file.items);
    }

    const MedianReporter& times_;
    const Peaks& peaks_;
};

std::string cell(std::optional<double> value, const char* format) {
    if (!value) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

void print_figures(const std::vector<OrderFile>& files, const Results& results, int repetitions) {
    std::printf("Medians of %d repetitions, interleaved; MB = 10^6 bytes.\n", repetitions);
    std::printf("%-9s %-22s %9s %10s %9s %9s %12s\n", "items", "call", "MB/s", "ns/item", "x pugixml",
                "x floor", "peak MB/MB");
    for (const OrderFile& file : files) {
        std::printf("%-9zu (%.1f MB)\n", file.items, static_cast<double>(file.bytes) / kMB);
        for (const Row& row : kRows) {
            const std::optional<double> versus_pugixml =
                row.versus_pugixml ? results.speedup(row.operation, row.contender, "pugixml", file)
                                   : std::nullopt;
            const std::optional<double> peak = std::string_view(row.operation) == "read"
                                                   ? results.peak_per_byte(row.contender, file)
                                                   : std::nullopt;
            std::printf("%-9s %-22s %9s %10s %9s %9s %12s\n", "", row.label,
                        cell(results.mb_per_second(row.operation, row.contender, file), "%.0f").c_str(),
                        cell(results.ns_per_item(row.operation, row.contender, file), "%.1f").c_str(),
                        cell(versus_pugixml, "%.2f").c_str(),
                        cell(results.versus_floor(row.operation, row.contender, file), "%.3g").c_str(),
                        cell(peak, "%.2f").c_str());
        }
    }
}

// The reads of a document with an internal subset: no target, the figures for the record.
void print_subset_reads(const std::vector<OrderFile>& files, const Results& results) {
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
                        cell(results.mb_per_second(kOperation, row.contender, file), "%.0f").c_str(),
                        cell(results.ns_per_item(kOperation, row.contender, file), "%.1f").c_str(),
                        cell(results.speedup(kOperation, row.contender, "libxml2", file), "%.2f").c_str(),
                        cell(results.speedup(kOperation, row.contender, "expat", file), "%.2f").c_str());
        }
    }
}

struct Target {
    const char* text;
    double bound;
    bool at_least;  // the figure must be at least bound, else at most
    std::function<std::optional<double>(const OrderFile&)> figure;
};

bool met(const Target& target, std::optional<double> figure) {
    return figure && (target.at_least ? *figure >= target.bound : *figure <= target.bound);
}

}  // namespace

bool print_results(const std::vector<OrderFile>& files, const std::vector<OrderFile>& with_subset,
                   const MedianReporter& times, const Peaks& peaks) {
    const Results results(times, peaks);
    print_figures(files, results, times.repetitions());
    print_subset_reads(with_subset, results);
    if (files.empty()) return false;

    const OrderFile& fewest = files.front();
    const Target targets[] = {
        {"KVZ_readFile speed / pugixml load_file", 0.9, true,
         [&](const OrderFile& file) { return results.speedup("read", "KVZDLL", "pugixml", file); }},
        {"KVZ_readFile speed / libxml2 xmlReadFile", 3.0, true,
         [&](const OrderFile& file) { return results.speedup("read", "KVZDLL", "libxml2", file); }},
        {"KVZ_writeFile speed / pugixml + fsync", 0.8, true,
         [&](const OrderFile& file) { return results.speedup("write", "KVZDLL", "pugixml+fsync", file); }},
        {"walk ns/item / walk ns/item at the fewest", 1.5, false,
         [&](const OrderFile& file) {
             return ratio(results.ns_per_item("walk", "KVZDLL", file),
                          results.ns_per_item("walk", "KVZDLL", fewest));
         }},
        {"KVZ_readFile peak / pugixml load_file peak", 1.1, false,
         [&](const OrderFile& file) {
             return ratio(results.peak_per_byte("KVZDLL", file), results.peak_per_byte("pugixml", file));
         }},
    };

    std::printf("\n%-44s %8s", "target, per item count", "bound");
    for (const OrderFile& file : files) std::printf(" %9zu", file.items);
    std::printf("\n");
    bool all_met = true;
    for (const Target& target : targets) {
        bool target_met = true;
        std::printf("%-44s %2s %5.2f", target.text, target.at_least ? ">=" : "<=", target.bound);
        for (const OrderFile& file : files) {
            const std::optional<double> figure = target.figure(file);
            std::printf(" %9s", cell(figure, "%.2f").c_str());
            target_met = target_met && met(target, figure);
        }
        std::printf("   %s\n", target_met ? "met" : "MISSED");
        all_met = all_met && target_met;
    }
    return all_met;
}

}  // namespace bench
