/*
 * Turns the bench's raw times and peaks into printed tables and one verdict. PrintResults wraps
 * both in a Results, which looks times up by operation and item count and derives rates and ratios
 * from them; the print functions show these, and a list of targets then holds some of them against
 * bounds. A figure that was not measured travels as an empty optional from the lookup through
 * Ratio to Cell, which prints a dash, so a run of selected parts needs no cases of its own. The
 * targets alone decide the answer once there is a plain document.
 */
#include "results_table.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace bench {
namespace {

constexpr double kMB = 1e6;

struct Row {
    const char* operation;
    const char* contender;
    const char* label;
    bool versusPugixml;  // compared with pugixml's own call of the operation
};

// Printed in this order for each size. The operation and contender are lookup keys, not just text:
// they must be spelled as the benchmarks record them, or the row shows dashes.
constexpr Row kRows[] = {
    {"read", "KVZDLL", "KVZ_readFile", true},
    {"read", "pugixml", "pugixml load_file", true},
    {"read", "libxml2", "libxml2 xmlReadFile", true},
    {"read-warm", "KVZDLL", "KVZ_readFile, warm", true},
    {"read-warm", "pugixml", "pugixml load_file, warm", true},
    {"read-warm", "libxml2", "libxml2 xmlReadFile, warm", true},
    {"write", "KVZDLL", "KVZ_writeFile", true},
    {"write", "pugixml", "pugixml save_file", true},
    {"write", "libxml2", "libxml2 xmlSaveFile", true},
    {"write", "pugixml+fsync", "pugixml + fsync", true},
    {"write", "write+fsync", "write + fsync", true},
    {"write", "write+fdatasync", "write + fdatasync", true},
    {"walk", "KVZDLL", "KVZ cursor walk", false},
    {"floor", "memchr", "memchr, in memory", false},
};

// Empty when either side is, which is how a missing measurement passes through every figure built
// on it. A plain double converts to a full optional, so callers can mix measured and known values.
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
        // Dividing by the items in units of 10^9 gives nanoseconds in one step: 1000 items in
        // 0.0002 s are 0.0002 / 0.000001 = 200 ns an item.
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
        // The other contender's time is the numerator, so that above 1 means contender is the
        // faster: 3 ms for other against 2 ms for contender give 1.5. A contender compared with
        // itself gives 1.
        return times_.MedianRatio(Benchmark(operation, file), other, contender);
    }

    // How many times faster contender ran than the memchr floor: their medians' ratio.
    std::optional<double> VersusFloor(const char* operation, const char* contender,
                                      const OrderFile& file) const {
        // The floor is a benchmark of its own, so there are no shared repetitions to pair and the
        // two medians are divided instead. Contenders slower than memchr come out below 1.
        return Ratio(Seconds("floor", "memchr", file), Seconds(operation, contender, file));
    }

    // Peak bytes of a read per byte of the document.
    std::optional<double> PeakPerByte(const std::string& key, const OrderFile& file) const {
        // The key is a library's name for plain documents and PeakKey's answer for the other
        // forms. No entry means that peaks were not asked for or that the measuring process
        // failed.
        const auto found = peaks_.find({key, file.items});
        if (found == peaks_.end()) return std::nullopt;
        return static_cast<double>(found->second) / static_cast<double>(file.bytes);
    }

    // How many times the time per byte of KVZDLL reading form is that of its reading plain, in
    // the same benchmark: the median of the ratios within each repetition, over the sizes' ratio.
    std::optional<double> PerByteVersusPlain(Form kind, const OrderFile& plain, const OrderFile& form) const {
        const std::string operation = std::string("read-") + FormName(kind);
        const std::optional<double> times =
            times_.MedianRatio(Benchmark(operation.c_str(), form), "KVZDLL", "plain");
        // Taking the sizes' ratio out leaves the cost per byte: a form that takes 1.2 times as
        // long with 1.5 times the bytes gives 0.8. The contender named plain is the plain
        // document, timed inside the form's own benchmark.
        return Ratio(times, static_cast<double>(form.bytes) / static_cast<double>(plain.bytes));
    }

