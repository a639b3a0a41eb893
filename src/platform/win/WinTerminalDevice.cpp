// On Windows a serial port is named by its COM number; nothing else the
// user can name is one.
#include "platform/TerminalDevice.h"
#include "platform/win/WinPorts.h"

namespace vantrel {

bool IsTerminalDevice(const std::string& path, std::string& why) {
    if (win::ComNumber(path)) return true;
    why = "it is not a COM port (COM1 to COM255)";
    return false;
}

bool PortDeviceExists(const std::string& path) {
    const auto number = win::ComNumber(path);
    if (!number) return false;
    for (const auto& port : win::ListComPorts())
        if (port.number == *number) return true;
    return false;
}

}  // namespace vantrel
