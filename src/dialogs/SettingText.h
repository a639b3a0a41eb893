#pragma once
// A fixed-point setting shown as the instrument will get it back: the digits
// its command carries, without trailing zeros. An unchanged field then sends
// exactly what the instrument holds (2.5 stays 2.5, never 3).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "devices/RateUnits.h"

// "2.5" for 2.5 under key "e" (e=2.500000), "10000" for 10000 under "h".
std::string SettingText(std::string_view key, double value);
// The same with at least `leastDecimals` decimals, for a field that has
// always shown that many: "2.0000" for 2, "0.123457" for 0.123457.
std::string SettingText(std::string_view key, double value, int leastDecimals);

// A units row's name, or where no row has the factor the factor itself as
// its setting `key` carries it ("(factor -1)"): a view never shows the
// nearest unit as if it were the instrument's.
std::string UnitOrFactorText(const UnitsTable& units, std::optional<std::size_t> row,
                             std::string_view key, double factor);
