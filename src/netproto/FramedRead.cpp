#include "netproto/FramedRead.h"

#include <algorithm>

#include "serial/CSerialPort.h"

namespace vantrel::netproto {

std::string ReadFramedReply(CSerialPort& port, std::size_t room, int quietCount,
                            const FrameShape& shape) {
    std::string reply;
    const std::size_t first = std::min(room, shape.length);
    port.Read(reply, first, quietCount);
    if (reply.size() < first || first == room) return reply;  // silence or a full buffer
    if (shape.isWhole(reply)) {
        port.Wait(shape.gap);
        return reply;
    }
    // A frame's worth that does not check out: read on as the plain read.
    std::string rest;
    port.Read(rest, room - reply.size(), quietCount);
    return reply + rest;
}

Duration ModbusFrameGap(int baudRate) {
    using std::chrono::microseconds;
    if (baudRate <= 0 || baudRate > 19200) return microseconds(1750);
    return microseconds(3'500'000LL * 11 / baudRate + 1);
}

}  // namespace vantrel::netproto
