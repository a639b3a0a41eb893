/*
 * Opens real ports. A COM number is turned into a device path through a port map built anew on
 * each open, and that path is opened as a PosixSerialLine.
 */
#include "platform/SystemLineOpener.h"

#include <cerrno>

#include "platform/PortMap.h"
#include "platform/PosixSerialLine.h"

namespace vantrel {
namespace {
// COM number -> path through a freshly built port map -> exclusive tty.
class PortMapOpener final : public LineOpener {
public:
    std::unique_ptr<SerialLine> open(int portNumber, int& err) override {
        const auto path = PortMap().PathFor(portNumber);
        if (!path) {
            // A number the port map has no path for fails with ENOENT.
            err = ENOENT;
            return nullptr;
        }
        return OpenSystemLine(*path, err);
    }
};
}  // namespace

std::unique_ptr<SerialLine> OpenSystemLine(const std::string& path, int& err) {
    return PosixSerialLine::Open(path, err);
}

std::shared_ptr<LineOpener> SystemLineOpener() {
    return std::make_shared<PortMapOpener>();
}
}  // namespace vantrel
