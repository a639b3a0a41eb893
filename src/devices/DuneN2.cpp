// The DuneN2's port: every exchange is one N2 frame out and one reply back,
// and the instrument is read and written object by object.
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "devices/CDuneDevice.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

constexpr int kRegionFloat = 5;
constexpr int kRegionInteger = 6;
constexpr int kRegionExtended = 0xEF;
// Region EF holds floats up to object 3, integers from object 4.
constexpr int kFirstExtendedInteger = 4;
// A read reply: "A", two characters, then the value.
constexpr std::size_t kValueOffset = 3;
constexpr std::size_t kFloatDigits = 8;
constexpr std::size_t kIntegerDigits = 4;

std::string Hex(unsigned value, int digits) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%0*X", digits, value);
    return text.data();
}

std::string FloatHex(double value) {
    return Hex(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 8);
}

// An integer object holds 16 bits; the fraction is dropped.
std::string IntegerHex(double value) {
    const double whole = std::isfinite(value) ? std::trunc(value) : 0.0;
    return Hex(static_cast<unsigned>(std::clamp(whole, 0.0, 65535.0)), 4);
}

// The instrument's turnaround: it listens again this long after its reply.
constexpr auto kTurnaround = std::chrono::milliseconds(20);
// Two checksum digits and the CR after a reply's text.
constexpr std::size_t kReplyTrailer = 3;

// The text of a reply frame: its characters, then two checksum digits (the
// sum of the text's characters, as upper-case hex) and a CR. None when the
// checksum does not hold: such a frame is no reply.
std::optional<std::string> CheckedReplyText(std::string_view frame) {
    if (frame.size() < kReplyTrailer || frame.back() != '\r') return std::nullopt;
    const std::string_view text = frame.substr(0, frame.size() - kReplyTrailer);
    unsigned sum = 0;
    for (const char c : text) sum += static_cast<unsigned char>(c);
    if (frame.substr(text.size(), 2) != Hex(sum & 0xFFu, 2)) return std::nullopt;
    return std::string(text);
}

// One reply of at most `room` bytes: it ends at its CR, and it is the text
// before the checksum when the checksum holds. Anything else (no CR before
// the line went quiet for 0.5 s, a full buffer, a wrong checksum) is no
// reply, and a wrong checksum fails the exchange at once: the bytes of a
// damaged frame are not worth another quiet time. Bytes after the CR are
// left to the next request's purge.
std::optional<std::string> ReadN2Reply(CSerialPort& port, std::size_t room) {
    std::string received(room + 1, '\0');
    std::size_t length = room;
    port.ReadUntil(received.data(), length, "\r", 1, 1);
    received.resize(length);
    const std::size_t end = received.find('\r');
    if (end == std::string::npos) return std::nullopt;
    auto text = CheckedReplyText(std::string_view(received).substr(0, end + 1));
    if (text) port.Wait(kTurnaround);
    return text;
}

bool Accepted(std::string_view reply) {
    return !reply.empty() && reply.front() == 'A';
}

// How one object read lands in the record.
using Store = void (*)(DuneRecord&, std::string_view value);

struct N2Object {
    std::string_view readCommand;
    bool isFloat;
    bool polled;
    Store store;
};

template <double DuneRecord::*Member>
void StoreFloat(DuneRecord& record, std::string_view value) {
    record.*Member = DecodeIeeeHex(value);
}
template <double DuneRecord::*Member>
void StoreInteger(DuneRecord& record, std::string_view value) {
    record.*Member = ParseRadix(value, 4, 16);
}

