#pragma once
// Which serial ports exist and which device each number means: what the
// connection code and the Comm Settings dialog ask of the system. Tests hand
// in a fixed list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PortCatalog {
public:
    virtual ~PortCatalog() = default;
    // Ascending port numbers (1 to 255) whose device exists, busy ones included.
    virtual std::vector<std::uint32_t> List() = 0;
    // The device path behind a number; empty when the number means nothing.
    virtual std::string PathOf(int port) = 0;
    // Gives a device path the user named a number, kept for later runs.
    // Returns the number, or -1 when the path cannot have one.
    virtual int AssignPath(const std::string& path) = 0;
    // Where serial devices and their stable names appear and vanish; watched
    // while a port list is shown or a port is open.
    virtual std::vector<std::string> DeviceFolders() { return {"/dev", "/dev/serial/by-id"}; }
};

// The system's ports: the port probe and the port map.
std::shared_ptr<PortCatalog> SystemPortCatalog();
