// The Modbus master's reply reading over arbitrary bytes: the first octet
// picks the framing and the register count, the rest is the reply to every
// request. Decoding never reads outside what it was given, and the client's
// verdict over the port is exactly the decoder's over what fits its buffer
// (so ending a whole reply early never changes a result).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzReplyRig.h"
#include "netproto/CModbusClient.h"
#include "netproto/ModbusFraming.h"

namespace {

using vantrel::netproto::ModbusFraming;

// Every arrival from the host is one request.
class EachWriteIsARequest final : public vantrel::sim::Framer {
public:
    void feed(std::string_view bytes, vantrel::Duration,
              std::vector<std::string>& frames) override {
        frames.emplace_back(bytes);
    }
    std::string refusal(const std::string&) const override { return {}; }
    void garble(std::string&, std::uint32_t&) const override {}
    void truncate(std::string&) const override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const auto framing = (data[0] & 0x80) ? ModbusFraming::Ascii : ModbusFraming::Rtu;
    const int count = 1 + (data[0] & 0x7F) % CModbusClient::kMaxRegisters;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto decoded =
        vantrel::netproto::DecodeModbusReply(framing, reply, static_cast<std::size_t>(count));
    const std::size_t octets = 3 + 2 * static_cast<std::size_t>(count);
    if (decoded.octets.size() != octets + (framing == ModbusFraming::Rtu ? 2 : 1)) __builtin_trap();

    fuzzrig::FramedReplyRig rig(Model::Dune, std::make_unique<EachWriteIsARequest>(), reply);
    CModbusClient client;
    client.SetPort(&rig.port);
    client.SetFraming(static_cast<int>(framing));
    const int got = client.ReadHoldingRegisters(0, count);
    const bool expected = vantrel::netproto::DecodeModbusReply(framing, reply.substr(0, 255),
                                                               static_cast<std::size_t>(count))
                              .valid;
    if (got != (expected ? count : 0)) __builtin_trap();
    for (int r = 0; r + 1 < count; ++r) (void)client.RegisterFloat(r);
    return 0;
}
