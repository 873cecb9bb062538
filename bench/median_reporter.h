#pragma once

// A console reporter that also keeps each benchmark's median, so a benchmark program can
// print ratios between cases measured in the same run.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

/// Shows the usual table and keeps each benchmark's median real time, in microseconds, by
/// name without the "/repeats:N" part.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                std::string name = r.benchmark_name();
                medians[name.substr(0, name.find("/repeats"))] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    /// The median of `name`, or -1 when it did not run (a filtered run).
    double get(const std::string& name) const {
        auto it = medians.find(name);
        return it == medians.end() ? -1.0 : it->second;
    }
};

/// Runs the benchmarks with repetitions interleaved at random, so that a busy machine's drift
/// spreads over every case alike.
inline void run_interleaved(int argc, char** argv, MedianReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

/// Prints one figure, against its limit when `limit` is above 0; false when it is over.
inline bool figure(const char* what, double value, double limit, const char* unit) {
    bool pass = limit <= 0 || value <= limit;
    if (limit > 0)
        std::printf("%-62s %8.3f %-2s (limit %.2f) %s\n", what, value, unit, limit, pass ? "ok" : "OVER");
    else
        std::printf("%-62s %8.3f %-2s\n", what, value, unit);
    return pass;
}

} // namespace bench
