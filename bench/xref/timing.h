#pragma once
// The cross-reference benchmarks' clock: one piece of work timed, and the median of many.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace qm::bench {

inline double Millis(const std::function<void()> &f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace qm::bench
