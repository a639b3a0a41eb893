#pragma once
// Text that came in over a line (an object name, an instrument's text) as it
// may be shown in a window or written to a terminal: control characters,
// which would move the cursor, ring or switch a terminal's modes (ESC), are
// each replaced with one '?'. Instrument texts are single-byte, so the C1
// controls (0x80-0x9F) go too; every other byte stays as it is.
#include <string>
#include <string_view>

namespace vantrel {

inline constexpr char kControlReplacement = '?';

std::string ShownText(std::string_view received);

}  // namespace vantrel
