#pragma once
// The wire forms of the Grove and the Grove Battery that no other model
// shares: plain decimal replies, the direction labels, and the Battery's
// "$" commands ended by CR LF.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devices/RecordField.h"

// Longest direction label the Grove keeps (its 32-byte buffers).
inline constexpr std::size_t kGroveLabelLength = 31;

// Decoders of reply values.
// LeadingInteger and LeadingDecimal (see ReplyHelpers.h) as field values.
FieldValue LeadingIntegerValue(std::string_view text);
FieldValue LeadingDecimalValue(std::string_view text);
// The first character of the value.
FieldValue FirstCharacterValue(std::string_view text);
// The text cut to the label length.
FieldValue LabelValue(std::string_view text);

// "+a=label\r": a label longer than the instrument keeps, or holding a
// control character (which would end the command early), is refused.
extern const FieldCodec kLabelSetting;

// The Grove Battery's commands: "$", the key, "=", the value, CR LF.
// "$k=%0.6f" cut to eleven characters; a value whose integer part the cut
// would change, or that is not a number, is refused.
extern const FieldCodec kBatteryFixedPointSetting;
// "$d=%d".
extern const FieldCodec kBatteryDecimalSetting;
// "$g=%x": the total unit row in lower-case hex.
extern const FieldCodec kBatteryHexRowSetting;
// "$x=%0.6f" cut to eleven characters of a whole number from 0 to 99999999;
// anything else is refused rather than wrapped or cut.
extern const FieldCodec kBatteryPulseVolumeSetting;
// "$w=" with the width code: 0 for 50 ms, 1 for 100 ms, 2 for 250 ms; no
// command for another width, which the wire cannot carry (the instrument's
// own is kept by not writing it).
extern const FieldCodec kBatteryPulseWidthSetting;

// The Battery's "$k=%0.6f" setting cut to eleven characters, CR LF ended.
std::string BatteryFixedPointCommand(std::string_view key, double value);
// The width code of a pulse width in milliseconds; none for a width with
// no code.
std::optional<std::int32_t> BatteryPulseWidthCode(std::int32_t milliseconds);
// A total unit row as the instrument reports it: decimal, or the single hex
// digit a to d it was written as (rows 10 to 13).
FieldValue BatteryRowValue(std::string_view text);
// A pulse width as reported: 0, 1 or 2 is the width code (50, 100, 250 ms),
// larger values are milliseconds.
FieldValue BatteryPulseWidthValue(std::string_view text);
// Largest pulse volume the eleven-character command carries whole.
inline constexpr double kBatteryMaxPulseVolume = 99999999.0;
