#pragma once
// Collects, for every benchmark, each contender's seconds per iteration in every repetition, and
// answers medians: on a shared machine single timings are noisy, the median of interleaved
// repetitions much less so, and the median of ratios taken within each repetition (where both
// contenders met the same spell of the machine) less still. The console shows only the median
// lines and any errors.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace bench {

class MedianReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // The median seconds per iteration of contender in the benchmark registered as benchmark;
    // nothing when it did not run or failed.
    std::optional<double> Median(const std::string& benchmark, const std::string& contender) const;

    // The median, over the repetitions of benchmark, of the seconds of numerator over those of
    // denominator in the same repetition.
    std::optional<double> MedianRatio(const std::string& benchmark, const std::string& numerator,
                                      const std::string& denominator) const;

    // The most repetitions that any benchmark ran.
    int Repetitions() const { return repetitions_; }

private:
    const std::vector<double>* Seconds(const std::string& benchmark, const std::string& contender) const;

    int repetitions_ = 0;
    std::map<std::pair<std::string, std::string>, std::vector<double>> seconds_;
    std::set<std::string> failed_;
};

}  // namespace bench