private:
    static std::string Benchmark(const char* operation, const OrderFile& file) {
        // Gives names such as read/1000, the key under which the reporter holds the times. A
        // change here has to go with the names given at registration, or the lookups find nothing.
        return std::string(operation) + "/" + std::to_string(file.items);
    }

    // Held by reference, so the reporter and the peaks must outlive this object.
    const MedianReporter& times_;
    const Peaks& peaks_;
};

// The format must take exactly one double. Text beyond 31 characters is cut off by snprintf rather
// than written past the buffer.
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
            // Peaks are taken from a single read in a fresh process, so only the read rows show
            // them; the warm and write rows of the same library get a dash instead of a figure
            // that is not theirs.
            const std::optional<double> peak = std::string_view(row.operation) == "read"
                                                   ? results.PeakPerByte(row.contender, file)
                                                   : std::nullopt;
            // The strings that Cell returns are temporaries; they last until the end of this full
            // expression, so their c_str pointers hold for the whole printf call.
            std::printf("%-9s %-22s %9s %10s %9s %9s %12s\n", "", row.label,
                        Cell(results.MbPerSecond(row.operation, row.contender, file), "%.0f").c_str(),
                        Cell(results.NsPerItem(row.operation, row.contender, file), "%.1f").c_str(),
                        Cell(versusPugixml, "%.2f").c_str(),
                        Cell(results.VersusFloor(row.operation, row.contender, file), "%.3g").c_str(),
                        Cell(peak, "%.2f").c_str());
        }
    }
}

// The forms against the plain document, all read by KVZDLL in the same benchmark; with the
// internal subset, the two conformant parsers beside it.
void PrintForms(const Documents& documents, const Results& results) {
    if (documents.forms.empty()) return;
    std::printf("\nOther forms of the same documents, memory fresh from the kernel\n");
    std::printf("%-9s %-30s %9s %10s %9s %9s %9s %12s\n", "items", "call", "MB/s", "ns/item", "perB/plain",
                "x libxml2", "x expat", "peak MB/MB");
    // One index serves the plain documents and the files of each form. Every form's vector must
    // therefore have the sizes of plain in the same order, as main.cpp makes them by walking the
    // same item list.
    for (std::size_t at = 0; at < documents.plain.size(); ++at) {
        const OrderFile& plain = documents.plain[at];
        std::printf("%-9zu (plain %.1f MB)\n", plain.items, static_cast<double>(plain.bytes) / kMB);
        for (const auto& [kind, files] : documents.forms) {
            const OrderFile& form = files[at];
            const std::string operation = std::string("read-") + FormName(kind);
            // The speedups are looked up here for any contender, while the per-byte and peak
            // figures are passed in, because they exist for KVZDLL alone.
            const auto line = [&](const std::string& label, const char* contender,
                                  std::optional<double> perByte, std::optional<double> peak) {
                std::printf(
                    "%-9s %-30s %9s %10s %9s %9s %9s %12s\n", "", label.c_str(),
                    Cell(results.MbPerSecond(operation.c_str(), contender, form), "%.0f").c_str(),
                    Cell(results.NsPerItem(operation.c_str(), contender, form), "%.1f").c_str(),
                    Cell(perByte, "%.2f").c_str(),
                    Cell(results.Speedup(operation.c_str(), contender, "libxml2", form), "%.2f").c_str(),
                    Cell(results.Speedup(operation.c_str(), contender, "expat", form), "%.2f").c_str(),
                    Cell(peak, "%.2f").c_str());
            };
            const std::string name = FormName(kind);
            line(
                "KVZ_readFile, " + name + " (" + Cell(static_cast<double>(form.bytes) / kMB, "%.1f") + " MB)",
                "KVZDLL", results.PerByteVersusPlain(kind, plain, form),
                results.PeakPerByte(PeakKey(kind), form));
            if (kind == Form::kSubset) {
                line("libxml2 NOENT|DTDATTR, " + name, "libxml2", std::nullopt, std::nullopt);
                line("expat, no handlers, " + name, "expat", std::nullopt, std::nullopt);
            }
        }
    }
}

