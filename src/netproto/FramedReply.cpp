/*
 * Reads a reply in pieces sized by what the OctetsMissing callback says is still lacking. It
 * returns once the callback reports the frame done, and does one plain read of the remaining room
 * when the callback reports no frame.
 */
#include "netproto/FramedReply.h"

#include <algorithm>

#include "serial/CSerialPort.h"

namespace vantrel::netproto {

std::string ReadFramedReply(CSerialPort& port, std::size_t room, int quietCount,
                            const OctetsMissing& missing, Duration turnaround) {
    std::string received;
    for (;;) {
        const auto need = missing(received);
        if (!need) break;
        if (*need == 0) {
            port.Wait(turnaround);
            return received;
        }
        const std::size_t ask = std::min(*need, room - received.size());
        // The room is full, so nothing more can be read.
        if (ask == 0) return received;
        std::string part;
        port.Read(part, ask, quietCount);
        received += part;
        // The quiet time ended this piece, so it ends the plain read too.
        if (part.size() < ask) return received;
    }
    if (received.size() < room) {
        std::string rest;
        port.Read(rest, room - received.size(), quietCount);
        received += rest;
    }
    return received;
}

Duration TurnaroundAt(int bitsPerSecond, int bitTimes) {
    if (bitsPerSecond <= 0) return std::chrono::milliseconds(1);
    // Rounds up: 40 bit times at 9600 bit/s is 4.17 ms, so 5 ms.
    const long ms = (1000L * bitTimes + bitsPerSecond - 1) / bitsPerSecond;
    return std::chrono::milliseconds(std::max(1L, ms));
}

}  // namespace vantrel::netproto