const std::array<N2Object, 20> kObjects{{
    {"150001", true, true, &StoreFloat<&DuneRecord::FlowRate>},
    {"150101", true, true, &StoreFloat<&DuneRecord::FlowTotal>},
    {"150201", true, true, &StoreFloat<&DuneRecord::EnergyRate>},
    {"150301", true, true, &StoreFloat<&DuneRecord::EnergyTotal>},
    {"150401", true, true, &StoreFloat<&DuneRecord::Temp1>},
    {"150501", true, true, &StoreFloat<&DuneRecord::Temp2>},
    {"150601", true, true, &StoreFloat<&DuneRecord::FlowRateFactor>},
    {"150701", true, true, &StoreFloat<&DuneRecord::FlowTotalFactor>},
    {"150801", true, true, &StoreFloat<&DuneRecord::EnergyRateFactor>},
    {"150901", true, true, &StoreFloat<&DuneRecord::EnergyTotalFactor>},
    {"160001", false, true,
     [](DuneRecord& r, std::string_view v) {
         r.TempUnits = ParseRadix(v, 4, 16) == 1 ? 'C' : 'F';
     }},
    {"EF011", true, false, &StoreFloat<&DuneRecord::KFactor>},
    {"EF021", true, false, &StoreFloat<&DuneRecord::Offset>},
    {"EF031", true, false, &StoreFloat<&DuneRecord::UnitsPerPulse>},
    {"EF041", false, false,
     [](DuneRecord& r, std::string_view v) {
         r.InputType = ParseRadix(v, 4, 16) == 1 ? 's' : 'p';
     }},
    {"EF051", false, false, &StoreInteger<&DuneRecord::FlowFilter>},
    {"EF061", false, false, &StoreInteger<&DuneRecord::EnergyFilter>},
    {"EF071", false, true,
     [](DuneRecord& r, std::string_view v) {
         const std::int32_t method = ParseRadix(v, 4, 16);
         r.CalcMethod = method == 2 ? "T1<T2" : method == 1 ? "T2<T1" : "absolute";
     }},
    {"EF081", false, false, &StoreInteger<&DuneRecord::PulseWidth>},
    {"EF091", false, false,
     [](DuneRecord& r, std::string_view v) {
         r.PulseSource = ParseRadix(v, 4, 16) == 1 ? "flow" : "energy";
     }},
}};

struct N2Write {
    int region;
    int object;
    double (*value)(const DuneRecord&);
};

const std::array<N2Write, 14> kWrites{{
    {kRegionExtended, 0x02, [](const DuneRecord& r) { return r.Offset; }},
    {kRegionExtended, 0x01, [](const DuneRecord& r) { return r.KFactor; }},
    {kRegionExtended, 0x03, [](const DuneRecord& r) { return r.UnitsPerPulse; }},
    {kRegionExtended, 0x08, [](const DuneRecord& r) { return r.PulseWidth; }},
    {kRegionExtended, 0x04, [](const DuneRecord& r) { return r.InputType == 's' ? 1.0 : 0.0; }},
    {kRegionExtended, 0x05, [](const DuneRecord& r) { return r.FlowFilter; }},
    {kRegionExtended, 0x06, [](const DuneRecord& r) { return r.EnergyFilter; }},
    {kRegionFloat, 0x06, [](const DuneRecord& r) { return r.FlowRateFactor; }},
    {kRegionFloat, 0x07, [](const DuneRecord& r) { return r.FlowTotalFactor; }},
    {kRegionFloat, 0x08, [](const DuneRecord& r) { return r.EnergyRateFactor; }},
    {kRegionFloat, 0x09, [](const DuneRecord& r) { return r.EnergyTotalFactor; }},
    {kRegionExtended, 0x09,
     [](const DuneRecord& r) {
         return r.PulseSource.find("energy") == std::string::npos ? 1.0 : 0.0;
     }},
    {kRegionExtended, 0x07,
     [](const DuneRecord& r) {
         return r.CalcMethod == "T2<T1" ? 1.0 : r.CalcMethod == "T1<T2" ? 2.0 : 0.0;
     }},
    {kRegionInteger, 0x00, [](const DuneRecord& r) { return r.TempUnits == 'C' ? 1.0 : 0.0; }},
}};

}  // namespace

