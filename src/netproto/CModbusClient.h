#pragma once
// The small Modbus master of the readbacks: function 3 to slave 1 over the
// borrowed port, in the framing the meter is set to.
#include <array>
#include <cstddef>
#include <cstdint>

#include "netproto/ModbusFraming.h"

class CSerialPort;

class CModbusClient {
public:
    // The meter's own codes for its two framings.
    static constexpr int kFramingAscii = 1;
    static constexpr int kFramingRtu = 2;
    static constexpr std::uint8_t kSlave = 1;
    // The data of the longest reply a slave may send.
    static constexpr std::size_t kDataRoom = 253;
    // The most registers one request may ask for.
    static constexpr int kMaxRegisters = 125;

    void SetPort(CSerialPort* port) { port_ = port; }
    // 0 when the code is one of the two framings; -1 (and no change) else.
    int SetFraming(int code);
    int Framing() const { return static_cast<int>(framing_); }

    // One request for `count` registers from `start`: `count` when the reply
    // is valid, else 0. Either way the data octets of what came back (zeros
    // where nothing did) are then in the buffer. A count the protocol does
    // not allow, or a range past the last register, sends nothing.
    int ReadHoldingRegisters(int start, int count);

    // The single-precision number whose low 16 bits are register r and high
    // 16 bits register r + 1; 0 for registers outside the buffer.
    float RegisterFloat(int r) const;
    const std::array<std::uint8_t, kDataRoom>& Data() const { return data_; }

private:
    CSerialPort* port_ = nullptr;
    vantrel::netproto::ModbusFraming framing_ = vantrel::netproto::ModbusFraming::Ascii;
    std::array<std::uint8_t, kDataRoom> data_{};
    // The frame gap is owed before the next request, not after the reply, so
    // a single read ends the moment its reply is whole.
    vantrel::Duration quietUntil_{};
};
