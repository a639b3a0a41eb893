/*
 * Reads and writes the Grove over the caller's serial port. ReadAll sends "v", takes the variant
 * from the first identification text found in the reply, and stores the common keys and then that
 * variant's keys; the bidirectional variants also get a "d" exchange for their direction labels.
 * WriteParameters sends the settings GroveSettingsWritten lists for the record's variant, each
 * through the member SendPaced. The unit rows come two ways: a threshold scan of the record's
 * factors (the Index methods), or an exact match against the field's allowed list (the Row
 * methods).
 */
#include "devices/CGroveDevice.h"

#include <array>
#include <utility>

#include "devices/KeyedRead.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

using namespace std::chrono_literals;

// The Grove's value buffers hold 31 characters.
constexpr std::size_t kGroveValueLength = 31;
// "v" and "d" replies end after 2 s of quiet.
constexpr int kQuietCount = 3;

// The search stops at the first text the reply holds; if none is found, ModelText and Variant keep
// what the record already had.
constexpr std::array<std::pair<std::string_view, GroveVariant>, 4> kIdentifications{{
    {"grove analog", GroveVariant::Analog},
    {"grove spo", GroveVariant::Pulse},
    {"grove bidi analog", GroveVariant::BidiAnalog},
    {"grove bidi spo", GroveVariant::BidiPulse},
}};

// Each key carries its leading CR LF, so it matches only at a line start: "\r\nt=" is not found
// inside "\r\ntotal=".
constexpr KeyedField kCommonKeys[] = {
    {"Version", "\r\nv", true}, {"ValueZ", "\r\nz="},      {"KFactor", "\r\nk="},
    {"Offset", "\r\no="},       {"RateFactor", "\r\nm="},  {"ValueI", "\r\ni="},
    {"ValueN", "\r\nn="},       {"CurrentRate", "\r\nf="}, {"TotalFactor", "\r\ng="},
    {"TotalA", "\r\ntotal="},   {"LcdMode", "\r\nd="},     {"ValueT", "\r\nt="},
};
constexpr KeyedField kAnalogKeys[] = {
    {"Rate20mA", "\r\nh="},
    {"Rate4mA", "\r\nl="},
    {"Code4mA", "\r\n4ma="},
    {"Code20mA", "\r\n20ma="},
};
// The single-direction pulse Grove reports ValueY as "y="; the bidirectional one uses "ya=" and
// "yb=".
constexpr KeyedField kPulseKeys[] = {
    {"PulseWidth", "\r\nw="},
    {"PulseVolume", "\r\nx="},
    {"ValueY", "\r\ny="},
    {"OutputMode", "\r\np="},
};
constexpr KeyedField kBidiAnalogKeys[] = {
    {"Rate20mA", "\r\nh="},
    {"Rate4mA", "\r\nl="},
    {"Code4mA", "\r\n4ma="},
    {"Code20mA", "\r\n20ma="},
    {"Direction", "\r\ndirection=", true},
    {"TotalB", "\r\ntotal_B="},
    {"ValueE", "\r\ne="},
};
constexpr KeyedField kBidiPulseKeys[] = {
    {"PulseWidth", "\r\nw="},   {"PulseVolume", "\r\nx="}, {"OutputMode", "\r\np="},
    {"ValueY", "\r\nya="},      {"ValueYB", "\r\nyb="},    {"Direction", "\r\ndirection=", true},
    {"TotalB", "\r\ntotal_B="}, {"ValueE", "\r\ne="},
};
// Texts read as empty when empty (a label the user cleared must not lock the
// instrument out); the numbers' keys need a value.
constexpr KeyedField kLabelKeys[] = {{"LabelA", "\r\ndira=", true}, {"LabelB", "\r\ndirb=", true}};

// Unidentified gets an empty span, so the second StoreKeyedFields call in ReadAll has no keys to
// look for.
std::span<const KeyedField> VariantKeys(GroveVariant variant) {
    switch (variant) {
        case GroveVariant::Analog:
            return kAnalogKeys;
        case GroveVariant::Pulse:
            return kPulseKeys;
        case GroveVariant::BidiAnalog:
            return kBidiAnalogKeys;
        case GroveVariant::BidiPulse:
            return kBidiPulseKeys;
        case GroveVariant::Unidentified:
            break;
    }
    return {};
}

// Ascending thresholds: a factor belongs to the first row whose threshold
// it does not exceed (1.1 times the row's factor for rates, 1.2 for totals).
constexpr std::array<std::pair<double, int>, 10> kRateThresholds{{
    {0.00006939922, 8},
    {0.0024508099, 5},
    {0.0041639532, 9},
    {0.06939922, 2},
    {0.14704866, 6},
    {0.24983717, 10},
    {1.1, 0},
    {4.1639532, 3},
    {8.8229163, 7},
    {66.0, 1},
}};
// Rate row for a factor above every threshold, that is above 66.0.
constexpr int kRateAbove = 4;  // l/hr
constexpr std::array<std::pair<double, int>, 6> kTotalThresholds{{
    {0.0000372, 4},
    {0.0003684, 5},
    {0.003684, 6},
    {0.0045424944, 3},
    {0.16041672, 2},
    {1.2, 0},
}};
constexpr int kTotalAbove = 1;  // liters

// A linear scan, so the thresholds must stay ascending. Example: 0.05 passes the first three
// thresholds, is within 0.06939922 and gives row 2; 100 passes all ten and gives `above`.
template <std::size_t N>
int RowOf(double factor, const std::array<std::pair<double, int>, N>& thresholds, int above) {
    for (const auto& [threshold, row] : thresholds)
        if (factor <= threshold) return row;
    return above;
}

