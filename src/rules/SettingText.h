#pragma once
// A fixed-point setting shown as the instrument will get it back: the digits
// its command carries, without trailing zeros. An unchanged field then sends
// exactly what the instrument holds (2.5 stays 2.5, never 3).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "devices/RateUnits.h"

// "2.5" for 2.5 under key "e" (e=2.500000), "10000" for 10000 under "h".
std::string SettingText(std::string_view key, double value);

// `value` with `fewest` decimals ("%0.4f") when a Send of that text writes
// back what the instrument holds, else with as many more as it takes:
// `goesBack` says whether a number read from the field goes out as the
// held value does. Every digit of the value when no text of nine decimals
// does.
std::string TextGoingBack(double value, int fewest, const std::function<bool(double)>& goesBack);

// A units row's name, or where no row has the factor the factor itself as
// its setting `key` carries it ("(factor -1)"): a view never shows the
// nearest unit as if it were the instrument's.
std::string UnitOrFactorText(const UnitsTable& units, std::optional<std::size_t> row,
                             std::string_view key, double factor);
