#pragma once
// Numbers as the dialogs read and show them. Both ignore the process locale:
// the instruments and the users' habits both use a "." as the decimal point.
#include <optional>
#include <string>
#include <string_view>

// Reads a field the way the C library's text-to-double does: leading spaces
// skipped, the longest number prefix taken, 0 when there is none ("" and "-"
// give 0, "12abc" gives 12). Only the first 127 characters are looked at.
double ReadNumberText(std::string_view text);

// The whole text as a finite decimal number ("12", "-0.5", " 1e3 "), or
// none: an empty text, a lone sign or point, trailing text ("12abc"), "nan"
// and "inf" are no numbers an instrument can take.
std::optional<double> ParseNumberText(std::string_view text);

// "%0.<decimals>f" of the value.
std::string FormatFixed(double value, int decimals);
