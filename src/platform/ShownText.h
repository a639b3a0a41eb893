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

// Text the system gives about a device (a USB adapter's product string, a
// driver's name), which is UTF-8: control characters, C1 controls included,
// and each byte of a sequence that is not UTF-8 become one '?'; every other
// character stays as it is.
std::string ShownSystemText(std::string_view text);

}  // namespace vantrel