// The two-item file read many times in a row.
void PrintRepeated(const OrderFile& file, const Results& results) {
    constexpr const char* kOperation = "read-repeated";
    std::printf("\nThe two-item order file (%zu bytes) read %d times in a row\n", file.bytes, kRepeatedReads);
    std::printf("%-9s %-30s %12s %9s\n", "", "call", "us/read", "x pugixml");
    for (const auto& [contender, label] :
         {std::pair{"KVZDLL", "KVZ_readFile"}, std::pair{"pugixml", "pugixml load_file"},
          // Its system calls alone: what a read that makes them can reach at most.
          std::pair{"system calls", "KVZ_readFile's system calls"}}) {
        std::printf(
            "%-9s %-30s %12s %9s\n", "", label,
            Cell(Ratio(results.Seconds(kOperation, contender, file), kRepeatedReads / 1e6), "%.2f").c_str(),
            Cell(results.Speedup(kOperation, contender, "pugixml", file), "%.2f").c_str());
    }
}

// One line of the verdict. The figure is a function, called only when the line is printed, and
// those in PrintResults refer to its locals, so a Target must not outlive that call.
struct Target {
    std::string text;
    double bound;
    bool atLeast;  // the figure must be at least bound, else at most
    // The figure for the plain document of one size, or for the two-item file; nothing where it
    // was not measured.
    std::function<std::optional<double>(std::size_t at)> figure;
    bool twoItemsOnly = false;  // one figure, for the two-item file
};

}  // namespace

// Used both where main.cpp stores a form's peak and where it is looked up here. The form's name in
// the key, as in "KVZDLL cjk", keeps it apart from the plain document's peak at the same item
// count.
std::string PeakKey(Form form) { return std::string("KVZDLL ") + FormName(form); }

