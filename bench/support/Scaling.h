// Benchmarks that report how an operation grows with its input, or how it compares with a
// plain baseline, next to the bound it should keep. Each iteration runs every measured
// case once, interleaved, so a loaded machine slows all of them alike; the counters come
// from the medians over the iterations.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vesk::bench {

// Seconds one run of `body` takes.
inline double Seconds(const std::function<void()>& body) {
  const auto start = std::chrono::steady_clock::now();
  body();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// `run(n)` does the work for an input of n and returns the seconds its timed part took.
// Reports the time at `small` and `large` and the growth exponent log(t_large / t_small) /
// log(large / small) beside `goal` (1 is linear). Use with UseManualTime.
inline void MeasureGrowth(benchmark::State& state, int64_t small, int64_t large,
                          const std::function<double(int64_t)>& run, double goal) {
  std::vector<double> smallTimes;
  std::vector<double> largeTimes;
  for (auto _ : state) {
    const double a = run(small);
    const double b = run(large);
    smallTimes.push_back(a);
    largeTimes.push_back(b);
    state.SetIterationTime(a + b);
  }
  const double a = Median(smallTimes);
  const double b = Median(largeTimes);
  state.counters["ms_small"] = a * 1e3;
  state.counters["ms_large"] = b * 1e3;
  state.counters["exponent"] =
      a > 0 ? std::log(b / a) / std::log(static_cast<double>(large) / static_cast<double>(small))
            : 0;
  state.counters["goal_max"] = goal;
  state.SetLabel(std::to_string(small) + " -> " + std::to_string(large));
}

// `subject()` and `baseline()` each return the seconds of their timed part. Reports
// subject / baseline beside `goal`. Use with UseManualTime.
inline void MeasureRatio(benchmark::State& state, const std::function<double()>& subject,
                         const std::function<double()>& baseline, double goal) {
  std::vector<double> subjectTimes;
  std::vector<double> baselineTimes;
  for (auto _ : state) {
    const double s = subject();
    const double b = baseline();
    subjectTimes.push_back(s);
    baselineTimes.push_back(b);
    state.SetIterationTime(s);
  }
  const double s = Median(subjectTimes);
  const double b = Median(baselineTimes);
  state.counters["ratio"] = b > 0 ? s / b : 0;
  state.counters["goal_max"] = goal;
}

}  // namespace vesk::bench
