// Scalar tests and functions with the host's NaN rules, as the entry
// functions call them.
#pragma once

#include <cmath>
#include <cstdint>

inline bool muDoubleScalarIsNaN(double x) { return std::isnan(x); }
inline bool muDoubleScalarIsInf(double x) { return std::isinf(x); }
inline double muDoubleScalarFloor(double x) { return std::floor(x); }
// Half away from zero.
inline double muDoubleScalarRound(double x) { return std::round(x); }
inline double muDoubleScalarAbs(double x) { return std::fabs(x); }
inline double muDoubleScalarLog(double x) { return std::log(x); }
inline double muDoubleScalarPower(double a, double b) { return std::pow(a, b); }
// NaN loses to a number in both.
inline double muDoubleScalarMax(double a, double b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (a < b ? b : a)); }
inline double muDoubleScalarMin(double a, double b) { return std::isnan(a) ? b : (std::isnan(b) ? a : (b < a ? b : a)); }
inline int32_t muIntScalarMax_sint32(int32_t a, int32_t b) { return a < b ? b : a; }
