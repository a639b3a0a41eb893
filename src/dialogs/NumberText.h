#pragma once
// Numbers as the dialogs read and show them. Both ignore the process locale:
// the instruments and the users' habits both use a "." as the decimal point.
#include <string>
#include <string_view>

// Reads a field the way the C library's text-to-double does: leading spaces
// skipped, the longest number prefix taken, 0 when there is none ("" and "-"
// give 0, "12abc" gives 12). Only the first 127 characters are looked at.
double ReadNumberText(std::string_view text);

// "%0.<decimals>f" of the value.
std::string FormatFixed(double value, int decimals);
