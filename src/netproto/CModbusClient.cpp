/*
 * Reads holding registers from slave 1. ReadHoldingRegisters builds and frames the request, waits
 * out any frame gap still owed, reads until the reply is whole or the line goes quiet, then copies
 * the data octets into data_ whether or not the reply checked out. RegisterFloat builds floats
 * from those octets.
 */
#include "netproto/CModbusClient.h"

#include <bit>
#include <optional>
#include <string>

#include "netproto/FramedReply.h"
#include "serial/CSerialPort.h"

using vantrel::netproto::DecodeModbusReply;
using vantrel::netproto::ModbusFraming;

namespace {

// The reply is read into 256 octets, one kept for the terminating NUL.
constexpr std::size_t kReplyRoom = 255;
// Registers run from 0 to FFFF, so start + count may reach this but not pass it: start FFF0 with
// count 16 is allowed, count 17 is not.
constexpr int kRegisterSpace = 0x10000;
// Slave, function and byte count ahead of the data.
constexpr std::size_t kReplyHead = 3;

}  // namespace

int CModbusClient::SetFraming(int code) {
    if (code != kFramingAscii && code != kFramingRtu) return -1;
    framing_ = static_cast<ModbusFraming>(code);
    return 0;
}

int CModbusClient::ReadHoldingRegisters(int start, int count) {
    // Cleared before any check, so a rejected call leaves zeros rather than the previous reply.
    data_.fill(0);
    if (count < 1 || count > kMaxRegisters || start < 0 || start + count > kRegisterSpace) return 0;
    if (!port_) return 0;
    const auto n = static_cast<std::size_t>(count);
    const std::string request = vantrel::netproto::ReadHoldingRegistersRequest(
        kSlave, static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count));
    const vantrel::Duration now = port_->Clock().now();
    // quietUntil_ was set after the previous reply, so the gap is kept here without slowing the
    // previous call's return.
    if (now < quietUntil_) port_->Wait(quietUntil_ - now);
    port_->Write(EncodeModbusFrame(framing_, request));

    const auto framing = framing_;
    const std::size_t length = vantrel::netproto::ModbusReplyLength(framing, n);
    // Whole when the full length is in and checks out; anything longer or
    // invalid is left to the quiet-time rule.
    auto missing = [framing, n, length](std::string_view got) -> std::optional<std::size_t> {
        // Example: 44 registers in RTU make 93 octets; with 60 in, 33 more are asked for.
        if (got.size() < length) return length - got.size();
        if (got.size() == length && DecodeModbusReply(framing, got, n).valid) return 0;
        // Longer than a whole reply, or exactly whole but failing its check: no frame, so the read
        // goes on until the line is quiet.
        return std::nullopt;
    };
    const std::string received = vantrel::netproto::ReadFramedReply(
        *port_, kReplyRoom, vantrel::netproto::ModbusQuietCount(framing), missing,
        vantrel::Duration{});
    quietUntil_ = port_->Clock().now() + vantrel::netproto::ModbusFrameGap(port_->BaudRate());

    const auto reply = DecodeModbusReply(framing, received, n);
    // The data start at octet 3 of the decoded reply, which is zero-filled where nothing arrived.
    for (std::size_t i = 0; i < 2 * n; ++i) data_[i] = reply.octets[kReplyHead + i];
    return reply.valid ? count : 0;
}

float CModbusClient::RegisterFloat(int r) const {
    // 2r + 3 is the last octet of register r + 1, so r can be at most 124 in the 253-octet buffer.
    if (r < 0 || static_cast<std::size_t>(2 * r + 3) >= data_.size()) return 0.0f;
    const auto at = static_cast<std::size_t>(2 * r);
    auto word = [this](std::size_t i) {
        return static_cast<std::uint32_t>(data_[i]) << 8 | data_[i + 1];
    };
    // Register r is the low word and r + 1 the high word, each most significant octet first.
    return std::bit_cast<float>(word(at + 2) << 16 | word(at));
}
