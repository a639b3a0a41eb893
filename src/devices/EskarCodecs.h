#pragma once
// The wire forms of the Eskar receivers and sensor that no other model
// shares: upper-case hex of whole numbers and of single-precision bits, the
// switch, and the five-digit codes.
#include <string_view>

#include "devices/RecordField.h"

// Eight upper-case hex digits of an unsigned 32-bit whole number kept in a
// floating-point field ("s=%0.8X"); a value that is no whole number from 0 to
// 4294967295 is refused, never wrapped.
extern const FieldCodec kHex8WholeSetting;
// Eight upper-case hex digits of the value's single-precision bits
// ("k=%0.8X"); a value beyond single precision's range is refused.
extern const FieldCodec kSingleBitsSetting;
// "%0.4X" and "%0.2X": upper-case hex of a whole number that fits the digits.
extern const FieldCodec kHex4UpperSetting;
extern const FieldCodec kHex2UpperSetting;
// "l=1" or "l=0".
extern const FieldCodec kSwitchSetting;
// "%0.5d": five decimal digits of an unsigned 16-bit code.
extern const FieldCodec kFiveDigitSetting;

// Eight hex digits holding single-precision bits, most significant first.
FieldValue IeeeHexValue(std::string_view text);
