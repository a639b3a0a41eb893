#pragma once
// A reply read as the quiet-time rule reads it, but ended the moment a whole
// frame is in: the read stops at the frame's length, and when what came is a
// whole, valid frame the exchange is over after the protocol's gap. Anything
// else reads on exactly as the plain read would, so the bytes (and every
// verdict drawn from them) stay the same, only sooner.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

class CSerialPort;

namespace vantrel::netproto {

struct FrameShape {
    std::size_t length;                             // octets of a whole frame
    std::function<bool(std::string_view)> isWhole;  // the frame checks out
    Duration gap;                                   // silence owed before the next request
};

// At most `room` bytes, ending after (quietCount + 1) × 500 ms of silence,
// when `room` bytes are in, or when a whole frame of `shape` is.
std::string ReadFramedReply(CSerialPort& port, std::size_t room, int quietCount,
                            const FrameShape& shape);

// 3.5 character times of 11 bits at the port's speed, 1.75 ms above
// 19200 bit/s: the pause that marks the end of a Modbus frame.
Duration ModbusFrameGap(int baudRate);

}  // namespace vantrel::netproto
