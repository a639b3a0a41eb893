#pragma once
// Texts typed for a number setting, wherever it is typed (the command line's
// `set`, a dialog's field): texts that are no number at all, and numbers
// around what the setting's declaration allows.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "devices/AllowedValues.h"

namespace typedtext {

// Texts no number setting may take, whatever it is.
inline const char* const kNeverANumber[] = {
    "",
    "-",
    "+",
    ".",
    "nan",
    "inf",
    "-inf",
    "1e400",
    "1,5",
    "abc",
    "12abc",
    "0x",
    "\xEF\xBC\x91\xEF\xBC\x92" /* full-width 12 */,
    "1\x01",
};

struct TypedText {
    std::string text;
    bool mustRefuse;
};

// Numbers around what the declaration allows: each row and one beside the
// rows, or each end of the range and one step past it.
inline std::vector<TypedText> AroundTheDeclaration(const AllowedValues& allowed) {
    std::vector<TypedText> typed;
    if (allowed.IsList()) {
        double highest = -std::numeric_limits<double>::infinity();
        double lowest = std::numeric_limits<double>::infinity();
        for (const AllowedRow& row : allowed.rows) {
            typed.push_back({AllowedNumberText(row.value), false});
            highest = std::max(highest, row.value);
            lowest = std::min(lowest, row.value);
        }
        typed.push_back({AllowedNumberText(std::floor(highest) + 1), true});
        typed.push_back({AllowedNumberText(std::ceil(lowest) - 1), true});
        return typed;
    }
    const double past = allowed.step > 0 ? allowed.step : 1;
    const auto inRange = [&](double v) { return InAllowedRange(allowed, v); };
    if (std::isfinite(allowed.min)) {
        typed.push_back({AllowedNumberText(allowed.min), false});
        typed.push_back({AllowedNumberText(allowed.min - past), !inRange(allowed.min - past)});
    }
    if (std::isfinite(allowed.max)) {
        typed.push_back({AllowedNumberText(allowed.max), false});
        typed.push_back({AllowedNumberText(allowed.max + past), !inRange(allowed.max + past)});
    }
    if (allowed.step > 0 && std::isfinite(allowed.min)) {
        const double between = allowed.min + allowed.step / 2;
        typed.push_back({AllowedNumberText(between), !inRange(between)});
    }
    return typed;
}

}  // namespace typedtext
