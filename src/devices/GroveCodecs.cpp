/*
 * Builds the Grove codecs, whose commands take the form "$key=value\r\n". Fixed-point values keep
 * eleven characters counting the "$". The fixed-point checks rebuild the exact command and parse
 * its number back out, so the rounding note and the read-back comparison both reflect what was
 * sent. Labels are limited to kGroveLabelLength bytes. Row and pulse-width decoders map what the
 * instrument reports back to the values the writers send, so a written setting reads back as
 * written.
 */
#include "devices/GroveCodecs.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "devices/FieldCodecs.h"
#include "devices/FixedSetting.h"

namespace {

// The Battery's fixed-point commands keep "$", the key, "=" and eight
// characters of the number.
constexpr std::size_t kBatteryKept = 11;

float StoredBatteryFixedPoint(std::string_view key, double value) {
    const std::string command = BatteryFixedPointCommand(key, value);
    // The number starts after "$", the key and "=", and the trailing CR LF is dropped. For
    // "$k=1.500000\r\n" the text is "1.500000".
    const std::size_t start = key.size() + 2;
    const std::string_view text =
        std::string_view(command).substr(start, command.size() - start - 2);
    double stored = 0;
    std::from_chars(text.data(), text.data() + text.size(), stored, std::chars_format::fixed);
    return static_cast<float>(stored);
}

std::optional<std::string> BatteryFixedPointRefusal(std::string_view key, const FieldValue& value) {
    const double number = NumberOf(value);
    if (!std::isfinite(number)) return "is not a number the instrument can take";
    // "$" and the key stand where the other models have the key alone.
    if (!FixedSettingKeepsValue(std::string("$") + std::string(key), number, kBatteryKept))
        return FieldValueText(value) +
               " is too large for the instrument's eleven-character setting";
    return std::nullopt;
}

bool SameBatteryFixedPoint(std::string_view key, const FieldValue& sent, const FieldValue& read) {
    // The instrument keeps the decimal text it was sent; compare to the
    // cut's last digit.
    const double stored = StoredBatteryFixedPoint(key, NumberOf(sent));
    // Below magnitude 1 the tolerance is an absolute 1e-6, and above that it is relative. Either
    // way it covers the last of six decimals.
    return std::fabs(stored - NumberOf(read)) <= 1e-6 * std::fmax(1.0, std::fabs(stored));
}

std::optional<std::string> BatteryFixedPointRounding(std::string_view key,
                                                     const FieldValue& value) {
    const float stored = StoredBatteryFixedPoint(key, NumberOf(value));
    // This uses the same tolerance as SameBatteryFixedPoint, scaled by the typed value, so a value
    // that fits gives no note.
    if (std::fabs(stored - NumberOf(value)) <= 1e-6 * std::fmax(1.0, std::fabs(NumberOf(value))))
        return std::nullopt;
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), stored).ptr;
    return "goes out as " + std::string(text.data(), end) + " (eleven-character limit)";
}

std::optional<std::string> PulseVolumeRefusal(std::string_view, const FieldValue& value) {
    const double number = NumberOf(value);
    // A NaN fails the range test inside the negation and is refused. 12.5 is refused as not whole.
    if (!(number >= 0 && number <= kBatteryMaxPulseVolume) || number != std::floor(number))
        return "must be a whole number from 0 to 99999999";
    return std::nullopt;
}

std::optional<std::string> LabelRefusal(std::string_view, const FieldValue& value) {
    const std::string* text = std::get_if<std::string>(&value);
    if (!text) return "is not a text";
    // The dialog's field takes no more; a cut label is not the one typed.
    if (text->size() > kGroveLabelLength)
        return "is longer than the 31 characters (bytes) the instrument keeps";
    if (HoldsControlCharacter(*text))
        return "holds a control character, which would end the command early";
    return std::nullopt;
}

std::string CutLabel(std::string_view text) {
    // A shorter text comes back whole, so only labels over the limit change.
    return std::string(text.substr(0, kGroveLabelLength));
}

bool SameLabel(std::string_view, const FieldValue& sent, const FieldValue& read) {
    const std::string* s = std::get_if<std::string>(&sent);
    const std::string* r = std::get_if<std::string>(&read);
    // Both values must be text. The read-back is compared with the label as cut, which is what was
    // sent.
    return s && r && CutLabel(*s) == *r;
}

// For example, key "m" and value "3" give "$m=3\r\n".
std::string BatteryCommand(std::string_view key, std::string_view value) {
    std::string command = "$";
    command += key;
    command += '=';
    command += value;
    command += "\r\n";
    return command;
}

}  // namespace

FieldValue LeadingIntegerValue(std::string_view text) {
    return FieldValue(LeadingInteger(text));
}

FieldValue LeadingDecimalValue(std::string_view text) {
    return FieldValue(LeadingDecimal(text));
}

FieldValue FirstCharacterValue(std::string_view text) {
    // An empty reply value is stored as '\0' rather than being left out.
    return FieldValue(text.empty() ? '\0' : text.front());
}

