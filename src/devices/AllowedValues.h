#pragma once
// What an instrument takes for a setting beyond what its command can carry:
// a list of rows (the codes a dialog's list offers, each with its name) or a
// range of numbers, perhaps in steps. Declared once with the setting in its
// record's field table, so that the dialogs, the command line, settings
// files and the help offer and accept the same values.
//
// Only a value someone chose is held to it: a value the instrument already
// holds is written back as it is, even when no row names it.
#include <limits>
#include <span>
#include <string>
#include <string_view>

// One row of a list setting: the value the record holds and its name.
struct AllowedRow {
    double value;
    std::string_view name;
};

struct AllowedValues {
    // A list setting: only these values, in the list's order.
    std::span<const AllowedRow> rows = {};
    // A range setting (no rows): both ends included.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    // Above `min` in whole steps of this size only; 0 for any value.
    double step = 0;
    // Named after the range's numbers ("ms"); empty for none.
    std::string_view unit = {};
    // A further range the setting also takes (a list that changes its step
    // part way: 10 to 100 by 10, then 150 to 5000 by 50); null for none.
    const AllowedValues* orElse = nullptr;

    bool IsList() const { return !rows.empty(); }
};

// "one of 0 (Dual Pulse), 1 (Pulse + Direction), 2 (Raw Pulse)", or
// "from 50 to 5000 ms in steps of 50" (", or ..." for each further range).
std::string AllowedText(const AllowedValues& allowed);
// True when `number` lies in the range (on a step when there is one), or
// in a further range. A
// list's rows are matched through the setting's command (RecordField.h).
bool InAllowedRange(const AllowedValues& allowed, double number);
// A number as the texts above show it: the shortest text that reads back
// the same ("0.0630902", "50").
std::string AllowedNumberText(double number);
