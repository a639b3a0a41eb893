/*
 * Estimates an insertion sensor's K factor from a pipe's inside diameter using piecewise
 * quadratics, then its offset from K using piecewise lines. CalculateKOffset converts millimetres,
 * applies the diameter bounds it offers, and reports which step failed.
 */
#include "rules/KOffsetCalculator.h"

#include <cmath>

std::optional<double> KFactorForDiameter(double d) {
    if (d >= 2.89 && d <= 5) return 1.023 * d * d - 3.105 * d + 4.259;
    if (d > 5 && d <= 6.1) return 0.262 * d * d + 3.866 * d - 11.511;
    if (d > 6.1 && d <= 10.14) return 0.584 * d * d + 1.477 * d - 8.901;
    if (d > 10.14 && d <= 12.25) return 1.409 * d * d - 14.26 * d + 65.8;
    if (d > 12.25 && d <= 36) return 0.82 * d * d - 5.312 * d + 44.574;
    if (d > 36 && d <= 59.4576) return 0.71 * d * d;
    // A diameter outside 2.89 to 59.4576, or a NaN, falls in no band.
    return std::nullopt;
}

std::optional<double> OffsetForKFactor(double k) {
    if (k >= 3.8 && k <= 8.622) return 0.0417 * k - 0.119;
    if (k > 8.622 && k <= 266.7) return 0.00133 * k + 0.228;
    if (k > 266.7 && k <= 2510) return 0.00072 * k + 0.404;
    return std::nullopt;
}

KOffsetResult CalculateKOffset(double diameter, bool millimeters) {
    // 25.4 mm becomes 1 inch.
    const double d = millimeters ? diameter * kInchesPerMillimeter : diameter;
    if (d < kSmallestPipeInches) return {KOffsetOutcome::PipeTooSmall};
    // A diameter that is not a number passes neither bound; it cannot be estimated.
    if (!(d <= kLargestPipeInches)) return {KOffsetOutcome::PipeTooLarge};
    const std::optional<double> k = KFactorForDiameter(d);
    // A K below 3.8, where the offset table starts, is refused in the same way as no K at all.
    if (!k || *k < 3.8) return {KOffsetOutcome::PipeIdWrong};
    const std::optional<double> offset = OffsetForKFactor(*k);
    if (!offset) return {KOffsetOutcome::PipeIdWrong};
    return {KOffsetOutcome::Ok, *k, *offset};
}
