// Comparisons for values stepped by equal amounts.
//
// Opacity, scales and sizes move by repeated additions of 0.02, 0.05 or 0.1;
// after 50 steps of 0.02 a double holds 1.0000000000000007 or 0.9999999999999993
// rather than 1. Every comparison of such a value against a bound goes through
// these helpers, so that reaching a bound by equal steps counts as equal to it.
#pragma once

#include <cmath>

namespace tarot {

inline constexpr double kStepTolerance = 1e-9;

inline bool nearly_equal(double a, double b) { return std::fabs(a - b) <= kStepTolerance; }
inline bool below(double a, double b) { return a < b - kStepTolerance; }
inline bool above(double a, double b) { return a > b + kStepTolerance; }
inline bool at_least(double a, double b) { return !below(a, b); }
inline bool at_most(double a, double b) { return !above(a, b); }

}  // namespace tarot
