#pragma once
// The flow-rate units list of the flow monitors' dialogs: the instrument
// stores its row plus one, and a code outside the table selects no row.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "devices/RateUnits.h"

std::optional<std::size_t> UnitsRowOf(std::int32_t unitsCode, const UnitsTable& units);

// Refused before anything is sent: no row would mean writing a code the
// instrument cannot show.
inline constexpr std::string_view kNoUnitsMessage =
    "Invalid Flow Rate Units:\nPlease select the Flow Rate Units";

// A list row from a combo-style selection index (negative: nothing selected).
inline std::optional<std::size_t> RowOfSelection(int index, std::size_t rows) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows) return std::nullopt;
    return static_cast<std::size_t>(index);
}
