#pragma once
// The fixed-point settings' wire form, shared by every length and number of
// decimals an instrument takes.
#include <cstddef>
#include <string>
#include <string_view>

// "<key>=%0.<decimals>f" in at most `keptCharacters` (key and "=" included),
// then CR: where the whole text is longer, the value goes out rounded to the
// most decimals that fit ("o=-0.19600" for -0.196, "h=10000.00" for 10000,
// "o=-99999.9" for -99999.94, "o=-100000." for -99999.96), so the same text
// comes out again when the instrument's value is read and written back. A
// value whose integer part does not fit is cut (it loses integer digits); a
// value that is not finite goes out as 0.
std::string RoundedFixedSetting(std::string_view key, double value, int decimals,
                                std::size_t keptCharacters);
