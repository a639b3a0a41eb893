#pragma once
// The wire forms settings take and the decoders of reply values that the
// record tables share.
#include <string>
#include <string_view>

#include "devices/RecordField.h"

// "%0.6f" in ten characters with its key, the decimals that do not fit
// rounded away (FloatSetting); kept by the instrument in single precision. A
// value whose integer part does not fit, or that is not a number, is refused.
extern const FieldCodec kFixedPointSetting;
// "%0.4d": decimal, not cut (IntSetting).
extern const FieldCodec kDecimalSetting;
// "%0.4x": lower-case hex, not cut (HexSetting).
extern const FieldCodec kHexSetting;
// The flow monitors' sensor input type: 's', 'p' or '4' (InputTypeCommand).
extern const FieldCodec kInputTypeSetting;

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

// Decoders of reply values.
FieldValue TextValue(std::string_view text);
FieldValue DeviceFloatValue(std::string_view text);
FieldValue Hex4Value(std::string_view text);
FieldValue Hex8Value(std::string_view text);
// Eight hex digits kept in a floating-point field.
FieldValue Hex8NumberValue(std::string_view text);
FieldValue Hex4LowByteFirstValue(std::string_view text);
// Eight hex digits holding single-precision bits, most significant first.
FieldValue IeeeHexValue(std::string_view text);

// What a fixed-point setting becomes on its way: rounded to ten characters with
// its key, then kept in single precision.
float StoredFixedPoint(std::string_view key, double value);

// The energy meters' wire forms.
// "H=%0.6E" with a three-digit exponent ("H=2.271247E-001\r") whatever the
// platform's own formatting gives; a value that is not finite goes out as 0.
std::string ScientificSetting(std::string_view key, double value);
// "u=%0.3f" in seven characters with its key ("u=1234.\r"), rounded as
// RoundedFixedSetting rounds.
std::string ShortFixedSetting(std::string_view key, double value);
// "%0.<decimals>f" in ten characters with its key, then CR ("1=-123.456\r"),
// rounded as RoundedFixedSetting rounds; a value that is not finite goes out
// as 0.
std::string CutFixedSetting(std::string_view key, double value, int decimals);
// "w=%0.0f\r": the value rounded to a whole number.
std::string WholeNumberSetting(std::string_view key, double value);
// A conversion factor ("%0.6E"); refuses what is not a finite number.
extern const FieldCodec kScientificSetting;
// "%0.3f" in seven characters; refuses values whose integer part does not
// fit (only decimals may go, rounded).
extern const FieldCodec kShortFixedSetting;
// "%0.0f": a whole number; refuses what is not a finite number.
extern const FieldCodec kWholeNumberSetting;
