// Both Eskar receivers: the same read with its prompts and forward scan,
// different keys and widths, and plain paced writes.
#include "devices/CEskarFreqReceiverDevice.h"
#include "devices/CEskarReceiverDevice.h"
#include "devices/EskarReply.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

// The identification texts are documented with their line ends in either
// order; receivers of both kinds have been seen with both.
constexpr std::string_view kPulseIdentities[] = {"WR\n\rv", "WR\r\nv"};
// Both spellings are passed to Identity, so a frequency receiver's reply may use either one.
constexpr std::string_view kFreqIdentities[] = {"WRF\r\nv", "WRF\n\rv"};

// Eight hex digits read as an unsigned whole number; the serial number is read this way.
std::uint32_t Hex8Whole(std::string_view text) {
    return static_cast<std::uint32_t>(ParseRadix(text, 8, 16));
}
// Eight hex digits decoded by DecodeIeeeHex and widened to double for the record's fields.
double Hex8Single(std::string_view text) {
    return static_cast<double>(DecodeIeeeHex(text));
}
// Only a leading '1' counts as on: an empty value, or one starting with any other character,
// leaves the switch off.
bool SwitchOn(std::string_view text) {
    return !text.empty() && text.front() == '1';
}

// The read both receivers share. It purges the port before sending "v\r" so that stale bytes do
// not come before the reply, then reads up to the fifth prompt. JudgedReply weighs what comes back
// against minLength. A missing port or no usable reply gives kReadNoReply; otherwise the parser's
// code is returned.
template <class Parse, class Record>
int ReadReceiver(CSerialPort* port, std::size_t minLength, Parse parse, Record& record) {
    if (!port) return kReadNoReply;
    const auto reply = JudgedReply(minLength, [&] {
        port->Purge();
        SendPaced(*port, "v\r");
        return ReadToFifthPrompt(*port);
    });
    if (!reply) return kReadNoReply;
    return parse(*reply, record);
}

// Sends the commands in the order SettingCommands gives them, each paced. The result is 0 even
// when there is no port, so a caller cannot tell that nothing went out.
template <class Record>
int SendSettings(CSerialPort* port, const Record& record) {
    if (!port) return 0;
    for (const std::string& command : SettingCommands(record)) SendPaced(*port, command);
    return 0;
}

}  // namespace

// The scan only moves forward, so the keys must come in the order s, x, w, t, p, u, l. The first
// key that is missing returns kReadRefused, and the fields stored before it stay in the record.
// The version here is five characters wide.
int ParseEskarReceiverReply(std::string_view reply, EskarReceiverRecord& record) {
    ForwardScan scan(reply);
    if (!scan.Identity({kPulseIdentities[0], kPulseIdentities[1]}, 5, record.Version))
        return kReadRefused;
    record.ModelText = "EskarWR";
    std::optional<std::string_view> v;
    if (!(v = scan.Value("s=", 8))) return kReadRefused;
    record.SerialNumber = Hex8Whole(*v);
    if (!(v = scan.Value("x=", 8))) return kReadRefused;
    record.PulseVolume = Hex8Single(*v);
    if (!(v = scan.Value("w=", 4))) return kReadRefused;
    record.PulseWidth = ParseRadix(*v, 4, 16);
    if (!(v = scan.Value("t=", 8))) return kReadRefused;
    record.TotalVolume = Hex8Single(*v);
    if (!(v = scan.Value("p=", 8))) return kReadRefused;
    record.ValueP = Hex8Single(*v);
    if (!(v = scan.Value("u=", 2))) return kReadRefused;
    // Two hex digits, for example "31" gives 0x31, which is volume unit row 3 with rate unit row
    // 1.
    record.UnitsByte = ParseRadix(*v, 2, 16);
    if (!(v = scan.Value("l=", 2))) return kReadRefused;
    record.LostSignalRecovery = SwitchOn(*v);
    return kReadOk;
}

// Same scheme as the pulse receiver, but with a four-character version and the key order s, l, k,
// o, c, f.
int ParseEskarFreqReceiverReply(std::string_view reply, EskarFreqReceiverRecord& record) {
    ForwardScan scan(reply);
    if (!scan.Identity({kFreqIdentities[0], kFreqIdentities[1]}, 4, record.Version))
        return kReadRefused;
    record.ModelText = "EskarWRF";
    std::optional<std::string_view> v;
    if (!(v = scan.Value("s=", 8))) return kReadRefused;
    record.SerialNumber = Hex8Whole(*v);
    if (!(v = scan.Value("l=", 2))) return kReadRefused;
    record.LostSignalRecovery = SwitchOn(*v);
    if (!(v = scan.Value("k=", 8))) return kReadRefused;
    record.KFactor = Hex8Single(*v);
    if (!(v = scan.Value("o=", 8))) return kReadRefused;
    record.Offset = Hex8Single(*v);
    if (!(v = scan.Value("c=", 8))) return kReadRefused;
    record.FilterCoefficient = Hex8Single(*v);
    if (!(v = scan.Value("f=", 8))) return kReadRefused;
    record.OutputFrequency = Hex8Single(*v);
    return kReadOk;
}

// Each receiver passes its own minimum reply length, 81 here and 74 for the frequency receiver.
int CEskarReceiverDevice::ReadAll(EskarReceiverRecord& record) {
    return ReadReceiver(context_.port, kMinReplyLength, &ParseEskarReceiverReply, record);
}

int CEskarReceiverDevice::WriteParameters(const EskarReceiverRecord& record) {
    return SendSettings(context_.port, record);
}

int CEskarFreqReceiverDevice::ReadAll(EskarFreqReceiverRecord& record) {
    return ReadReceiver(context_.port, kMinReplyLength, &ParseEskarFreqReceiverReply, record);
}

int CEskarFreqReceiverDevice::WriteParameters(const EskarFreqReceiverRecord& record) {
    return SendSettings(context_.port, record);
}