// The row of the field's list that the record's value stands for.
std::optional<int> ListedRow(const GroveRecord& record, std::string_view name) {
    const RecordField<GroveRecord>* field = FindField<GroveRecord>(name);
    if (!field || !field->allowed || !field->codec) return std::nullopt;
    const auto row =
        AllowedRowOf(*field->allowed, *field->codec, field->settingKey, field->get(record));
    if (!row) return std::nullopt;
    return static_cast<int>(*row);
}

// A row outside the table falls back to the first row's factor, so the table must not be empty.
double FactorOf(const UnitsTable& table, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return table.front().factor;
    return table[static_cast<std::size_t>(row)].factor;
}

}  // namespace

// Empty for Unidentified, which has no identification text.
std::string_view GroveIdentification(GroveVariant variant) {
    for (const auto& [text, v] : kIdentifications)
        if (v == variant) return text;
    return {};
}

CGroveDevice::CGroveDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

void CGroveDevice::InitUnits() {
    rateUnits_ = RateUnitsBySecondMinuteHour();
    totalUnits_ = UnitsTableOf(kGroveTotalUnitRows);
}

int CGroveDevice::ReadAll(GroveRecord& record) {
    CSerialPort* port = context_.port;
    if (!port) return kReadNoReply;
    std::string reply;
    // Purging first keeps stale bytes from an earlier exchange out of the reply.
    port->Purge();
    port->Write("v\r");
    port->Read(reply, kReplyBufferSize, kQuietCount);
    if (reply.empty()) return kReadNoReply;
    // The instrument refused the command; no field is stored.
    if (reply.find("invalid") != std::string::npos) return kReadRefused;

    for (const auto& [text, variant] : kIdentifications) {
        if (reply.find(text) == std::string::npos) continue;
        record.ModelText = text;
        record.Variant = variant;
        break;
    }
    // A failure in either key set makes the whole read incomplete, even after fields have been
    // stored.
    if (StoreKeyedFields<GroveRecord>(reply, kCommonKeys, record, kGroveValueLength) != kReadOk ||
        StoreKeyedFields<GroveRecord>(reply, VariantKeys(record.Variant), record,
                                      kGroveValueLength) != kReadOk)
        return kReadIncomplete;
    // Single-direction variants have no labels, so the read ends with the first exchange.
    if (!IsBidirectional(record.Variant)) return kReadOk;

    // The direction labels come with a second command. A label longer than
    // the instrument's buffer is cut rather than taken as missing.
    port->Write("d\r");
    port->Read(reply, kReplyBufferSize, kQuietCount);
    // The labels' result is ReadAll's result.
    return StoreKeyedFields<GroveRecord>(reply, kLabelKeys, record, kReplyBufferSize);
}

void CGroveDevice::SendPaced(std::string_view command) {
    CSerialPort* port = context_.port;
    if (!port) return;
    port->Purge();
    ::SendPaced(*port, command);
    port->Wait(100ms);
}

// Example: Pulse gets the five common settings then PulseWidth and PulseVolume (7); BidiPulse gets
// the five, OutputMode, the two pulse settings and both labels (10); Unidentified gets only the
// five.
std::vector<std::string_view> GroveSettingsWritten(GroveVariant variant) {
    std::vector<std::string_view> fields{"KFactor", "Offset", "RateFactor", "TotalFactor",
                                         "LcdMode"};
    if (HasAnalogOutput(variant)) fields.insert(fields.end(), {"Rate20mA", "Rate4mA"});
    if (variant == GroveVariant::BidiPulse) fields.push_back("OutputMode");
    if (HasPulseOutput(variant)) fields.insert(fields.end(), {"PulseWidth", "PulseVolume"});
    if (IsBidirectional(variant)) fields.insert(fields.end(), {"LabelA", "LabelB"});
    return fields;
}

// Returns 0 whether or not a port is present; nothing is checked after sending.
int CGroveDevice::WriteParameters(const GroveRecord& record) {
    CSerialPort* port = context_.port;
    if (!port) return 0;
    // A lone CR first ends whatever the display was in the middle of.
    SendPaced("\r");
    port->Wait(500ms);
    for (std::string_view field : GroveSettingsWritten(record.Variant)) {
        // Adds 300 ms on top of the pacing that followed LabelA.
        if (field == "LabelB") port->Wait(300ms);
        SendPaced(FieldCommand(record, field));
    }
    return 0;
}

// Sends the reset command; with no port nothing is sent and 0 is still returned.
int CGroveDevice::ClearTotals() {
    SendPaced("r\r");
    return 0;
}

// The record's RateFactor scanned against kRateThresholds, kRateAbove when it passes them all.
int CGroveDevice::RateUnitsIndex(const GroveRecord& record) const {
    return RowOf(record.RateFactor, kRateThresholds, kRateAbove);
}

int CGroveDevice::TotalUnitsIndex(const GroveRecord& record) const {
    return RowOf(record.TotalFactor, kTotalThresholds, kTotalAbove);
}

// Exact match through the RateFactor field's allowed list, unlike the threshold scan above.
std::optional<int> CGroveDevice::RateUnitsRow(const GroveRecord& record) const {
    return ListedRow(record, "RateFactor");
}

std::optional<int> CGroveDevice::TotalUnitsRow(const GroveRecord& record) const {
    return ListedRow(record, "TotalFactor");
}

double CGroveDevice::RateUnitFactor(int row) const {
    return FactorOf(rateUnits_, row);
}

double CGroveDevice::TotalUnitFactor(int row) const {
    return FactorOf(totalUnits_, row);
}
