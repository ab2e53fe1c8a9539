#pragma once
// Comparing alternatives on a machine that others share. Each round times every alternative
// once, back to back and in a rotating order, so that a change in the machine's load touches all
// of them alike; a figure is the median over the rounds (of times, or of the ratios of two
// alternatives within each round). RunAndPrint is a benchmark main that prints the figures after
// the benchmarks' own table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench_figures {

class Rounds {
public:
    explicit Rounds(std::vector<std::string> names) : names_(std::move(names)), ms_(names_.size()) {}

    // One round: `run(i)` for every alternative i, starting with a different one each round.
    // `prepare(i)`, when given, runs untimed before each.
    void round(const std::function<void(size_t)>& run,
               const std::function<void(size_t)>& prepare = {}) {
        const size_t n = names_.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (rounds_ + k) % n;
            if (prepare) prepare(i);
            const auto start = std::chrono::steady_clock::now();
            run(i);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            ms_[i].push_back(took.count());
        }
        ++rounds_;
    }

    double medianMs(size_t i) const { return median(ms_[i]); }
    // The median over the rounds of a's time divided by b's.
    double medianRatio(size_t a, size_t b) const {
        std::vector<double> ratios;
        for (size_t r = 0; r < ms_[a].size() && r < ms_[b].size(); ++r)
            if (ms_[b][r] > 0) ratios.push_back(ms_[a][r] / ms_[b][r]);
        return median(ratios);
    }
    bool empty() const { return rounds_ == 0; }

    // "label: a ms / b ms = ratio (limit L)"; the medians of the times are shown beside it.
    void printRatio(const char* label, size_t a, size_t b, double limit) const {
        if (empty()) return;
        const double r = medianRatio(a, b);
        std::printf("%s: %.1f ms / %.1f ms, ratio %.2f (limit %.2f)%s\n", label, medianMs(a),
                    medianMs(b), r, limit, r <= limit ? "" : "  OVER THE LIMIT");
    }
    void printTimes(const char* label) const {
        if (empty()) return;
        std::printf("%s:", label);
        for (size_t i = 0; i < names_.size(); ++i)
            std::printf("%s %s %.3f ms", i ? "," : "", names_[i].c_str(), medianMs(i));
        std::printf("\n");
    }

private:
    static double median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        const size_t mid = values.size() / 2;
        return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    }

    std::vector<std::string> names_;
    std::vector<std::vector<double>> ms_;
    size_t rounds_ = 0;
};

// Runs the benchmarks chosen on the command line, then prints `figures`.
inline int RunAndPrint(int argc, char** argv, const std::function<void()>& figures) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    figures();
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_figures
