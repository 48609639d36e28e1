#pragma once
// Constants that the program's formulas take at single precision: the float
// nearest to the decimal, widened to double. Written sp(273.15f) at the point
// of use so that a reader sees which constants follow this rule.
namespace kw {
constexpr double sp(float value) { return static_cast<double>(value); }
}  // namespace kw
