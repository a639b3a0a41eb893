/*
 * Holds the named sensor tables and matches a record's K and offset back to a row. Matching walks
 * the rows in order and takes the first one where both values are within 5 % of that row's values,
 * as RelativeDifference measures it. InputTypeName maps the stored sensor-type character to a
 * display name.
 */
#include "rules/SensorTables.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<SensorRow, 22> kTeeRows{{
    {"Tee 01", 2.747, 0},
    {"Tee 02", 3.741, 0.386},
    {"Tee 03 150 PSI", 2.809, 0.276},
    {"Tee 03 400 PSI", 2.604, 0.25},
    {"Tee 04", 3.74, 0.277},
    {"Tee 05", 2.809, 0.276},
    {"Tee 06", 1.697, -0.196},
    {"Tee 07", 2.8429, 0.1435},
    {"Tee 08", 8.309, 0.227},
    {"Tee 09", 13.74283, 0.23707},
    {"Tee 10", 2.747, 0},
    {"Tee 11 sch40 PVC", 0.337379, 0.097041},
    {"Tee 11 sch80 PVC", 0.338073, 0.134854},
    {"Tee 11 sch40 steel", 0.356212, 0.075729},
    {"Tee 11 Type L", 0.350899, -0.321166},
    {"Tee 12 sch40 PVC", 0.436827, 0.567915},
    {"Tee 12 sch80 PVC", 0.43983, 0.692372},
    {"Tee 12 sch40 steel", 0.434836, 0.766196},
    {"Tee 12 Type L", 0.432127, 0.619813},
    {"Tee 13", 0.397368, 0.261768},
    {"Tee 14", 0.76447, 0.16489},
    {"Tee 15", 1.06526, 0.0892},
}};

// The order matters: rows 0 to 4 are PVC and rows 5 to 9 are PVDF, and the Fern settings slice
// them by kFernModelRows.
constexpr std::array<SensorRow, 10> kFernRows{{
    {"PVC model A", 0.413, 0.3496},
    {"PVC model B", 0.5735, 0.2638},
    {"PVC model C", 0.6134, 0.1826},
    {"PVC model D", 0.1421, 0.8474},
    {"PVC model E", 0.3287, 0.2159},
    {"PVDF model A", 0.5987, 0.0008},
    {"PVDF model B", 0.613, 0.02664},
    {"PVDF model C", 0.6266, 0.0314},
    {"PVDF model D", 0.1445, 0.4841},
    {"PVDF model E", 0.3195, 0.4679},
}};

constexpr double kMatchTolerance = 0.05;

}  // namespace

std::span<const SensorRow> TeeRows() {
    return kTeeRows;
}
std::span<const SensorRow> FernRows() {
    return kFernRows;
}

double RelativeDifference(double a, double b) {
    // The difference is taken relative to the table value b: a K of 0.42 against 0.413 gives about
    // 0.017, which is under the tolerance.
    const double q = std::fabs(a - b) / b;
    // With b = 0 the quotient is infinite or NaN and counts as 0, so a zero table offset (Tee 01,
    // Tee 10) matches any offset. A negative b makes the quotient negative, so that row passes
    // too.
    return std::isfinite(q) ? q : 0.0;
}

std::optional<std::size_t> FirstMatchingRow(std::span<const SensorRow> rows, double kFactor,
                                            double offset) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Both values must pass, and when several rows do, the first in order wins; Tee 03 150 PSI
        // and Tee 05 carry identical values.
        if (RelativeDifference(kFactor, rows[i].kFactor) < kMatchTolerance &&
            RelativeDifference(offset, rows[i].offset) < kMatchTolerance)
            return i;
    }
    return std::nullopt;
}

std::string_view InputTypeName(char inputType) {
    switch (inputType) {
        case kInputPulse:
            return "Pulse";
        case kInputSine:
            return "Sine";
        case kInputFern:
            return "Fern";
        default:
            return "Other";
    }
}
