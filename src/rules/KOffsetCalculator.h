#pragma once
// Estimated K factor and offset of an insertion sensor from the inside
// diameter of its pipe.
#include <optional>

// Smallest and largest diameters (inches) the estimate is offered for.
inline constexpr double kSmallestPipeInches = 2.89;
inline constexpr double kLargestPipeInches = 59.0;
inline constexpr double kInchesPerMillimeter = 0.03937007874015748;

// K from the diameter in inches; none outside the table (2.89 to 59.4576).
std::optional<double> KFactorForDiameter(double inches);
// Offset from K; none outside the table (3.8 to 2510).
std::optional<double> OffsetForKFactor(double kFactor);

enum class KOffsetOutcome {
    Ok,
    PipeTooSmall,  // a Tee-type sensor suits this pipe
    PipeTooLarge,  // beyond the estimate, or not a number
    PipeIdWrong,   // the tables give no usable K
};

struct KOffsetResult {
    KOffsetOutcome outcome;
    double kFactor = 0;
    double offset = 0;
};

KOffsetResult CalculateKOffset(double diameter, bool millimeters);
