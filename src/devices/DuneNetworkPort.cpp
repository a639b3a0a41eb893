// The network meters' port set-up through the service port: "A\r", "B\r"
// and "Q\r" read the network address, bit rate and Modbus framing; "A=",
// "B=" and "Q=" set them, paced and unanswered.
#include <array>
#include <cstdint>
#include <string>

#include "devices/CDuneDevice.h"
#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

// The reply is read into ten bytes: "\r\nB=76800\r\n" is cut after its CR.
constexpr std::size_t kPortReplyRoom = 10;
constexpr std::string_view kLineEnd = "\r\n";

// The text right after the first `key`; npos-safe (empty when absent).
std::string_view After(std::string_view reply, std::string_view key) {
    const std::size_t at = reply.find(key);
    return at == std::string_view::npos ? std::string_view() : reply.substr(at + key.size());
}

bool HoldsWholeValue(std::string_view reply, std::string_view key) {
    const std::size_t at = reply.find(key);
    return at != std::string_view::npos && reply.find(kLineEnd, at + key.size()) != reply.npos;
}

std::size_t CountLineEnds(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(kLineEnd); at != text.npos; at = text.find(kLineEnd, at + 2))
        ++count;
    return count;
}

}  // namespace

std::string CDuneDevice::ReadPortReply(std::string_view command, std::string_view key) {
    if (!context_.port) return {};
    CSerialPort& port = *context_.port;
    port.Write(command);
    // The reply is a line between two CR LFs: it ends there rather than after
    // half a second of silence. One that does not hold the key and its value
    // by then is read on the plain way, so the text is what that read gives.
    std::array<char, kPortReplyRoom + 1> buffer{};
    std::size_t length = kPortReplyRoom;
    port.ReadUntil(buffer.data(), length, "\r\n", 2, 1);
    std::string reply(buffer.data(), length);
    const bool endedOnLineEnds = CountLineEnds(reply) >= 2;
    if (endedOnLineEnds && !HoldsWholeValue(reply, key) && reply.size() < kPortReplyRoom) {
        std::string rest;
        port.Read(rest, kPortReplyRoom - reply.size(), 0);
        reply += rest;
    }
    return reply;
}

int CDuneDevice::ReadNetworkAddress() {
    static constexpr std::string_view kKey = "A=";
    const std::string reply = ReadPortReply("A\r", kKey);
    if (reply.find(kKey) == std::string::npos) return kPortKeyMissing;
    std::string value;
    ExtractReplyField(kKey, reply, value);
    const std::int32_t address = LeadingInteger(value);
    return address < 1 || address > 255 ? 1 : address;
}

int CDuneDevice::ReadBitRate() {
    static constexpr std::string_view kKey = "B=";
    const std::string reply = ReadPortReply("B\r", kKey);
    if (reply.find(kKey) == std::string::npos) return kPortNoValue;
    const std::string_view rate = After(reply, kKey);
    static constexpr std::array<std::string_view, 4> kRates{"9600", "19200", "38400", "76800"};
    for (std::size_t code = 0; code < kRates.size(); ++code)
        if (rate.starts_with(kRates[code])) return static_cast<int>(code);
    return 0;
}

int CDuneDevice::ReadModbusMode() {
    static constexpr std::string_view kKey = "Q=";
    const std::string reply = ReadPortReply("Q\r", kKey);
    if (reply.find(kKey) == std::string::npos) return kPortNoValue;
    // Ten bytes leave room for "ASCI" only.
    return After(reply, kKey).starts_with("RTU") ? 2 : 1;
}

void CDuneDevice::SendPortSetting(char key, int value) {
    if (!context_.port) return;
    const auto wrapped = static_cast<unsigned>(static_cast<std::uint8_t>(value));
    SendPaced(*context_.port, std::string(1, key) + "=" + std::to_string(wrapped) + "\r");
}

int CDuneDevice::SetNetworkAddress(int address) {
    SendPortSetting('A', address);
    return 0;
}

int CDuneDevice::SetBitRate(int code) {
    SendPortSetting('B', code);
    return 0;
}

int CDuneDevice::SetModbusMode(int code) {
    SendPortSetting('Q', code);
    return 0;
}
