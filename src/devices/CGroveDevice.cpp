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

constexpr std::array<std::pair<std::string_view, GroveVariant>, 4> kIdentifications{{
    {"grove analog", GroveVariant::Analog},
    {"grove spo", GroveVariant::Pulse},
    {"grove bidi analog", GroveVariant::BidiAnalog},
    {"grove bidi spo", GroveVariant::BidiPulse},
}};

constexpr KeyedField kCommonKeys[] = {
    {"Version", "\r\nv"},     {"ValueZ", "\r\nz="},      {"KFactor", "\r\nk="},
    {"Offset", "\r\no="},     {"RateFactor", "\r\nm="},  {"ValueI", "\r\ni="},
    {"ValueN", "\r\nn="},     {"CurrentRate", "\r\nf="}, {"TotalFactor", "\r\ng="},
    {"TotalA", "\r\ntotal="}, {"LcdMode", "\r\nd="},     {"ValueT", "\r\nt="},
};
constexpr KeyedField kAnalogKeys[] = {
    {"Rate20mA", "\r\nh="},
    {"Rate4mA", "\r\nl="},
    {"Code4mA", "\r\n4ma="},
    {"Code20mA", "\r\n20ma="},
};
constexpr KeyedField kPulseKeys[] = {
    {"PulseWidth", "\r\nw="},
    {"PulseVolume", "\r\nx="},
    {"ValueY", "\r\ny="},
    {"OutputMode", "\r\np="},
};
constexpr KeyedField kBidiAnalogKeys[] = {
    {"Rate20mA", "\r\nh="},    {"Rate4mA", "\r\nl="},           {"Code4mA", "\r\n4ma="},
    {"Code20mA", "\r\n20ma="}, {"Direction", "\r\ndirection="}, {"TotalB", "\r\ntotal_B="},
    {"ValueE", "\r\ne="},
};
constexpr KeyedField kBidiPulseKeys[] = {
    {"PulseWidth", "\r\nw="},   {"PulseVolume", "\r\nx="}, {"OutputMode", "\r\np="},
    {"ValueY", "\r\nya="},      {"ValueYB", "\r\nyb="},    {"Direction", "\r\ndirection="},
    {"TotalB", "\r\ntotal_B="}, {"ValueE", "\r\ne="},
};
constexpr KeyedField kLabelKeys[] = {{"LabelA", "\r\ndira="}, {"LabelB", "\r\ndirb="}};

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

template <std::size_t N>
int RowOf(double factor, const std::array<std::pair<double, int>, N>& thresholds, int above) {
    for (const auto& [threshold, row] : thresholds)
        if (factor <= threshold) return row;
    return above;
}

double FactorOf(const UnitsTable& table, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return table.front().factor;
    return table[static_cast<std::size_t>(row)].factor;
}

}  // namespace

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
    totalUnits_ = {
        {"gallons", 1.0},          {"liters", 3.785412},     {"ft3", 0.1336806},
        {"m3", 0.003785412},       {"acre-ft/10", 0.000031}, {"acre-ft/100", 0.000307},
        {"acre-ft/1000", 0.00307},
    };
}

int CGroveDevice::ReadAll(GroveRecord& record) {
    CSerialPort* port = context_.port;
    if (!port) return kReadNoReply;
    std::string reply;
    port->Purge();
    port->Write("v\r");
    port->Read(reply, kReplyBufferSize, kQuietCount);
    if (reply.empty()) return kReadNoReply;
    if (reply.find("invalid") != std::string::npos) return kReadRefused;

    for (const auto& [text, variant] : kIdentifications) {
        if (reply.find(text) == std::string::npos) continue;
        record.ModelText = text;
        record.Variant = variant;
        break;
    }
    if (StoreKeyedFields<GroveRecord>(reply, kCommonKeys, record, kGroveValueLength) != kReadOk ||
        StoreKeyedFields<GroveRecord>(reply, VariantKeys(record.Variant), record,
                                      kGroveValueLength) != kReadOk)
        return kReadIncomplete;
    if (!IsBidirectional(record.Variant)) return kReadOk;

    // The direction labels come with a second command. A label longer than
    // the instrument's buffer is cut rather than taken as missing.
    port->Write("d\r");
    port->Read(reply, kReplyBufferSize, kQuietCount);
    return StoreKeyedFields<GroveRecord>(reply, kLabelKeys, record, kReplyBufferSize);
}

void CGroveDevice::SendPaced(std::string_view command) {
    CSerialPort* port = context_.port;
    if (!port) return;
    port->Purge();
    ::SendPaced(*port, command);
    port->Wait(100ms);
}

int CGroveDevice::WriteParameters(const GroveRecord& record) {
    CSerialPort* port = context_.port;
    if (!port) return 0;
    auto send = [&](std::string_view field) { SendPaced(FieldCommand(record, field)); };
    // A lone CR first ends whatever the display was in the middle of.
    SendPaced("\r");
    port->Wait(500ms);
    for (std::string_view field : {"KFactor", "Offset", "RateFactor", "TotalFactor", "LcdMode"})
        send(field);
    if (HasAnalogOutput(record.Variant)) {
        send("Rate20mA");
        send("Rate4mA");
    }
    if (record.Variant == GroveVariant::BidiPulse) send("OutputMode");
    if (HasPulseOutput(record.Variant)) {
        send("PulseWidth");
        send("PulseVolume");
    }
    if (IsBidirectional(record.Variant)) {
        send("LabelA");
        port->Wait(300ms);
        send("LabelB");
    }
    return 0;
}

int CGroveDevice::ClearTotals() {
    SendPaced("r\r");
    return 0;
}

int CGroveDevice::RateUnitsIndex(const GroveRecord& record) const {
    return RowOf(record.RateFactor, kRateThresholds, kRateAbove);
}

int CGroveDevice::TotalUnitsIndex(const GroveRecord& record) const {
    return RowOf(record.TotalFactor, kTotalThresholds, kTotalAbove);
}

double CGroveDevice::RateUnitFactor(int row) const {
    return FactorOf(rateUnits_, row);
}

double CGroveDevice::TotalUnitFactor(int row) const {
    return FactorOf(totalUnits_, row);
}
