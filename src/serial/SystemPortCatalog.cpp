/*
 * Backs PortCatalog with the system: the list comes from the device-node probe, and path lookups
 * and assignments go to a fresh PortMap on each call.
 */
#include "serial/PortCatalog.h"
#include "platform/PortMap.h"
#include "serial/ListSerialPorts.h"

namespace {
class SystemPorts final : public PortCatalog {
public:
    std::vector<std::uint32_t> List() override {
        std::vector<std::uint32_t> ports;
        ListSerialPorts(ports);
        return ports;
    }
    std::string PathOf(int port) override {
        // A number the map does not know gives an empty path.
        return vantrel::PortMap().PathFor(port).value_or(std::string());
    }
    int AssignPath(const std::string& path) override { return vantrel::PortMap().AssignPath(path); }
};
}  // namespace

std::shared_ptr<PortCatalog> SystemPortCatalog() {
    return std::make_shared<SystemPorts>();
}
