#pragma once
// The sensor models whose K factor and offset the flow monitors know by
// name, and how a record's K and offset are matched back to a model.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

struct SensorRow {
    std::string_view text;
    double kFactor;
    double offset;
};

// The 22 Heath Tee rows and the 10 Fern rows, in list order.
std::span<const SensorRow> TeeRows();
std::span<const SensorRow> FernRows();

// |a - b| / b; a quotient that is not finite (b = 0) counts as 0.
double RelativeDifference(double a, double b);

// The first row whose K and offset are both within 5 % of the given ones.
// A row with a zero or negative offset matches any offset.
std::optional<std::size_t> FirstMatchingRow(std::span<const SensorRow> rows, double kFactor,
                                            double offset);

// The sensor type the flow monitors store as one character.
enum InputTypeCode : char {
    kInputPulse = 'p',
    kInputSine = 's',
    kInputFern = '4',
};

// "Pulse", "Sine", "Fern" or "Other" for the CLI and reports.
std::string_view InputTypeName(char inputType);
