/*
 * Describes Alder and Birch records as tables of named fields. Each entry holds a pointer to a
 * member of one of four types and a letter, which may be empty. JSON output, parsing, storing and
 * showing are all driven by these tables. Every operation visits the member pointer variant, so a
 * field's type picks the parse and format rules. ParseFieldValue yields a FieldValue that
 * StoreFieldValue then writes with std::get, so a value must be stored only through the field it
 * was parsed for. The templates are explicitly instantiated for the two record types.
 */
#include "dialogs/RecordFields.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Table order sets the order of keys in the JSON output.
const std::array<RecordField<AlderRecord>, 14> kAlderFields{{
    {"ModelText", &AlderRecord::ModelText, ""},
    {"Version", &AlderRecord::Version, ""},
    {"ValueZ", &AlderRecord::ValueZ, ""},
    {"InputType", &AlderRecord::InputType, "s"},
    {"KFactor", &AlderRecord::KFactor, "k"},
    {"Offset", &AlderRecord::Offset, "o"},
    {"Rate20mA", &AlderRecord::Rate20mA, "h"},
    {"Rate4mA", &AlderRecord::Rate4mA, "l"},
    {"FilterCoefficient", &AlderRecord::FilterCoefficient, "n"},
    {"CurrentRate", &AlderRecord::CurrentRate, ""},
    {"ValueI", &AlderRecord::ValueI, ""},
    {"ValueT", &AlderRecord::ValueT, ""},
    {"Value4n20", &AlderRecord::Value4n20, ""},
    {"UnitsCode", &AlderRecord::UnitsCode, "u"},
}};

// The array size must equal the entry count, so the count has to change whenever a field is added.
const std::array<RecordField<BirchRecord>, 15> kBirchFields{{
    {"ModelText", &BirchRecord::ModelText, ""},
    {"Version", &BirchRecord::Version, ""},
    {"ValueZ", &BirchRecord::ValueZ, ""},
    {"InputType", &BirchRecord::InputType, "s"},
    {"KFactor", &BirchRecord::KFactor, "k"},
    {"Offset", &BirchRecord::Offset, "o"},
    {"PulseVolume", &BirchRecord::PulseVolume, "x"},
    {"PulseWidth", &BirchRecord::PulseWidth, "w"},
    {"ValueN", &BirchRecord::ValueN, ""},
    {"CurrentRate", &BirchRecord::CurrentRate, ""},
    {"ValueI", &BirchRecord::ValueI, ""},
    {"ValueT", &BirchRecord::ValueT, ""},
    {"ValueY", &BirchRecord::ValueY, ""},
    {"UnitsCode", &BirchRecord::UnitsCode, "u"},
    {"PulseUnitsCode", &BirchRecord::PulseUnitsCode, "d"},
}};

// Merges the lambdas into one visitor, so std::visit calls the lambda whose member pointer type
// matches the field.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The whole text must be a finite number in from_chars general format, with no spaces and no '+'.
// For example, "1.5e3" gives 1500, while "12abc", " 1" and "inf" give none.
std::optional<double> ParseWholeNumber(std::string_view text) {
    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseWholeInteger(std::string_view text) {
    int base = 10;
    // Base 16 is used only when digits follow "0x". For example, "0x1A" gives 26, while "0x" alone
    // is read in base 10 and fails at the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Empty text and values outside int32 give none. For example, "2147483648" is out of range.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string NumberText(double value) {
    std::array<char, 64> text{};
    // With no format given, to_chars writes the shortest text that reads back to the same double:
    // 0.1 gives "0.1" and 1e21 gives "1e+21". 64 characters are more than any double needs.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

template <class Record>
std::string JsonOf(std::span<const RecordField<Record>> fields, const Record& record) {
    std::string out = "{";
    for (const auto& field : fields) {
        // out grows past the opening brace only once a field has been written, so a comma goes
        // before every field but the first.
        if (out.size() > 1) out += ", ";
        out += JsonQuoted(field.name) + ": ";
        out += std::visit(Overloaded{
                              [&](std::string Record::*m) { return JsonQuoted(record.*m); },
                              [&](char Record::*m) {
                                  // A zero char is written as an empty string rather than an
                                  // escaped NUL.
                                  return JsonQuoted(record.*m ? std::string(1, record.*m) : "");
                              },
                              [&](std::int32_t Record::*m) { return std::to_string(record.*m); },
                              [&](double Record::*m) {
                                  // JSON has no NaN or infinity.
                                  return std::isfinite(record.*m) ? NumberText(record.*m)
                                                                  : std::string("null");
                              },
                          },
                          field.member);
    }
    return out + "}";
}

}  // namespace

std::string JsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::span<const RecordField<AlderRecord>> AlderFields() {
    return kAlderFields;
}
std::span<const RecordField<BirchRecord>> BirchFields() {
    return kBirchFields;
}

template <class Record>
std::optional<FieldValue> ParseFieldValue(const RecordField<Record>& field, std::string_view text) {
    return std::visit(
        Overloaded{
            [&](std::string Record::*) -> std::optional<FieldValue> { return std::nullopt; },
            [&](char Record::*) -> std::optional<FieldValue> {
                // Only the single characters s, p and 4 are accepted.
                if (text.size() == 1 && (text[0] == 's' || text[0] == 'p' || text[0] == '4'))
                    return FieldValue(text[0]);
                return std::nullopt;
            },
            [&](std::int32_t Record::*) -> std::optional<FieldValue> {
                if (const auto v = ParseWholeInteger(text)) return FieldValue(*v);
                return std::nullopt;
            },
            [&](double Record::*) -> std::optional<FieldValue> {
                if (const auto v = ParseWholeNumber(text)) return FieldValue(*v);
                return std::nullopt;
            },
        },
        field.member);
}

template <class Record>
void StoreFieldValue(const RecordField<Record>& field, const FieldValue& value, Record& record) {
    std::visit(Overloaded{
                   [&](std::string Record::*) {},
                   [&](char Record::*m) { record.*m = std::get<char>(value); },
                   [&](std::int32_t Record::*m) { record.*m = std::get<std::int32_t>(value); },
                   [&](double Record::*m) { record.*m = std::get<double>(value); },
               },
               field.member);
}

template <class Record>
std::string FieldText(const RecordField<Record>& field, const Record& record) {
    return std::visit(Overloaded{
                          [&](std::string Record::*m) { return record.*m; },
                          [&](char Record::*m) { return std::string(1, record.*m); },
                          [&](std::int32_t Record::*m) { return std::to_string(record.*m); },
                          [&](double Record::*m) { return NumberText(record.*m); },
                      },
                      field.member);
}

std::string RecordJson(const AlderRecord& record) {
    return JsonOf(AlderFields(), record);
}
std::string RecordJson(const BirchRecord& record) {
    return JsonOf(BirchFields(), record);
}

// These instantiations let other files use the header's templates, but only for these two record
// types.
template std::optional<FieldValue> ParseFieldValue(const RecordField<AlderRecord>&,
                                                   std::string_view);
template std::optional<FieldValue> ParseFieldValue(const RecordField<BirchRecord>&,
                                                   std::string_view);
template void StoreFieldValue(const RecordField<AlderRecord>&, const FieldValue&, AlderRecord&);
template void StoreFieldValue(const RecordField<BirchRecord>&, const FieldValue&, BirchRecord&);
template std::string FieldText(const RecordField<AlderRecord>&, const AlderRecord&);
template std::string FieldText(const RecordField<BirchRecord>&, const BirchRecord&);
