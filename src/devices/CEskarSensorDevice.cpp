#include "devices/CEskarSensorDevice.h"

#include <array>
#include <charconv>
#include <chrono>
#include <optional>

#include "devices/EskarReply.h"
#include "devices/EskarWriteKey.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

constexpr auto kWakePause = std::chrono::milliseconds(500);

// One value of the scan: its key, its width, and whether a reply without it
// counts as read. The calibration, pulse scaling and codes must be there:
// a reply that lacks one would leave a default in the record, which a
// dialog would show and a Send would write over the instrument's value.
struct SensorKey {
    std::string_view key;
    std::size_t width;
    bool required;
};
constexpr SensorKey kKeys[] = {
    {"K=", 8, true},  {"O=", 8, true},  {"X=", 8, true},  {"W=", 2, false},
    {"N=", 2, false}, {"F=", 8, false}, {"I=", 8, false}, {"T=", 8, false},
    {"P=", 8, false}, {"U=", 4, true},  {"D=", 4, true},
};

double DeviceFloat(std::string_view text) {
    return static_cast<double>(DecodeDeviceFloat(text));
}

std::uint16_t LowByteFirst16(std::string_view text) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(ParseHexLittleEndian(text)) &
                                      0xFFFFu);
}

// The decimal number the version text starts with ("1.13" -> 1.13); 0 for
// none. Read without the C library's locale: under a decimal comma "1.13"
// would read as 1 and keyed firmware would never get its key.
float LeadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return ec == std::errc() ? value : 0.0f;
}

}  // namespace

namespace {
std::optional<double> KnownPulseUnitsFactor(std::uint32_t pulseUnitsCode) {
    switch (pulseUnitsCode) {
        case 1:
            return 0.1336806;
        case 17:
            return 0.003785412;
        case 33:
            return 1.0;
        case 49:
            return 3.785412;
        case 65:
            return 1.609344;
        default:
            return std::nullopt;
    }
}
}  // namespace

double PulseUnitsFactor(std::uint32_t pulseUnitsCode) {
    return KnownPulseUnitsFactor(pulseUnitsCode).value_or(1.0);
}

bool PulseUnitsKnown(std::uint32_t pulseUnitsCode) {
    return KnownPulseUnitsFactor(pulseUnitsCode).has_value();
}

int ParseEskarSensorReply(std::string_view reply, EskarSensorRecord& record, float& firmware) {
    ForwardScan scan(reply);
    if (!scan.Identity({"WS\nv"}, 4, record.Version)) return kReadRefused;
    firmware = LeadingNumber(record.Version);
    record.ModelText = "EskarWS";
    if (!scan.SkipPast("S=")) return kReadRefused;
    std::optional<double> x;
    bool complete = true;
    for (const SensorKey& k : kKeys) {
        const auto v = scan.Value(k.key, k.width);
        if (!v) {
            complete = complete && !k.required;
            continue;
        }
        switch (k.key[0]) {
            case 'K':
                record.KFactor = DeviceFloat(*v);
                break;
            case 'O':
                record.Offset = DeviceFloat(*v);
                break;
            case 'X':
                x = DeviceFloat(*v);
                break;
            case 'W':
                record.PulseWidth = LowByteFirst16(*v) & 0xFFu;
                break;
            case 'N':
                break;  // kept by the instrument, not used here
            case 'F':
                record.ValueF = DeviceFloat(*v);
                break;
            case 'I':
                record.ValueI = DeviceFloat(*v);
                break;
            case 'T':
                record.TotalVolume = DeviceFloat(*v);
                break;
            case 'P':
                break;
            case 'U':
                record.SensorCode = LowByteFirst16(*v);
                break;
            case 'D':
                record.PulseUnitsCode = LowByteFirst16(*v);
                break;
        }
    }
    if (x) record.PulseVolume = *x * PulseUnitsFactor(record.PulseUnitsCode);
    return complete ? kReadOk : kReadRefused;
}

CEskarSensorDevice::CEskarSensorDevice(const DriverContext& context)
    : context_(context), writeKey_(WriteKeyInForce(context.eskarWriteKey)) {
    InitUnits();
}

void CEskarSensorDevice::InitUnits() {
    // Two speeds, then the flow monitors' rates.
    static constexpr std::array<AllowedRow, 2> kSpeedRows{{{1.0, "mph"}, {1.0, "km/h"}}};
    static constexpr auto kRows = JoinedRows(kSpeedRows, kRateRowsBySecondMinute);
    unitNames_ = UnitsTableOf(kRows);
}

void CEskarSensorDevice::Send(std::string_view command) {
    CSerialPort& port = *context_.port;
    std::size_t one = 1;
    port.Write(&kWakeByte, one);
    port.Wait(kWakePause);
    const bool isWrite = !command.empty() && command[0] != 'V' && command[0] != 'C';
    if (isWrite && TakesWriteKey(firmwareVersion_)) {
        for (const char c : WriteKeyBytes(writeKey_)) {
            one = 1;
            port.Write(&c, one);
        }
    }
    SendPaced(port, command);
}

int CEskarSensorDevice::ReadAll(EskarSensorRecord& record) {
    CSerialPort* port = context_.port;
    if (!port) return kReadNoReply;
    port->PulseDtr();
    const auto reply = JudgedReply(kMinReplyLength, [&] {
        port->Purge();
        Send("V\r");
        return ReadToFifthPrompt(*port);
    });
    if (!reply) return kReadNoReply;
    return ParseEskarSensorReply(*reply, record, firmwareVersion_);
}

int CEskarSensorDevice::WriteParameters(const EskarSensorRecord& record) {
    if (!context_.port) return 0;
    context_.port->PulseDtr();
    // The sensor keeps the pulse volume in its own unit's gallons.
    EskarSensorRecord sent = record;
    sent.PulseVolume =
        static_cast<float>(record.PulseVolume / PulseUnitsFactor(record.PulseUnitsCode));
    for (const std::string& command : SettingCommands(sent)) Send(command);
    return 0;
}

int CEskarSensorDevice::ClearTotals() {
    if (!context_.port) return 0;
    context_.port->PulseDtr();
    context_.port->Purge();
    Send("R\r");
    return 0;
}