std::string AppendN2Checksum(std::string frame) {
    unsigned sum = 0;
    for (std::size_t i = 1; i < frame.size(); ++i) sum += static_cast<unsigned char>(frame[i]);
    return frame + Hex(sum & 0xFFu, 2) + '\r';
}

std::string BuildN2WriteFrame(std::uint8_t address, int region, int object, double value) {
    std::string frame = ">" + Hex(address, 2);
    const std::string objectHex = Hex(static_cast<unsigned>(object) & 0xFFu, 2);
    switch (region) {
        case kRegionFloat:
            frame += "25" + objectHex + FloatHex(value);
            break;
        case kRegionInteger:
            frame += "26" + objectHex + IntegerHex(value);
            break;
        case kRegionExtended:
            frame += "EF" + objectHex + "2" +
                     (object < kFirstExtendedInteger ? FloatHex(value) : IntegerHex(value));
            break;
        default:
            return "\r";
    }
    return AppendN2Checksum(frame);
}

int CDuneDevice::N2Exchange(std::uint8_t address, std::string_view command, std::string& reply) {
    static constexpr std::size_t kReplyRoom = 256;
    reply.clear();
    if (!context_.port) return 1;
    context_.port->Write(AppendN2Checksum(">" + Hex(address, 2) + std::string(command)));
    const auto text = ReadN2Reply(*context_.port, kReplyRoom);
    if (!text) return 1;
    reply = *text;
    return 0;
}

void CDuneDevice::N2SendFrame(std::string_view frame, std::string& reply) {
    static constexpr std::size_t kReplyRoom = 32;
    reply.clear();
    if (!context_.port) return;
    context_.port->Write(frame);
    reply = ReadN2Reply(*context_.port, kReplyRoom).value_or(std::string());
}

int CDuneDevice::N2Identify(std::uint8_t address) {
    std::string reply;
    // "A" and the number; the checksum is not part of the reply text, so its
    // digits never join the number.
    if (N2Exchange(address, "F", reply) != 0 || reply.size() < 2) return 0;
    return LeadingInteger(std::string_view(reply).substr(1));
}

int CDuneDevice::N2ReadObjects(DuneRecord& record, bool pollOnly) {
    if (N2Identify(record.N2Address) == 0) return kReadNoReply;
    std::string reply;
    for (const N2Object& object : kObjects) {
        if (pollOnly && !object.polled) continue;
        N2Exchange(record.N2Address, object.readCommand, reply);
        // Only an accepted reply with a good checksum that holds the whole
        // value is a value; a refusal read as digits would be shown and
        // written back as 0, and a damaged frame as whatever it holds.
        const std::size_t digits = object.isFloat ? kFloatDigits : kIntegerDigits;
        if (!Accepted(reply) || reply.size() < kValueOffset + digits) return kReadRefused;
        object.store(record, std::string_view(reply).substr(kValueOffset, digits));
    }
    return kReadOk;
}

int CDuneDevice::N2ReadAll(DuneRecord& record) {
    return N2ReadObjects(record, false);
}

int CDuneDevice::N2Poll(DuneRecord& record) {
    return N2ReadObjects(record, true);
}

int CDuneDevice::N2WriteParameters(const DuneRecord& record) {
    N2Identify(record.N2Address);
    std::string reply;
    for (const N2Write& write : kWrites) {
        N2SendFrame(
            BuildN2WriteFrame(record.N2Address, write.region, write.object, write.value(record)),
            reply);
        if (!Accepted(reply)) return kReadNoReply;
    }
    return kReadOk;
}

void CDuneDevice::N2ResetTotals(const DuneRecord& record) {
    if (!context_.onlineFlag || *context_.onlineFlag == 0) return;
    std::string reply;
    N2Exchange(record.N2Address, "72040001", reply);
}

bool CDuneDevice::N2SetAddress(std::uint8_t current, std::uint8_t newAddress) {
    std::string reply;
    N2Exchange(current, "EF0D2" + Hex(newAddress, 4), reply);
    return Accepted(reply);
}
