/*
 * Google Benchmark passes finished runs to ReportRuns, which stores each single repetition's
 * counters under benchmark and contender and forwards a reduced selection to the console. The
 * median queries fetch those samples through Seconds, so they have answers only after the runs.
 * One error withholds a benchmark's figures, including those of repetitions that succeeded.
 */
#include "median_reporter.h"

#include <algorithm>

namespace bench {
namespace {

// Takes a copy because sorting would destroy the repetition order that MedianRatio pairs by. An
// even count averages the middle two: 1, 2, 4, 9 gives 3.
std::optional<double> MedianOf(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> shown;
    for (const Run& run : runs) {
        const std::string& benchmark = run.run_name.function_name;
        if (run.error_occurred) {
            failed_.insert(benchmark);
            shown.push_back(run);
        } else if (run.run_type == Run::RT_Iteration) {
            repetitions_ = std::max(repetitions_, static_cast<int>(run.repetitions));
            for (const auto& [contender, counter] : run.counters) {
                seconds_[{benchmark, contender}].push_back(counter.value);
            }
            // A single repetition gets no aggregates, so without this its benchmark would print no
            // line.
            if (run.repetitions <= 1) shown.push_back(run);
        } else if (run.aggregate_name == "median") {
            shown.push_back(run);
        }
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

const std::vector<double>* MedianReporter::Seconds(const std::string& benchmark,
                                                   const std::string& contender) const {
    const auto found = seconds_.find({benchmark, contender});
    if (found == seconds_.end() || failed_.contains(benchmark)) return nullptr;
    return &found->second;
}

std::optional<double> MedianReporter::Median(const std::string& benchmark,
                                             const std::string& contender) const {
    const std::vector<double>* times = Seconds(benchmark, contender);
    if (times == nullptr) return std::nullopt;
    return MedianOf(*times);
}

std::optional<double> MedianReporter::MedianRatio(const std::string& benchmark, const std::string& numerator,
                                                  const std::string& denominator) const {
    const std::vector<double>* above = Seconds(benchmark, numerator);
    const std::vector<double>* below = Seconds(benchmark, denominator);
    // Samples pair by index, so unequal counts cannot be matched.
    if (above == nullptr || below == nullptr || above->size() != below->size()) {
        return std::nullopt;
    }
    std::vector<double> ratios;
    // Times 2, 9 over 1, 3 give ratios 2 and 3, hence 2.5; dividing the medians would give 2.75.
    for (std::size_t i = 0; i < above->size(); ++i) ratios.push_back((*above)[i] / (*below)[i]);
    return MedianOf(ratios);
}

}  // namespace bench
