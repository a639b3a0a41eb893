/*
 * Drives the Grove Battery instrument over its serial port. A read sends one of two commands
 * depending on the mode, then collects the reply either until the line goes quiet or up to the
 * prompt. It refuses an empty reply or one containing "invalid", and stores whichever keyed values
 * it finds. Writes send chosen fields one at a time, with a long wait after each, and clearing
 * totals is one paced command.
 */
#include "devices/CGroveBatteryDevice.h"

#include "devices/GroveCodecs.h"
#include "devices/KeyedRead.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

using namespace std::chrono_literals;

// The parameter read's fields, each paired with the text that comes before its value in the reply.
constexpr KeyedField kParameterKeys[] = {
    {"Version", "\r\nv", true}, {"KFactor", "\r\nk="},     {"Offset", "\r\no="},
    {"ValueHash", "\r\n#="},    {"RateUnitRow", "\r\nm="}, {"TotalUnitRow", "\r\ng="},
    {"DisplayMode", "\r\nd="},  {"PulseWidth", "\r\nw="},  {"PulseVolume", "\r\nx="},
    {"ValueC", "\r\nc="},
};
// A status read carries only the rate, the total and the two unit rows that name them.
constexpr KeyedField kStatusKeys[] = {
    {"Version", "\r\nv", true}, {"CurrentRate", "\r\nf="},  {"Total", "\r\nt="},
    {"RateUnitRow", "\r\nm="},  {"TotalUnitRow", "\r\ng="},
};

// A parameter read ends after 3.5 s of quiet; a status read at the prompt.
constexpr int kParameterQuietCount = 6;
constexpr int kStatusQuietLimit = 6;

}  // namespace

// A row outside the list, negative ones included, gives an empty name instead of an out-of-range
// index; with three names, row 3 gives "".
std::string RowName(const std::vector<std::string>& names, std::int32_t row) {
    if (row < 0 || static_cast<std::size_t>(row) >= names.size()) return {};
    return names[static_cast<std::size_t>(row)];
}

CGroveBatteryDevice::CGroveBatteryDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

// The names are appended in table order, so each name's index equals its row number.
void CGroveBatteryDevice::InitUnits() {
    for (const AllowedRow& row : kBatteryRateUnitRows) rateUnits_.emplace_back(row.name);
    for (const AllowedRow& row : kBatteryTotalUnitRows) totalUnits_.emplace_back(row.name);
}

int CGroveBatteryDevice::ReadAll(GroveBatteryRecord& record, int mode) {
    CSerialPort* port = context_.port;
    if (!port) return kReadNoReply;
    std::string reply;
    const bool parameters = mode == kGroveBatteryParameterRead;
    if (parameters) {
        port->Write("$v\r\n");
        port->Read(reply, kReplyBufferSize, kParameterQuietCount);
    } else {
        port->Write("$~\r\n");
        // The buffer holds one byte more than kReplyBufferSize. Length goes in as the room
        // available and is used afterwards as the count read.
        std::string buffer(kReplyBufferSize + 1, '\0');
        std::size_t length = kReplyBufferSize;
        port->ReadUntil(buffer.data(), length, ">\r\n", 1, kStatusQuietLimit);
        reply.assign(buffer.data(), length);
    }
    if (reply.empty()) return kReadNoReply;
    // This check comes before ModelText is set, so a refused reply leaves the record's model text
    // untouched.
    if (reply.find("invalid") != std::string::npos) return kReadRefused;
    record.ModelText = "Grove Battery";
    // The first branch is wrapped in a span so that both arms of the conditional have the same
    // type.
    return StoreKeyedFields<GroveBatteryRecord>(
        reply, parameters ? std::span<const KeyedField>(kParameterKeys) : kStatusKeys, record,
        kMaxValueLength);
}

void CGroveBatteryDevice::SendPaced(std::string_view command) {
    CSerialPort* port = context_.port;
    if (!port) return;
    ::SendPaced(*port, command);
    // The instrument is slow to take a command in.
    port->Wait(2200ms);
}

int CGroveBatteryDevice::WriteParameters(const GroveBatteryRecord& record) {
    CSerialPort* port = context_.port;
    if (!port) return 0;
    // Fields go out in this fixed order. Every send already waits 2.2 s, and KFactor and Offset
    // each get a further 1 s.
    auto send = [&](std::string_view field) { SendPaced(FieldCommand(record, field)); };
    send("DisplayMode");
    send("TotalUnitRow");
    send("RateUnitRow");
    send("KFactor");
    port->Wait(1000ms);
    send("Offset");
    port->Wait(1000ms);
    send("PulseVolume");
    // A width the instrument reports that has no code cannot go out: it is
    // kept by not writing it.
    if (BatteryPulseWidthCode(record.PulseWidth)) send("PulseWidth");
    return 0;
}

// Returns 0 even without a port, because the paced send then just returns.
int CGroveBatteryDevice::ClearTotals() {
    SendPaced("$r\r\n");
    return 0;
}
