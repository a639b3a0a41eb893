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
    Halted,      // an object had no name
    Completed,   // every object was read
};

// One ReadProperty exchange: the request out, the reply read into a zeroed
// buffer. A whole reply frame ends the read at once; anything else ends
// after 2.5 s of quiet.
MsTpReplyBuffer ExchangeReadProperty(CSerialPort& port, std::uint32_t objectIdentifier,
                                     std::uint8_t property);

// "%s = %f " of the name and value, then the unit's text.
std::string MstpObjectLine(std::string_view name, double value, std::uint32_t units);

// Runs the whole readback on `port` (null or `online` false: offline),
// handing each line to `addLine` as it is made. Holds the port's exchange
// guard throughout; waits 100 ms, pumping messages, after each object.
MstpReadbackEnd RunMstpReadback(CSerialPort* port, bool online,
                                const std::function<void(const std::string&)>& addLine);

}  // namespace vantrel::netproto
