/*
 * Implements the command line's get and set for the Alder and Birch with one path templated over
 * device and record, while the FieldsOf and CheckRecord overloads pick each model's field table
 * and checker. Get reads the record with two tries and prints it as JSON or as the dialog shows
 * it. Set parses every FIELD=VALUE against the writable fields, reads the current record,
 * overwrites the named fields and checks the result before anything goes out. It then writes the
 * whole record, reads it back and compares each field. A float counts as held when it matches what
 * the command text and single precision make of the sent value.
 */
#include "dialogs/SettingsCommands.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ostream>

#include "devices/ReplyHelpers.h"
#include "dialogs/AlderSettings.h"
#include "dialogs/BirchSettings.h"
#include "dialogs/NumberText.h"
#include "dialogs/RecordFields.h"
#include "dialogs/SensorTables.h"

namespace {

constexpr const char* kCommError = "Error Communicating to Module, Check Serial and Power Cables";

std::span<const RecordField<AlderRecord>> FieldsOf(const AlderRecord&) {
    return AlderFields();
}
std::span<const RecordField<BirchRecord>> FieldsOf(const BirchRecord&) {
    return BirchFields();
}

std::optional<std::string_view> CheckRecord(const AlderRecord& r, const UnitsTable& units) {
    return CheckAlderRecord(r, units);
}
std::optional<std::string_view> CheckRecord(const BirchRecord& r, const UnitsTable& units) {
    return CheckBirchRecord(r, units);
}

std::string OneLine(std::string_view message) {
    std::string text(message);
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

// Codes count from 1, so code 1 names row 0. Zero, negatives and codes past the table print as
// none, with the code shown.
std::string UnitsName(std::int32_t unitsCode, const UnitsTable& units) {
    if (unitsCode < 1 || static_cast<std::size_t>(unitsCode) > units.size())
        return "(none: code " + std::to_string(unitsCode) + ")";
    return units[static_cast<std::size_t>(unitsCode - 1)].name;
}

std::string SensorRowText(std::span<const SensorRow> rows, std::size_t row) {
    return std::string(rows[row].text);
}

// The type the Birch dialog shows for a record; the Alder's dialog only
// tells sine, Fern and pulse sensors apart.
std::string SensorTypeText(char inputType, double k, double offset, bool matchRows) {
    if (inputType == kInputSine) return "Sine";
    if (inputType == kInputFern) {
        if (!matchRows) return "Fern";
        // A Fern sensor whose K and offset match no row is labelled with row 0's text.
        return "Fern (" +
               SensorRowText(FernRows(), FirstMatchingRow(FernRows(), k, offset).value_or(0)) + ")";
    }
    if (inputType == kInputPulse) {
        if (!matchRows) return "Pulse";
        // Any pulse sensor that matches no Tee row is shown as an insert.
        if (const auto row = FirstMatchingRow(TeeRows(), k, offset))
            return "Heath Tee (" + SensorRowText(TeeRows(), *row) + ")";
        return "Heath Insert";
    }
    // An unknown input type shows its own character.
    return std::string("Other (") + inputType + ")";
}

void PrintShown(const AlderRecord& r, const UnitsTable& units, std::ostream& out) {
    const AlderShown shown = ShowAlderRecord(r, units);
    // Without a units row the rates are shown in gpm, while the units line still names the
    // record's code.
    const std::string unit = shown.unitsRow ? " " + shown.unitsName : " gpm";
    out << "K = " << shown.kFactor << "\n"
        << "Offset = " << shown.offset << "\n"
        << "Flow Rate Units = " << UnitsName(r.UnitsCode, units) << "\n"
        << "Low Setting ( 4 mA ) = " << shown.rate4mA << unit << "\n"
        << "High Setting ( 20 mA ) = " << shown.rate20mA << unit << "\n"
        << "Filter Coefficient = "
        << (shown.filterRow ? std::to_string(*shown.filterRow)
                            : "(none: " + FormatFixed(r.FilterCoefficient, 6) + ")")
        << "\n"
        << "Sensor Type = " << SensorTypeText(r.InputType, r.KFactor, r.Offset, false) << "\n";
}

void PrintShown(const BirchRecord& r, const UnitsTable& units, std::ostream& out) {
    const BirchShown shown = ShowBirchRecord(r, units);
    out << "K = " << shown.kFactor << "\n"
        << "Offset = " << shown.offset << "\n"
        << "Flow Rate Units = " << UnitsName(r.UnitsCode, units) << "\n"
        << "1 Pulse = " << shown.pulseVolume << " " << shown.pulseUnit << "\n"
        << "Pulse Width (ms) = "
        << (shown.pulseWidthRow ? PulseWidthText(*shown.pulseWidthRow)
                                : "(none: " + FormatFixed(r.PulseWidth, 6) + ")")
        << "\n"
        << "Sensor Type = " << SensorTypeText(r.InputType, r.KFactor, r.Offset, true) << "\n";
}

// Two attempts, as every caller of a full read makes; says why on failure.
template <class Device, class Record>
bool ReadTwice(Device& device, Record& record, std::ostream& err, std::string_view context = "") {
    // The second ReadAll runs only when the first did not return kReadOk, and it reads into the
    // same record.
    if (device.ReadAll(record) == kReadOk || device.ReadAll(record) == kReadOk) return true;
    err << context << kCommError << "\n";
    return false;
}

DriverContext ContextFor(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    return context;
}

// What a float setting becomes on its way: "%0.6f" cut to ten characters
// with its key, then kept by the instrument in single precision.
float AsStored(std::string_view key, double value) {
    // The digits after "<key>=" are read back as a number and narrowed to float, which gives the
    // value the instrument ends up holding.
    const std::string command = FloatSetting(key, value);
    const std::string_view text = std::string_view(command).substr(key.size() + 1);
    return static_cast<float>(ReadNumberText(text));
}

std::string ShortestText(float value) {
    std::array<char, 32> text{};
    // For a float, to_chars writes the shortest text that parses back to the same float; 32
    // characters leave room for any of them.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// The tolerance is the larger magnitude times 2^-23. Near 2.5 that is about 3e-7, more than the
// float spacing of 2^-22 there, so neighbouring floats agree.
bool SameFloat(float a, float b) {
    // The instrument's layout keeps IEEE single precision's 24-bit mantissa;
    // allow the last bit either way.
    return std::fabs(a - b) <= std::ldexp(std::fmax(std::fabs(a), std::fabs(b)), -23);
}

template <class Record>
struct Assignment {
    const RecordField<Record>* field;
    FieldValue value;
};

template <class Record>
std::optional<std::vector<Assignment<Record>>> ParseAssignments(
    const std::vector<std::string>& args, std::ostream& err) {
    std::vector<Assignment<Record>> parsed;
    for (const std::string& arg : args) {
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            err << "expected FIELD=VALUE, got '" << arg << "'\n";
            return std::nullopt;
        }
        const std::string_view name = std::string_view(arg).substr(0, eq);
        // The record built here only selects the FieldsOf overload; its values are never read.
        const RecordField<Record>* field = FindField(FieldsOf(Record{}), name);
        // A known field without a setting key is read-only and is refused like an unknown name,
        // followed by the list of writable names.
        if (!field || field->settingKey.empty()) {
            err << "'" << name << "' is not a setting; settings:";
            for (const auto& f : FieldsOf(Record{}))
                if (!f.settingKey.empty()) err << " " << f.name;
            err << "\n";
            return std::nullopt;
        }
        // Only the text after the first '=' is the value, so "Name=a=b" tries to parse "a=b".
        const auto value = ParseFieldValue(*field, std::string_view(arg).substr(eq + 1));
        if (!value) {
            err << "'" << arg.substr(eq + 1) << "' is not a valid value for " << name << "\n";
            return std::nullopt;
        }
        // The first bad argument ends parsing with its reason; any later arguments are not looked
        // at.
        parsed.push_back({field, *value});
    }
    return parsed;
}

template <class Device, class Record>
int Get(CSerialPort& port, bool json, std::ostream& out, std::ostream& err) {
    Device device(ContextFor(port));
    Record record;
    if (!ReadTwice(device, record, err)) return 1;
    if (json)
        out << RecordJson(record) << "\n";
    else
        PrintShown(record, device.RateUnits(), out);
    return 0;
}

// Each written setting that the read-back does not hold; a note for each
// value the ten-character limit changed on the way.
template <class Record>
int ReportReadBack(const Record& sent, const Record& read, std::ostream& err) {
    int missed = 0;
    for (const auto& field : FieldsOf(sent)) {
        if (field.settingKey.empty()) continue;
        // The text comparison decides for non-double fields. Double fields are judged again below
        // by float tolerance against the stored form.
        bool same = FieldText(field, sent) == FieldText(field, read);
        if (const auto* number = std::get_if<double Record::*>(&field.member)) {
            const float stored = AsStored(field.settingKey, sent.**number);
            same = SameFloat(stored, static_cast<float>(read.**number));
            // This note is not counted as a miss. It flags a sent double that the command text
            // changes on the way out, even if the instrument then holds that changed value.
            if (!SameFloat(stored, static_cast<float>(sent.**number)))
                err << "note: " << field.name << " " << FieldText(field, sent) << " goes out as "
                    << ShortestText(stored) << " (ten-character limit)\n";
        }
        if (same) continue;
        ++missed;
        err << field.name << " did not stick: sent " << FieldText(field, sent)
            << ", the instrument reports " << FieldText(field, read) << "\n";
    }
    return missed;
}

template <class Device, class Record>
int Set(CSerialPort& port, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err) {
    // Arguments are parsed before the port is used, so a usage error returns 2 with nothing sent.
    const auto assignments = ParseAssignments<Record>(args, err);
    if (!assignments) return 2;
    Device device(ContextFor(port));
    Record record;
    if (!ReadTwice(device, record, err)) return 1;
    // Assignments are stored in order, so a later one to the same field overwrites an earlier one.
    for (const auto& a : *assignments) StoreFieldValue(*a.field, a.value, record);
    // A refusal returns 1 before any write, and the checker's message is joined onto one line.
    if (const auto problem = CheckRecord(record, device.RateUnits())) {
        err << OneLine(*problem) << "; nothing was sent\n";
        return 1;
    }
    // Whether the change took is judged by the read-back that follows, not by this call.
    device.WriteParameters(record);
    Record readBack;
    if (!ReadTwice(device, readBack, err, "written, but the read-back failed: ")) return 1;
    // Every field is reported before a single miss makes the result 1.
    if (ReportReadBack(record, readBack, err) > 0) return 1;
    out << "Parameters loaded and read back:\n";
    PrintShown(readBack, device.RateUnits(), out);
    return 0;
}

std::ostream& NoSettings(std::ostream& err) {
    return err << "settings are read and written for the alder and the birch\n";
}

}  // namespace

int GetFlowMonitorSettings(Model model, CSerialPort& port, bool json, std::ostream& out,
                           std::ostream& err) {
    switch (model) {
        case Model::Alder:
            return Get<CAlderDevice, AlderRecord>(port, json, out, err);
        case Model::Birch:
            return Get<CBirchDevice, BirchRecord>(port, json, out, err);
        // Any model other than the Alder and the Birch is a usage error.
        default:
            NoSettings(err);
            return 2;
    }
}

int SetFlowMonitorSettings(Model model, CSerialPort& port,
                           const std::vector<std::string>& assignments, std::ostream& out,
                           std::ostream& err) {
    switch (model) {
        case Model::Alder:
            return Set<CAlderDevice, AlderRecord>(port, assignments, out, err);
        case Model::Birch:
            return Set<CBirchDevice, BirchRecord>(port, assignments, out, err);
        default:
            NoSettings(err);
            return 2;
    }
}

// Parsing here only validates the arguments. The list is thrown away, and Set parses the same
// arguments again.
bool CheckAssignments(Model model, const std::vector<std::string>& assignments, std::ostream& err) {
    if (assignments.empty()) {
        err << "give at least one FIELD=VALUE\n";
        return false;
    }
    switch (model) {
        case Model::Alder:
            return ParseAssignments<AlderRecord>(assignments, err).has_value();
        case Model::Birch:
            return ParseAssignments<BirchRecord>(assignments, err).has_value();
        default:
            NoSettings(err);
            return false;
    }
}
