/*
 * Implements the meter's N2 protocol. A frame must start with '>', carry a two-digit address, and
 * end with a checksum equal to the low byte of the sum of all characters between them. The command
 * is then dispatched to identify, total reset, a read or a write. Reads take an object from region
 * 5, region 6 or the 'E' region, with floats sent as raw IEEE bits. Writes take four or eight hex
 * digits as an integer or as float bits. Each reply carries its own checksum and CR from N2Reply.
 * A write counter lets one chosen write be refused.
 */
#include "sim/models/DuneN2Simulator.h"

#include <array>
#include <bit>
#include <cstdio>
#include <optional>

namespace vantrel::sim {

namespace {

// Example: "A" sums to 41.
unsigned Sum(std::string_view text) {
    unsigned sum = 0;
    for (const char c : text) sum += static_cast<unsigned char>(c);
    return sum & 0xFFu;
}

std::string Hex(unsigned value, int digits) {
    std::array<char, 16> text{};
    // Zero-pads to `digits`. Example: Hex(0x41, 2) is "41".
    std::snprintf(text.data(), text.size(), "%0*X", digits, value);
    return text.data();
}

std::optional<unsigned> ParseHex(std::string_view text) {
    // Only uppercase hex is taken. Empty text or more than eight digits gives nullopt, so the
    // value fills at most 32 bits.
    if (text.empty() || text.size() > 8) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::string FloatHex(double value) {
    // Narrows to float and prints its plain IEEE bits, unlike EncodeDeviceFloat. Example: 1.0
    // gives 3F800000.
    return Hex(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 8);
}

std::string IntegerHex(int value) {
    // Negative values keep only their low 16 bits. Example: -1 gives FFFF.
    return Hex(static_cast<unsigned>(value) & 0xFFFFu, 4);
}

const std::string kRefusal = N2Reply("N");

}  // namespace

std::string N2Reply(std::string_view body) {
    // Example: N2Reply("A") is "A41\r", and the refusal is "N4E\r".
    return std::string(body) + Hex(Sum(body), 2) + "\r";
}

void SpoilN2Checksum(std::string& reply) {
    // Text too short to hold a checksum, or without a trailing CR, is left unchanged.
    if (reply.size() < 3 || reply.back() != '\r') return;
    char& digit = reply[reply.size() - 2];
    // '0' becomes '1' and any other digit becomes '0', so the checksum always differs.
    digit = digit == '0' ? '1' : '0';
}

DuneN2Simulator::DuneN2Simulator() : DuneSimulator(DuneVariant::N2) {}

// N2 replies carry one checksum, so the header flag makes no difference.
void DuneN2Simulator::spoilCheck(std::string& reply, bool) const {
    SpoilN2Checksum(reply);
}

std::string DuneN2Simulator::handleCommand(const std::string& frame, Duration now) {
    // Every command goes to Respond, none to the base handler.
    return Respond(frame, now);
}

std::string DuneN2Simulator::Respond(const std::string& frame, Duration now) {
    // ">" address(2) command checksum(2); anything else, a bad checksum or
    // another address gets no answer, as on a shared bus.
    if (frame.size() < 1 + 2 + 1 + 2 || frame[0] != '>') return {};
    // The body runs from after '>' up to the checksum and includes the address. Example: ">01F"
    // sums to A7, giving the frame ">01FA7".
    const std::string_view body = std::string_view(frame).substr(1, frame.size() - 3);
    const auto checksum = ParseHex(std::string_view(frame).substr(frame.size() - 2));
    const auto to = ParseHex(body.substr(0, 2));
    // An empty return means no reply at all.
    if (!checksum || *checksum != Sum(body) || !to || *to != address) return {};
    return Answer(body.substr(2), now);
}

std::string DuneN2Simulator::Answer(std::string_view command, Duration now) {
    if (command == "F") return N2Reply("A" + std::to_string(identifyNumber));
    // Only this exact string resets. Any other command starting with '7' fails every later test
    // and is refused.
    if (command == "72040001") {
        meter.totalsSince = now;
        return N2Reply("A");
    }
    // Reads: "1" region object "01", or "EF" object "1".
    if (command.size() == 6 && command[0] == '1' && command.substr(4) == "01") {
        const auto object = ParseHex(command.substr(2, 2));
        if (!object) return kRefusal;
        return ReadObject(command[1], static_cast<int>(*object), now);
    }
    // Example: "EF051" reads 'E' region object 5.
    if (command.size() == 5 && command.substr(0, 2) == "EF" && command[4] == '1') {
        const auto object = ParseHex(command.substr(2, 2));
        if (!object) return kRefusal;
        return ReadObject('E', static_cast<int>(*object), now);
    }
    // Writes: "2" region object value, or "EF" object "2" value.
    std::optional<bool> written;
    // The value starts after region and object. Example: "25063F800000" sets region 5 object 6 to
    // 1.0.
    if (command.size() > 4 && command[0] == '2') {
        const auto object = ParseHex(command.substr(2, 2));
        if (object) written = WriteObject(command[1], static_cast<int>(*object), command.substr(4));
    } else if (command.size() > 5 && command.substr(0, 2) == "EF" && command[4] == '2') {
        const auto object = ParseHex(command.substr(2, 2));
        if (object) written = WriteObject('E', static_cast<int>(*object), command.substr(5));
    }
    // A malformed write is refused without being counted.
    if (!written) return kRefusal;
    // Every parsed write counts, whether taken or not. The chosen count is refused after
    // WriteObject has already made its change.
    ++writesSeen;
    if (refuseWriteNumber != 0 && writesSeen == refuseWriteNumber) return kRefusal;
    return *written ? N2Reply("A") : kRefusal;
}

std::string DuneN2Simulator::ReadObject(char region, int object, Duration now) const {
    const DuneMeter& m = meter;
    std::optional<std::string> value;
    // Objects 0 to 5 are live values scaled by their factors, and objects 6 to 9 are the factors
    // themselves.
    if (region == '5') {
        const std::array<double, 10> floats{
            m.FlowGpm(now) * m.flowRateFactor,
            m.GallonsSinceReset(now) * m.flowTotalFactor,
            m.EnergyKbtuPerHour(now) * m.energyRateFactor,
            m.BtuSinceReset(now) * m.energyTotalFactor,
            m.InletTemp(),
            m.OutletTemp(),
            m.flowRateFactor,
            m.flowTotalFactor,
            m.energyRateFactor,
            m.energyTotalFactor,
        };
        if (object >= 0 && object < static_cast<int>(floats.size()))
            value = FloatHex(floats[static_cast<std::size_t>(object)]);
    } else if (region == '6' && object == 0) {
        // Answers 1 for Celsius and 0 otherwise.
        value = IntegerHex(m.tempUnits == 'C' ? 1 : 0);
    } else if (region == 'E') {
        switch (object) {
            case 1:
                value = FloatHex(m.kFactor);
                break;
            case 2:
                value = FloatHex(m.offset);
                break;
            case 3:
                value = FloatHex(m.unitsPerPulse);
                break;
            case 4:
                value = IntegerHex(m.sensor == 's' ? 1 : 0);
                break;
            case 5:
                value = IntegerHex(m.flowFilter);
                break;
            case 6:
                value = IntegerHex(m.energyFilter);
                break;
            case 7:
                value = IntegerHex(m.method == "T1<T2" ? 2 : m.method == "T2<T1" ? 1 : 0);
                break;
            case 8:
                value = IntegerHex(m.pulseWidth);
                break;
            case 9:
                value = IntegerHex(m.pulseSource == "energy" ? 0 : 1);
                break;
            default:
                break;
        }
    }
    // Unknown objects, and region 6 objects other than 0, are refused.
    if (!value) return kRefusal;
    // "A", two status characters the host does not use, the value.
    return N2Reply("A00" + *value);
}

bool DuneN2Simulator::WriteObject(char region, int object, std::string_view text) {
    DuneMeter& m = meter;
    const auto bits = ParseHex(text);
    if (!bits) return false;
    // The digit count picks the type: eight digits are float bits and four are an integer. Any
    // other length is refused.
    const bool isFloat = text.size() == 8;
    if (!isFloat && text.size() != 4) return false;
    // Example: the bits 3F800000 read as 1.0.
    const float number = std::bit_cast<float>(*bits);
    const int integer = static_cast<int>(*bits);
    // Only the four factors can be written in region 5; the live values 0 to 5 are refused.
    if (region == '5' && isFloat) {
        switch (object) {
            case 6:
                m.flowRateFactor = number;
                return true;
            case 7:
                m.flowTotalFactor = number;
                return true;
            case 8:
                m.energyRateFactor = number;
                return true;
            case 9:
                m.energyTotalFactor = number;
                return true;
            default:
                return false;
        }
    }
    if (region == '6' && !isFloat && object == 0) {
        // Any integer other than 1 selects Fahrenheit.
        m.tempUnits = integer == 1 ? 'C' : 'F';
        return true;
    }
    if (region != 'E') return false;
    // Objects 1 to 3 are floats, 4 and above integers; the address object
    // 0D is an integer too.
    if ((object >= 1 && object <= 3) != isFloat) return false;
    switch (object) {
        case 1:
            m.kFactor = number;
            return true;
        case 2:
            m.offset = number;
            return true;
        case 3:
            m.unitsPerPulse = number;
            return true;
        case 4:
            m.sensor = integer == 1 ? 's' : 'p';
            return true;
        case 5:
            m.flowFilter = integer;
            return true;
        case 6:
            m.energyFilter = integer;
            return true;
        case 7:
            // The inverse of the read's coding. Any integer other than 1 or 2 selects absolute.
            m.method = integer == 2 ? "T1<T2" : integer == 1 ? "T2<T1" : "absolute";
            return true;
        case 8:
            m.pulseWidth = integer;
            return true;
        case 9:
            m.pulseSource = integer == 1 ? "flow" : "energy";
            return true;
        case 0x0D:
            // Addresses 0 and above 255 are refused. The current frame is still answered, and only
            // later frames must use the new address.
            if (integer < 1 || integer > 255) return false;
            address = static_cast<std::uint8_t>(integer);
            return true;
        default:
            return false;
    }
}

}  // namespace vantrel::sim
