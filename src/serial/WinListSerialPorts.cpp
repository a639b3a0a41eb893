// The port probe on Windows: every port the system's serial-device map
// lists, busy ones included, nothing opened.
#include "platform/PortMap.h"
#include "serial/ListSerialPorts.h"

int ListSerialPorts(std::vector<std::uint32_t>& list) {
    list.clear();
    for (const auto& [n, path] : vantrel::PortMap().Entries())
        list.push_back(static_cast<std::uint32_t>(n));
    return 1;
}
