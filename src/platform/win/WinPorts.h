#pragma once
// The COM ports Windows has now: the numbers come from the serial-device
// map, the friendly names ("USB Serial Port (COM5)") from the ports' device
// entries where the system keeps them.
#include <optional>
#include <string>
#include <vector>

#include "platform/win/WinRegistry.h"

namespace vantrel::win {

struct ComPort {
    int number = 0;            // 5 for COM5
    std::string device;        // the driver's device name ("\Device\Serial0")
    std::string friendlyName;  // empty where the system has none
};

// The number of a port name: "COM5", "com5" or "\\.\COM5" -> 5; none for
// anything else or a number outside 1..255.
std::optional<int> ComNumber(const std::string& name);

// Ascending by number, each number once. `map` is the key to read (tests
// hand in one of their own).
std::vector<ComPort> ListComPorts(const std::string& map = kSerialDeviceMap);

}  // namespace vantrel::win
