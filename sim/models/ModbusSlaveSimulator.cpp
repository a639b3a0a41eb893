#include "sim/models/ModbusSlaveSimulator.h"

#include <bit>
#include <optional>

#include "devices/ModelTable.h"
#include "netproto/Checksums.h"
#include "sim/BinaryFramer.h"

namespace vantrel::sim {
namespace {

using netproto::ModbusCrc16;
using netproto::ModbusLrc;

std::uint8_t Octet(char c) {
    return static_cast<std::uint8_t>(c);
}

constexpr std::uint8_t kReadHolding = 0x03;
constexpr std::uint8_t kIllegalFunction = 0x01;
constexpr std::uint8_t kIllegalAddress = 0x02;
constexpr std::uint8_t kIllegalValue = 0x03;
constexpr std::uint8_t kDeviceFailure = 0x04;

std::string ExceptionPdu(std::uint8_t function, std::uint8_t code) {
    return {static_cast<char>(function | 0x80), static_cast<char>(code)};
}

// RTU: a request's length follows from its function code (the fixed
// eight-octet requests, or the write-multiple ones with their byte count);
// the frame is good when its CRC is.
class ModbusRtuFramer final : public BinaryFramer {
public:
    // A pause of 1.5 characters at 9600 bit/s ends a frame; a longer one
    // leaves a partial frame behind.
    ModbusRtuFramer() : BinaryFramer(std::chrono::milliseconds(5)) {}

    static std::string Wrap(std::string_view aduWithoutCrc) {
        std::string frame(aduWithoutCrc);
        const std::uint16_t crc = ModbusCrc16(aduWithoutCrc);
        frame += static_cast<char>(crc & 0xFF);
        frame += static_cast<char>(crc >> 8);
        return frame;
    }

protected:
    Scan scan(std::string_view pending) const override {
        if (pending.size() < 2) return {Scan::NeedMore};
        std::size_t length = 8;
        const std::uint8_t function = Octet(pending[1]);
        if (function == 0x0F || function == 0x10) {
            if (pending.size() < 7) return {Scan::NeedMore};
            length = 9 + Octet(pending[6]);
        } else if (function == 0 || function > 0x10) {
            return {Scan::NotAFrame, 1};
        }
        if (pending.size() < length) return {Scan::NeedMore};
        const std::uint16_t crc = ModbusCrc16(pending.substr(0, length - 2));
        const bool good =
            Octet(pending[length - 2]) == (crc & 0xFF) && Octet(pending[length - 1]) == (crc >> 8);
        return good ? Scan{Scan::Frame, length} : Scan{Scan::NotAFrame, 1};
    }
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The octets of ":<hex>LRC\r\n", checked; none for anything else.
std::optional<std::string> AsciiOctets(std::string_view frame) {
    if (frame.size() < 5 || frame.front() != ':' || frame.substr(frame.size() - 2) != "\r\n")
        return std::nullopt;
    const std::string_view digits = frame.substr(1, frame.size() - 3);
    if (digits.size() % 2 != 0) return std::nullopt;
    std::string octets;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        octets += static_cast<char>(high << 4 | low);
    }
    if (octets.size() < 2) return std::nullopt;
    const std::string_view body = std::string_view(octets).substr(0, octets.size() - 1);
    if (ModbusLrc(body) != Octet(octets.back())) return std::nullopt;
    octets.pop_back();
    return octets;
}

// ASCII: a frame runs from ":" to CR LF; one with a bad LRC or stray
// characters is dropped whole.
class ModbusAsciiFramer final : public BinaryFramer {
public:
    static constexpr std::size_t kMaxFrame = 513;

    static std::string Wrap(std::string_view octets) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string frame = ":";
        auto hex = [&frame](std::uint8_t octet) {
            frame += kHex[octet >> 4];
            frame += kHex[octet & 0x0F];
        };
        for (const char c : octets) hex(Octet(c));
        hex(ModbusLrc(octets));
        return frame + "\r\n";
    }

