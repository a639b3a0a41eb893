#pragma once
// Reading a framed reply without waiting out the quiet time: the read ends
// the moment the frame says it is whole (its length and check value are
// in), then keeps the protocol's gap before the next request. Anything that
// is not such a frame is read on the plain way, until the line has been
// quiet, so the bytes a caller sees are those a plain read would give.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

class CSerialPort;

namespace vantrel::netproto {

// How many octets the reply received so far still lacks: 0 when the read is
// done (a whole valid frame is in, or, for a reader that says so, what came
// can no longer be one and the caller rejects it without a quiet time);
// nullopt when it is no frame and the read goes on the plain way.
using OctetsMissing = std::function<std::optional<std::size_t>(std::string_view received)>;

// At most `room` octets; `quietCount` as for CSerialPort::Read.
std::string ReadFramedReply(CSerialPort& port, std::size_t room, int quietCount,
                            const OctetsMissing& missing, Duration turnaround);

// The gap a node keeps after a frame before it may send: `bitTimes` at
// the port's speed, rounded up to whole milliseconds.
Duration TurnaroundAt(int bitsPerSecond, int bitTimes);

}  // namespace vantrel::netproto
