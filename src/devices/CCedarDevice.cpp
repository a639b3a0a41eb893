/*
 * Talks to the Cedar over its serial port. A full "v" read is parsed into the record's fields,
 * writes use the shared flow-monitor routine, and single-key queries fetch the rate and the alarm
 * status words. Query is the common path for those short reads and accepts only eight hex digits
 * after "<key>=". The rate unit in use is found from the record's factor in two ways:
 * RateUnitsIndex by nearest threshold, or RateUnitsRow by exact row.
 */
#include "devices/CCedarDevice.h"

#include <array>
#include <cctype>

#include "devices/FieldCodecs.h"
#include "devices/FlowMonitorCommon.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

// The largest factor each row is taken for (1.1 times its own factor),
// smallest first, so that neighbouring rows never overlap.
struct RowThreshold {
    double atMost;
    std::size_t row;
};
// The thresholds ascend, so the scan stops at the first one the factor does not pass. For example,
// 0.003 passes 0.0024508099 but not 0.0041639532, which gives row 9.
constexpr std::array<RowThreshold, 10> kThresholds{{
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
// RateUnitsIndex falls back to this row for factors above 66.0.
constexpr std::size_t kAboveEveryThreshold = 4;  // l/hr

// Query's read stops at 16 bytes, room for the key, the '=' and the eight digits.
constexpr std::size_t kQueryReplySize = 16;
constexpr std::size_t kWordDigits = 8;

// Empty text also returns true, so Query checks the length before calling this.
bool AllHex(std::string_view text) {
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

CedarAlarmStatus CedarAlarmStatus::FromWord(std::uint32_t word) {
    CedarAlarmStatus status;
    // P1 is the top byte, yet P2 is the high half of the tick count. Word 0x10020100 gives P1 16
    // and P2 2, so 16 + 512 = 528 ticks, with activated set and no delay running.
    const unsigned p1 = (word >> 24) & 0xFFu;
    const unsigned p2 = (word >> 16) & 0xFFu;
    status.activated = ((word >> 8) & 0xFFu) != 0;
    status.delayRunning = (word & 0xFFu) != 0;
    status.remainingTicks = static_cast<int>(p1 + 256 * p2);
    return status;
}

CCedarDevice::CCedarDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

void CCedarDevice::InitUnits() {
    rateUnits_ = UnitsTableOf(kCedarRateFactors.rows);
}

int CCedarDevice::ReadAll(CedarRecord& record) {
    static constexpr int kQuietCount = 0;  // until 0.5 s of silence
    CSerialPort* port = context_.port;
    // A missing port returns the same code as a silent instrument.
    if (!port) return kReadNoReply;
    std::string reply;
    port->Write("v\r");
    port->Read(reply, kReplyBufferSize, kQuietCount);
    if (reply.empty()) return kReadNoReply;
    // Either refusal text anywhere in the reply rejects it before any field is stored, so the
    // record stays as it was.
    if (reply.find("invalid") != std::string::npos || reply.find("bad length") != std::string::npos)
        return kReadRefused;
    // ModelText is set by the code, not taken from the reply. StoreReplyFields then fills the
    // fields from the reply and gives the result.
    record.ModelText = "Cedar";
    return StoreReplyFields(reply, record);
}

int CCedarDevice::WriteParameters(const CedarRecord& record) {
    // An input type the instrument has no code for yields no command at all.
    return WriteFlowMonitor(context_.port, record);
}

int CCedarDevice::Query(char key, std::string& digits) {
    static constexpr int kQuietCount = 0;
    digits.clear();
    CSerialPort* port = context_.port;
    if (!port) return kReadNoReply;
    // The command is the key and a CR, such as "f\r". The marker is searched for anywhere in the
    // reply rather than expected at its start.
    const char command[] = {key, '\r'};
    port->Write(std::string_view(command, sizeof command));
    std::string reply;
    port->Read(reply, kQueryReplySize, kQuietCount);
    const char marker[] = {key, '='};
    const std::size_t at = reply.find(std::string_view(marker, sizeof marker));
    if (at == std::string::npos) return kReadNoReply;
    // A word cut short would read as a different word (0A00 as 0x0A00): it
    // is no answer.
    const std::string_view value = std::string_view(reply).substr(at + 2, kWordDigits);
    if (value.size() < kWordDigits || !AllHex(value)) return kReadNoReply;
    digits = value;
    return kReadOk;
}

int CCedarDevice::ReadFlowRate(double& rate) {
    std::string digits;
    if (const int rc = Query('f', digits); rc != kReadOk) return rc;
    // The eight digits are decoded by DecodeDeviceFloat; on any failure, rate keeps its old value.
    rate = DecodeDeviceFloat(digits);
    return kReadOk;
}

int CCedarDevice::ReadLowAlarmStatus(std::uint32_t& word) {
    std::string digits;
    if (const int rc = Query('l', digits); rc != kReadOk) return rc;
    // On failure the word keeps its old value; CedarAlarmStatus::FromWord splits a good one into
    // its parts.
    word = static_cast<std::uint32_t>(Hex8(digits));
    return kReadOk;
}

int CCedarDevice::ReadHighAlarmStatus(std::uint32_t& word) {
    std::string digits;
    if (const int rc = Query('h', digits); rc != kReadOk) return rc;
    word = static_cast<std::uint32_t>(Hex8(digits));
    return kReadOk;
}

std::size_t CCedarDevice::RateUnitsIndex(const CedarRecord& record) const {
    for (const RowThreshold& threshold : kThresholds)
        if (record.RateFactor <= threshold.atMost) return threshold.row;
    return kAboveEveryThreshold;
}

std::optional<std::size_t> CCedarDevice::RateUnitsRow(const CedarRecord& record) const {
    return AllowedRowOf(kCedarRateFactors, kFixedPointSetting, "m", FieldValue(record.RateFactor));
}
