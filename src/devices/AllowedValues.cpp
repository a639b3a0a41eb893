/*
 * Builds the user-facing text for an AllowedValues declaration and checks a number against its
 * range. AllowedText writes either a list phrase from the rows or a range phrase from min, max,
 * step and unit. Every number in that text goes through AllowedNumberText, so each setting's
 * numbers are shown the same way.
 */
#include "devices/AllowedValues.h"

#include <array>
#include <charconv>
#include <cmath>

std::string AllowedNumberText(double number) {
    std::array<char, 64> text{};
    // std::to_chars with no format gives the shortest text that reads back as the same double, and
    // that text fits well inside 64 characters; the returned pointer marks where the text ends.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), number).ptr;
    return std::string(text.data(), end);
}

std::string AllowedText(const AllowedValues& allowed) {
    if (allowed.IsList()) {
        std::string text = "one of ";
        for (std::size_t i = 0; i < allowed.rows.size(); ++i) {
            if (i > 0) text += ", ";
            const std::string value = AllowedNumberText(allowed.rows[i].value);
            text += value;
            // A row named by its own number ("50") needs no name.
            if (allowed.rows[i].name != value) {
                text += " (";
                text += allowed.rows[i].name;
                text += ')';
            }
        }
        if (!allowed.unit.empty()) text += " " + std::string(allowed.unit);
        return text;
    }
    const std::string unit = allowed.unit.empty() ? "" : " " + std::string(allowed.unit);
    // Steps of one: "a whole number from 0 to 4".
    const bool whole = allowed.step == 1;
    std::string text = whole ? "a whole number " : "";
    // An infinite end is the default meaning "no bound", so each open end drops its clause. With
    // neither end bounded, the whole text is replaced, so "a whole number " is not doubled.
    if (std::isfinite(allowed.min) && std::isfinite(allowed.max))
        text += "from " + AllowedNumberText(allowed.min) + " to " + AllowedNumberText(allowed.max);
    else if (std::isfinite(allowed.min))
        text += "at least " + AllowedNumberText(allowed.min);
    else if (std::isfinite(allowed.max))
        text += "at most " + AllowedNumberText(allowed.max);
    else
        text = whole ? "a whole number" : "a number";
    text += unit;
    // Worked case: min 50, max 5000, step 50, unit "ms" gives "from 50 to 5000 ms in steps of 50";
    // step 1 with 0 to 4 gives "a whole number from 0 to 4" and no steps clause.
    if (allowed.step > 0 && !whole) text += " in steps of " + AllowedNumberText(allowed.step);
    return text;
}

bool InAllowedRange(const AllowedValues& allowed, double number) {
    // NaN and infinities fail here; the infinite default bounds let any finite number through the
    // two comparisons.
    if (!std::isfinite(number) || number < allowed.min || number > allowed.max) return false;
    if (allowed.step <= 0) return true;
    // Steps are counted from min, or from 0 when min is open. With min 50 and step 50, 150 leaves
    // fmod(100, 50) = 0 and passes, while 175 leaves 25 and fails.
    const double from = std::isfinite(allowed.min) ? allowed.min : 0.0;
    return std::fmod(number - from, allowed.step) == 0.0;
}
