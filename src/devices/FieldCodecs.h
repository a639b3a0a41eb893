#pragma once
// The codec kit the record tables share: the small pieces every codec is
// built from (what number a value holds, the usual parsers, refusals and
// comparisons), the wire forms more than one family takes, and the decoders
// of reply values. A family's own wire forms sit beside its field table
// (GroveCodecs, EskarCodecs; the Dunes' in their field files).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "devices/RecordField.h"

// The pieces of a codec.
// The number a value holds: a double as it is, a whole number widened. A
// text or a character is no number: NaN, which every refusal's finiteness
// check turns away, so a value of the wrong kind never goes out as 0.
double NumberOf(const FieldValue& value);
// The whole number a value holds; 0 for a value of another kind.
std::int32_t IntegerOf(const FieldValue& value);
// A finite number in the C locale's form (decimal point, exponent allowed),
// the whole text and nothing else.
std::optional<FieldValue> ParseNumber(std::string_view text);
// A decimal 32-bit whole number ("-5"), the whole text and nothing else.
std::optional<FieldValue> ParseInteger(std::string_view text);
// The same, or hex digits after "0x" ("0x1F").
std::optional<FieldValue> ParseIntegerOrHex(std::string_view text);
// The digits of `text` and their base: 16 after "0x" or "0X" (with at least
// one digit after it), else 10.
std::pair<std::string_view, int> DigitsAndBase(std::string_view text);
// The text as it is.
std::optional<FieldValue> ParseText(std::string_view text);
// For a setting that takes whatever its parser gave, and for a wire form that
// rounds nothing.
std::optional<std::string> NoRefusal(std::string_view key, const FieldValue& value);
// The instrument reports exactly what was sent.
bool SameValue(std::string_view key, const FieldValue& sent, const FieldValue& read);
// The same number, whichever kind holds it.
bool SameNumber(std::string_view key, const FieldValue& sent, const FieldValue& read);
// Whether single precision keeps `a` and `b` as one number.
bool SameInSinglePrecision(double a, double b);
// "key=value\r": the form of most settings.
std::string SettingCommand(std::string_view key, std::string_view value);
// Whether `text` holds a control character (which would end a command early).
bool HoldsControlCharacter(std::string_view text);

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

// Decoders of reply values.
FieldValue TextValue(std::string_view text);
FieldValue DeviceFloatValue(std::string_view text);
FieldValue Hex4Value(std::string_view text);
FieldValue Hex8Value(std::string_view text);
// Eight hex digits kept in a floating-point field.
FieldValue Hex8NumberValue(std::string_view text);
FieldValue Hex4LowByteFirstValue(std::string_view text);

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