FieldValue LabelValue(std::string_view text) {
    // Reply labels are cut to the same length as sent labels, so SameLabel compares like with
    // like.
    return FieldValue(CutLabel(text));
}

const FieldCodec kLabelSetting{
    &ParseText,
    &LabelRefusal,
    [](std::string_view key, const FieldValue& v) {
        const std::string* text = std::get_if<std::string>(&v);
        // A value that is not text sends the key with an empty label.
        return SettingCommand(key, CutLabel(text ? *text : std::string()));
    },
    &SameLabel,
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        const std::string* text = std::get_if<std::string>(&v);
        if (!text || text->size() <= kGroveLabelLength) return std::nullopt;
        return "goes out as \"" + CutLabel(*text) + "\" (31-character limit)";
    },
};

// For 1.5 under key "k" this gives "$k=1.500000\r\n", because "k=1.500000" fills the ten
// characters exactly.
std::string BatteryFixedPointCommand(std::string_view key, double value) {
    // The ten-character form after the "$", rounded as every fixed-point
    // setting is; the CR then takes its LF.
    return "$" + RoundedFixedSetting(key, value, 6, kBatteryKept - 1) + "\n";
}

// Only the three widths the dialog lists have codes. Any other width gives no code, and the writer
// then sends an empty command.
std::optional<std::int32_t> BatteryPulseWidthCode(std::int32_t milliseconds) {
    if (milliseconds == 50) return 0;
    if (milliseconds == 100) return 1;
    if (milliseconds == 250) return 2;
    return std::nullopt;
}

// A single letter 'a' to 'd' maps to 10 to 13. This matches kBatteryHexRowSetting, which writes
// row 12 as "c".
FieldValue BatteryRowValue(std::string_view text) {
    // Rows 10 to 13 go out as one hex digit; an instrument that reports the
    // row as it was written must not read as row 0.
    if (text.size() == 1 && text[0] >= 'a' && text[0] <= 'd')
        return FieldValue(std::int32_t{10 + (text[0] - 'a')});
    return FieldValue(LeadingInteger(text));
}

// A reported code of 0, 1 or 2 becomes 50, 100 or 250 ms. Any other number is kept as reported, so
// a reply of "100" stays 100.
FieldValue BatteryPulseWidthValue(std::string_view text) {
    static constexpr std::array<std::int32_t, 3> kWidths{50, 100, 250};
    const std::int32_t reported = LeadingInteger(text);
    if (reported >= 0 && reported <= 2)
        return FieldValue(kWidths[static_cast<std::size_t>(reported)]);
    return FieldValue(reported);
}

const FieldCodec kBatteryFixedPointSetting{
    &ParseNumber,
    &BatteryFixedPointRefusal,
    [](std::string_view key, const FieldValue& v) {
        return BatteryFixedPointCommand(key, NumberOf(v));
    },
    &SameBatteryFixedPoint,
    &BatteryFixedPointRounding,
};

const FieldCodec kBatteryDecimalSetting{
    &ParseInteger,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        return BatteryCommand(key, std::to_string(IntegerOf(v)));
    },
    &SameValue,
    &NoRefusal,
};

// Rows are written in lower-case hex. Row 9 goes out as "9" and row 12 as "c", and BatteryRowValue
// reads both back as the same row.
const FieldCodec kBatteryHexRowSetting{
    &ParseInteger,
    [](std::string_view, const FieldValue& v) -> std::optional<std::string> {
        // A negative row is refused before the unsigned cast below would turn it into a large hex
        // value.
        if (IntegerOf(v) < 0) return "must not be negative";
        return std::nullopt;
    },
    [](std::string_view key, const FieldValue& v) {
        std::array<char, 16> hex{};
        const auto end = std::to_chars(hex.data(), hex.data() + hex.size(),
                                       static_cast<std::uint32_t>(IntegerOf(v)), 16)
                             .ptr;
        return BatteryCommand(key, std::string_view(hex.data(), end));
    },
    &SameValue,
    &NoRefusal,
};

// The volume is sent in the fixed-point form. 500 becomes "$x=500.0000\r\n", since four decimals
// is the most the ten characters hold, and SameNumber then checks the read-back.
const FieldCodec kBatteryPulseVolumeSetting{
    &ParseNumber,
    &PulseVolumeRefusal,
    [](std::string_view key, const FieldValue& v) {
        return BatteryFixedPointCommand(key, NumberOf(v));
    },
    &SameNumber,
    &NoRefusal,
};

const FieldCodec kBatteryPulseWidthSetting{
    &ParseInteger,
    &NoRefusal,
    [](std::string_view key, const FieldValue& v) {
        const std::optional<std::int32_t> code = BatteryPulseWidthCode(IntegerOf(v));
        // An empty command is produced when the width has no code.
        return code ? BatteryCommand(key, std::to_string(*code)) : std::string();
    },
    &SameValue,
    &NoRefusal,
};
