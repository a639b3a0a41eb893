#pragma once
// Whether a path the user names as a serial port is one: a terminal device
// (a serial adapter, a built-in port, a pseudo-terminal), not another kind
// of device or a file. Told without opening the device where the system
// lists its terminal drivers, so no line is disturbed.
#include <string>

namespace vantrel {

// False, with the reason in `why`, when `path` is known not to be a
// terminal device. A device that cannot be told apart (no driver list, and
// it cannot be opened to ask) counts as one; opening it later says more.
bool IsTerminalDevice(const std::string& path, std::string& why);

// Whether the device a port's path names is there now (a link that leads
// nowhere is not); told without opening it. On Windows, whether the system
// lists the COM port.
bool PortDeviceExists(const std::string& path);

}  // namespace vantrel