bool PrintResults(const Documents& documents, const MedianReporter& times, const Peaks& peaks) {
    const Results results(times, peaks);
    const std::vector<OrderFile>& files = documents.plain;
    PrintFigures(files, results, times.Repetitions());
    PrintForms(documents, results);
    PrintRepeated(documents.twoItems, results);
    // The walk target below takes files.front(), which needs at least one plain document.
    if (files.empty()) return false;

    const auto speedup = [&](const char* operation, const char* other) {
        // The operation and other are copied because they are parameters of the outer lambda and
        // gone once it returns; the results and files live until PrintResults ends.
        return [&results, &files, operation, other](std::size_t at) {
            return results.Speedup(operation, "KVZDLL", other, files[at]);
        };
    };
    // Bounds on speedups are lower limits on a ratio of times: 1.3 asks pugixml to take at least
    // 1.3 times as long, while 0.95 lets KVZ_readFile take up to about 1.05 times pugixml's time.
    std::vector<Target> targets = {
        {"read: KVZ_readFile / pugixml load_file", 1.3, true, speedup("read", "pugixml")},
        {"read: KVZ_readFile / libxml2 xmlReadFile", 10.0, true, speedup("read", "libxml2")},
        {"read, warm: KVZ_readFile / pugixml", 1.3, true, speedup("read-warm", "pugixml")},
        {"read, warm: KVZ_readFile / libxml2", 10.0, true, speedup("read-warm", "libxml2")},
        {"cjk, warm: KVZ_readFile / pugixml", 0.95, true, speedup("read-warm-cjk", "pugixml")},
        {"two-item file: KVZ_readFile / pugixml", 1.2, true,
         [&](std::size_t) {
             return results.Speedup("read-repeated", "KVZDLL", "pugixml", documents.twoItems);
         },
         true},
    };
    for (const auto& [kind, forms] : documents.forms) {
        targets.push_back({std::string(FormName(kind)) + ": time per byte / plain's", 1.5, false,
                           [&, kind = kind](std::size_t at) {
                               return results.PerByteVersusPlain(kind, files[at],
                                                                 documents.forms.at(kind)[at]);
                           }});
    }
    // Guards the at() below, which throws when the subset documents were not written for this
    // selection.
    if (documents.forms.contains(Form::kSubset)) {
        const std::vector<OrderFile>& subset = documents.forms.at(Form::kSubset);
        targets.push_back({"subset: KVZ_readFile / expat, no handlers", 2.0, true, [&](std::size_t at) {
                               return results.Speedup("read-subset", "KVZDLL", "expat", subset[at]);
                           }});
        targets.push_back({"subset: KVZ_readFile / libxml2 NOENT|DTDATTR", 10.0, true, [&](std::size_t at) {
                               return results.Speedup("read-subset", "KVZDLL", "libxml2", subset[at]);
                           }});
    }
    targets.push_back({"peak: KVZ_readFile / pugixml load_file", 0.9, false, [&](std::size_t at) {
                           // Both peaks are divided by the size of the same file, so this equals
                           // the plain ratio of the two peaks: 90 MB against pugixml's 100 MB is
                           // 0.90 and just meets the bound.
                           return Ratio(results.PeakPerByte("KVZDLL", files[at]),
                                        results.PeakPerByte("pugixml", files[at]));
                       }});
    for (const auto& [kind, forms] : documents.forms) {
        targets.push_back({"peak per byte: " + std::string(FormName(kind)) + " / plain", 1.2, false,
                           [&, kind = kind](std::size_t at) {
                               // Here the per-byte step matters, because a form and its plain
                               // document differ in size: a larger file may take more memory in
                               // proportion without missing the target.
                               return Ratio(results.PeakPerByte(PeakKey(kind), documents.forms.at(kind)[at]),
                                            results.PeakPerByte("KVZDLL", files[at]));
                           }});
    }
    targets.push_back(
        {"write: KVZ_writeFile / pugixml + fsync", 0.8, true, speedup("write", "pugixml+fsync")});
    // Shows whether a step of the cursor gets dearer as the document grows. The yardstick is the
    // first size in plain, the fewest items when the sizes ascend as the default ones do: 30 ns
    // there and 42 ns at a larger size give 1.40.
    targets.push_back({"walk ns/item / walk ns/item at the fewest", 1.5, false, [&](std::size_t at) {
                           return Ratio(results.NsPerItem("walk", "KVZDLL", files[at]),
                                        results.NsPerItem("walk", "KVZDLL", files.front()));
                       }});

    // The column headed 2 is the two-item file. The bound's 8 characters match the sign, space and
    // number printed in each line below.
    std::printf("\n%-46s %8s %9s", "target, per item count", "bound", "2");
    for (const OrderFile& file : files) std::printf(" %9zu", file.items);
    std::printf("\n");
    bool allMet = true;
    for (const Target& target : targets) {
        bool measured = false;
        bool targetMet = true;
        const auto show = [&](std::optional<double> figure) {
            std::printf(" %9s", Cell(figure, "%.2f").c_str());
            measured = measured || figure.has_value();
            // A missing figure fails the target as a bad one does, and is tested before it is
            // dereferenced. So a target with figures for some sizes only is missed, and one with
            // none at all is caught by measured.
            targetMet =
                targetMet && figure && (target.atLeast ? *figure >= target.bound : *figure <= target.bound);
        };
        std::printf("%-46s %2s %5.2f", target.text.c_str(), target.atLeast ? ">=" : "<=", target.bound);
        if (target.twoItemsOnly) {
            // The argument is not used by a two-item figure. Other targets leave this column
            // blank, to keep their figures under the item counts.
            show(target.figure(0));
        } else {
            std::printf(" %9s", "");
            for (std::size_t at = 0; at < files.size(); ++at) show(target.figure(at));
        }
        // A target not run this time (--only, --items) counts neither way.
        std::printf("   %s\n", !measured ? "not run" : targetMet ? "met" : "MISSED");
        // Only a measured target can turn the answer to false, so a run in which no target was
        // measured answers true.
        allMet = allMet && (!measured || targetMet);
    }
    return allMet;
}

}  // namespace bench