    // The LRC's last digit changes, so the frame still looks like one.
    void garble(std::string& reply, std::uint32_t& noise) const override {
        if (reply.size() < 3) return BinaryFramer::garble(reply, noise);
        char& digit = reply[reply.size() - 3];
        digit = digit == '0' ? '1' : '0';
    }
    void spoilCheck(std::string& reply, bool) const override {
        std::uint32_t unused = 0;
        garble(reply, unused);
    }

protected:
    Scan scan(std::string_view pending) const override {
        if (pending.front() != ':') return {Scan::NotAFrame, 1};
        const std::size_t end = pending.find("\r\n");
        if (end == std::string_view::npos)
            return pending.size() > kMaxFrame ? Scan{Scan::NotAFrame, 1} : Scan{Scan::NeedMore};
        const std::size_t length = end + 2;
        return {AsciiOctets(pending.substr(0, length)) ? Scan::Frame : Scan::NotAFrame, length};
    }
};

std::unique_ptr<BinaryFramer> MakeFramer(ModbusSlaveFraming framing) {
    std::unique_ptr<BinaryFramer> framer;
    if (framing == ModbusSlaveFraming::Ascii)
        framer = std::make_unique<ModbusAsciiFramer>();
    else
        framer = std::make_unique<ModbusRtuFramer>();
    // The refusal of a busy or failing meter: exception 04 to whatever was
    // asked, in the slave's own framing.
    framer->setRefusal([framing](const std::string& request) {
        std::string function;
        if (framing == ModbusSlaveFraming::Rtu) {
            function = request.substr(1, 1);
        } else if (const auto octets = AsciiOctets(request)) {
            function = octets->substr(1, 1);
        }
        if (function.empty()) return std::string();
        const std::string adu = static_cast<char>(ModbusSlaveSimulator::kAddress) +
                                ExceptionPdu(Octet(function[0]), kDeviceFailure);
        return framing == ModbusSlaveFraming::Rtu ? ModbusRtuFramer::Wrap(adu)
                                                  : ModbusAsciiFramer::Wrap(adu);
    });
    return framer;
}

}  // namespace

ModbusSlaveSimulator::ModbusSlaveSimulator(ModbusSlaveFraming framing)
    : Instrument(MakeFramer(framing)),
      // A meter at work: temperatures in °F, a flow, its totals, the
      // calibration and the fluid, the probes' coefficients.
      values{72.5f,      55.25f,     120.0f,      15234.5f,   987.25f,     42.5f,
             21.75f,     1.0f,       0.0f,        1.0f,       0.5f,        0.5f,
             1.0f,       62.4f,      3.9083e-3f,  -5.775e-7f, -4.183e-12f, 0.0f,
             3.9083e-3f, -5.775e-7f, -4.183e-12f, 0.0f},
      framing_(framing) {
    // The readback asks for the port set to 9600 bit/s, the Dune page's speed.
    faults.expectedBaud = InfoOf(Model::Dune).baud;
}

std::string ModbusSlaveSimulator::Answer(std::string_view pdu) const {
    const std::uint8_t function = Octet(pdu[0]);
    if (function != kReadHolding) return ExceptionPdu(function, kIllegalFunction);
    if (pdu.size() != 5) return ExceptionPdu(function, kIllegalValue);
    const int start = Octet(pdu[1]) << 8 | Octet(pdu[2]);
    const int count = Octet(pdu[3]) << 8 | Octet(pdu[4]);
    if (count < 1 || count > 125) return ExceptionPdu(function, kIllegalValue);
    if (start + count > kRegisters) return ExceptionPdu(function, kIllegalAddress);
    std::string reply{static_cast<char>(function), static_cast<char>(2 * count)};
    for (int r = start; r < start + count; ++r) {
        const std::uint32_t bits =
            std::bit_cast<std::uint32_t>(values[static_cast<std::size_t>(r / 2)]);
        // The first register of a value holds its low 16 bits.
        const auto word = static_cast<std::uint16_t>(r % 2 == 0 ? bits & 0xFFFF : bits >> 16);
        reply += static_cast<char>(word >> 8);
        reply += static_cast<char>(word & 0xFF);
    }
    return reply;
}

std::string ModbusSlaveSimulator::handleFrame(const std::string& frame, Duration) {
    std::string adu;
    if (framing_ == ModbusSlaveFraming::Rtu) {
        adu = frame.substr(0, frame.size() - 2);
    } else if (const auto octets = AsciiOctets(frame)) {
        adu = *octets;
    }
    // Other slaves' requests (and broadcasts, which get no answer) pass by.
    if (adu.size() < 2 || Octet(adu[0]) != kAddress) return {};
    ++requests;
    const std::string reply = static_cast<char>(kAddress) + Answer(std::string_view(adu).substr(1));
    return framing_ == ModbusSlaveFraming::Rtu ? ModbusRtuFramer::Wrap(reply)
                                               : ModbusAsciiFramer::Wrap(reply);
}

}  // namespace vantrel::sim
