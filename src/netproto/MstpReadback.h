#pragma once
// The MS/TP readback of an energy meter's network port: the device name,
// then name, present value and units of analog inputs 1-5 and analog values
// 1-17, one line per object. The dialog lists the lines and the command
// line prints them, so the two show the same.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "netproto/MsTpReadProperty.h"

class CSerialPort;

namespace vantrel::netproto {

inline constexpr std::string_view kMstpPortClosed = "Comm Port Closed";
inline constexpr std::string_view kMstpHalted = "Error Reading - Readback Halted!";
// The meter's device object, instance 3000001.
inline constexpr std::uint32_t kMeterDeviceObject = ObjectIdentifier(kObjectTypeDevice, 3000001);

enum class MstpReadbackEnd {
    PortClosed,  // offline: nothing was sent
    Halted,      // an object had no name, or a reply was no good frame
    Completed,   // every object was read
};

// One ReadProperty exchange as it went.
struct MsTpExchange {
    // Some octets came back, yet not as one whole frame whose CRCs hold:
    // the exchange failed, and nothing of it is read.
    bool badFrame = false;
    // A good frame's octets; zeros when nothing (or no good frame) came, so
    // that a silent meter reads as it always has (no name, 0, no unit).
    MsTpReplyBuffer reply{};
};

// One ReadProperty exchange: the request out, the reply read into a zeroed
// buffer. The read ends as soon as a frame is whole or cannot be a good one;
// when nothing comes, after 2.5 s of quiet.
MsTpExchange ExchangeReadProperty(CSerialPort& port, std::uint32_t objectIdentifier,
                                  std::uint8_t property);

// "%s = %f " of the name and value, then the unit's text. The name is shown
// with its control characters replaced.
std::string MstpObjectLine(std::string_view name, double value, std::uint32_t units);

// The line that names the object and property whose reply was no good
// frame ("Invalid reply from analog-value 3 (present-value)").
std::string MstpInvalidReplyLine(std::uint32_t objectIdentifier, std::uint8_t property);

// Runs the whole readback on `port` (null or `online` false: offline),
// handing each line to `addLine` as it is made. Holds the port's exchange
// guard throughout; waits 100 ms, pumping messages, after each object.
MstpReadbackEnd RunMstpReadback(CSerialPort* port, bool online,
                                const std::function<void(const std::string&)>& addLine);

}  // namespace vantrel::netproto
