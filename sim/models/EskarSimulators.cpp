/*
 * Simulates three Eskar wireless units on one base. The base keeps a gallon total that grows at
 * flowGpm from the last clear point and provides hex, float-bit and decimal text helpers. Each
 * unit's handleCommand answers one read command with key lines grouped by prompts, swapping two
 * lines when keysOutOfOrder is set, and treats any other line as a key=value write. The sensor
 * takes decimal values and, when its version parses at 1.1299 or above, requires its write key in
 * front of each write; the receivers take raw hex, with floats given as bit patterns. No write is
 * acknowledged, so a dropped or malformed write looks the same as an accepted one.
 */
#include "sim/models/EskarSimulators.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <utility>

#include "devices/EskarWriteKey.h"
#include "sim/models/DeviceFloat.h"

namespace vantrel::sim {

namespace {

// Separates groups of lines in every read reply. Its leading CRLF also ends the line before it,
// which SwapLines relies on.
constexpr std::string_view kPrompt = "\r\n>";

std::string Line(std::string_view key, std::string_view value) {
    return "\r\n" + std::string(key) + std::string(value);
}

// Swaps the lines of two keys in `reply` (each "\r\n<key>value").
void SwapLines(std::string& reply, std::string_view a, std::string_view b) {
    // Keys are looked up with their leading CRLF, so only a line start matches; if either key is
    // absent the reply stays unchanged.
    const std::size_t at = reply.find("\r\n" + std::string(a));
    const std::size_t bt = reply.find("\r\n" + std::string(b));
    if (at == std::string::npos || bt == std::string::npos) return;
    // A line runs up to the next CRLF, which starts the following key or prompt.
    const std::size_t aEnd = reply.find("\r\n", at + 2);
    const std::size_t bEnd = reply.find("\r\n", bt + 2);
    const std::string lineA = reply.substr(at, aEnd - at);
    const std::string lineB = reply.substr(bt, bEnd - bt);
    // The later line is replaced first so the earlier offset stays valid. Replacing the earlier
    // one first would shift the later one whenever the two lines differ in length.
    if (at < bt) {
        reply.replace(bt, lineB.size(), lineA);
        reply.replace(at, lineA.size(), lineB);
    } else {
        reply.replace(at, lineA.size(), lineB);
        reply.replace(bt, lineB.size(), lineA);
    }
}

// The hex text of a value as the sensor keeps 16-bit codes: low byte first.
std::string LowByteFirst(std::uint16_t value) {
    char text[8];
    // Example: 0x1102 prints as "0211", and 33 (0x0021) prints as "2100".
    std::snprintf(text, sizeof text, "%02X%02X", value & 0xFFu, value >> 8);
    return text;
}

}  // namespace

EskarSimulatorBase::EskarSimulatorBase(std::unique_ptr<LineFramer> framer)
    : LineInstrument(std::move(framer)) {
    faults.expectedBaud = InfoOf(Model::Eskar).baud;
}

double EskarSimulatorBase::TotalAt(Duration now) const {
    const double minutes = std::chrono::duration<double>(now - clearedAt_).count() / 60.0;
    return totalAtClear_ + flowGpm * minutes;
}

void EskarSimulatorBase::ClearTotal(Duration now) {
    totalAtClear_ = 0;
    clearedAt_ = now;
}

// Zero-pads to digits but never truncates: Hex(0x1234, 2) gives "1234".
std::string EskarSimulatorBase::Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The float's IEEE 754 bit pattern as eight hex digits; for example, 1.0f gives "3F800000".
std::string EskarSimulatorBase::SingleBits(float value) {
    return Hex(std::bit_cast<std::uint32_t>(value), 8);
}

// The whole text must be hex digits, so empty text, a "0x" prefix or a value wider than 32 bits is
// refused.
bool EskarSimulatorBase::ParseHex(std::string_view text, std::uint32_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The whole text must be a decimal number. from_chars takes no leading '+' or spaces, so "+1.5" is
// refused.
bool EskarSimulatorBase::ParseDecimal(std::string_view text, double& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// ---- sensor

EskarSensorSimulator::EskarSensorSimulator()
    : EskarSimulatorBase(std::make_unique<LineFramer>(static_cast<char>(0xFF))),
      writeKey(kDefaultEskarWriteKey) {}

// Keyed when the version's leading number is at least 1.1299: the default "1.13" is keyed, "1.12"
// is not, and a version not starting with a number never is.
bool EskarSensorSimulator::Keyed() const {
    double number = 0;
    const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), number);
    (void)end;
    return ec == std::errc() && number >= 1.1299;
}

// K, O, X, F, I, T and P go out through EncodeDeviceFloat, W as two hex digits, and U and D low
// byte first.
std::string EskarSensorSimulator::ReadReply(Duration now) const {
    std::string reply =
        "\r\nWS\nv" + version + Line("S=", "00001234") + std::string(kPrompt) +
        Line("K=", EncodeDeviceFloat(kFactor)) + Line("O=", EncodeDeviceFloat(offset)) +
        Line("X=", EncodeDeviceFloat(pulseX)) + std::string(kPrompt) +
        Line("W=", Hex(pulseWidth, 2)) + Line("N=", "00") + Line("F=", EncodeDeviceFloat(2.0f)) +
        std::string(kPrompt) + Line("I=", EncodeDeviceFloat(0.5f)) +
        Line("T=", EncodeDeviceFloat(static_cast<float>(TotalAt(now)))) +
        Line("P=", EncodeDeviceFloat(0.0f)) + std::string(kPrompt) +
        Line("U=", LowByteFirst(sensorCode)) + Line("D=", LowByteFirst(pulseUnitsCode)) +
        std::string(kPrompt);
    if (keysOutOfOrder) SwapLines(reply, "K=", "O=");
    return reply;
}

std::string EskarSensorSimulator::handleCommand(const std::string& command, Duration now) {
    // The read needs no key, even on keyed firmware.
    if (command == "V") return ReadReply(now);
    std::string_view write = command;
    if (Keyed()) {
        // Without its key in front, new firmware takes a write for noise.
        const std::string key = WriteKeyBytes(writeKey);
        // A missing or wrong key prefix drops the write and only raises ignoredWrites. The reply
        // is empty either way, so only that counter tells the cases apart.
        if (write.substr(0, key.size()) != key) {
            ++ignoredWrites;
            return {};
        }
        write.remove_prefix(key.size());
    }
    Apply(write, now);
    return {};  // writes are not acknowledged
}

// "R" clears the total. Anything else must be key=decimal, and a bad number or an unknown key is
// dropped silently.
void EskarSensorSimulator::Apply(std::string_view command, Duration now) {
    if (command == "R") {
        ClearTotal(now);
        return;
    }
    if (command.size() < 3 || command[1] != '=') return;
    double value = 0;
    if (!ParseDecimal(command.substr(2), value)) return;
    switch (command[0]) {
        case 'K':
            kFactor = static_cast<float>(value);
            break;
        case 'O':
            offset = static_cast<float>(value);
            break;
        case 'X':
            pulseX = static_cast<float>(value);
            break;
        case 'W':
            pulseWidth = static_cast<std::uint8_t>(value);
            break;
        // U and D are written in decimal but read back low byte first in hex: "U=4354" stores
        // 0x1102, which the read shows as "0211".
        case 'U':
            sensorCode = static_cast<std::uint16_t>(value);
            break;
        case 'D':
            pulseUnitsCode = static_cast<std::uint16_t>(value);
            break;
        default:
            break;
    }
}

// ---- pulse receiver

EskarReceiverSimulator::EskarReceiverSimulator()
    : EskarSimulatorBase(std::make_unique<LineFramer>()) {}

std::string EskarReceiverSimulator::handleCommand(const std::string& command, Duration now) {
    if (command == "v") {
        std::string reply = "\r\nWR\n\rv" + version + Line("s=", Hex(serialNumber, 8)) +
                            std::string(kPrompt) + Line("x=", SingleBits(pulseVolume)) +
                            Line("w=", Hex(pulseWidth, 4)) + std::string(kPrompt) +
                            Line("t=", SingleBits(static_cast<float>(TotalAt(now)))) +
                            Line("p=", SingleBits(0.0f)) + std::string(kPrompt) +
                            Line("u=", Hex(unitsByte, 2)) + std::string(kPrompt) +
                            Line("l=", lostSignalRecovery ? "1" : "0") + std::string(kPrompt);
        if (keysOutOfOrder) SwapLines(reply, "w=", "x=");
        return reply;
    }
    // Malformed or non-hex writes and unknown keys get the same empty reply as accepted ones.
    if (command.size() < 3 || command[1] != '=') return {};
    const std::string_view text = std::string_view(command).substr(2);
    std::uint32_t value = 0;
    if (!ParseHex(text, value)) return {};
    switch (command[0]) {
        case 's':
            serialNumber = value;
            break;
        case 'x':
            // The hex is the float's bit pattern, so "x=41200000" sets 10.0.
            pulseVolume = std::bit_cast<float>(value);
            break;
        case 'w':
            // Kept to 16 bits, so "w=12345" stores 0x2345, shown as four hex digits on read.
            pulseWidth = value & 0xFFFFu;
            break;
        case 'u':
            unitsByte = value & 0xFFu;
            break;
        case 'l':
            // Any nonzero value turns recovery on.
            lostSignalRecovery = value != 0;
            break;
        default:
            break;
    }
    return {};
}

// ---- frequency receiver

EskarFreqReceiverSimulator::EskarFreqReceiverSimulator()
    : EskarSimulatorBase(std::make_unique<LineFramer>()) {}

// The read's frequency depends on flowGpm alone, not on time, so the time argument goes unused and
// no total is reported.
std::string EskarFreqReceiverSimulator::handleCommand(const std::string& command, Duration) {
    if (command == "v") {
        // With the defaults, 12.5 × 0.577369 / 60 × 100 gives about 12.03.
        const float frequency = static_cast<float>(flowGpm) * kFactor / 60.0f * 100.0f;
        std::string reply = "\r\nWRF\r\nv" + version + Line("s=", Hex(serialNumber, 8)) +
                            std::string(kPrompt) + Line("l=", lostSignalRecovery ? "1" : "0") +
                            Line("k=", SingleBits(kFactor)) + std::string(kPrompt) +
                            Line("o=", SingleBits(offset)) + std::string(kPrompt) +
                            Line("c=", SingleBits(filterCoefficient)) + std::string(kPrompt) +
                            Line("f=", SingleBits(frequency)) + std::string(kPrompt);
        if (keysOutOfOrder) SwapLines(reply, "c=", "f=");
        return reply;
    }
    // k, o and c are floats given as bit patterns; malformed or unknown writes are dropped with an
    // empty reply.
    if (command.size() < 3 || command[1] != '=') return {};
    std::uint32_t value = 0;
    if (!ParseHex(std::string_view(command).substr(2), value)) return {};
    switch (command[0]) {
        case 's':
            serialNumber = value;
            break;
        case 'l':
            lostSignalRecovery = value != 0;
            break;
        case 'k':
            kFactor = std::bit_cast<float>(value);
            break;
        case 'o':
            offset = std::bit_cast<float>(value);
            break;
        case 'c':
            filterCoefficient = std::bit_cast<float>(value);
            break;
        default:
            break;
    }
    return {};
}

}  // namespace vantrel::sim
