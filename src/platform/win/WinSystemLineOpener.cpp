/*
 * Opens serial lines on Windows. SystemLineOpener hands out a ComPortOpener, whose open maps a COM
 * number to a device path through PortMap, then passes that path to WinSerialLine::Open.
 */
#include <cerrno>

#include "platform/PortMap.h"
#include "platform/SystemLineOpener.h"
#include "platform/win/WinSerialLine.h"

namespace vantrel {
namespace {
// COM number -> \\.\COM<n> -> the port, opened exclusively.
class ComPortOpener final : public LineOpener {
public:
    std::unique_ptr<SerialLine> open(int portNumber, int& err) override {
        const auto path = PortMap().PathFor(portNumber);
        // A number with no mapped path fails as ENOENT.
        if (!path) {
            err = ENOENT;
            return nullptr;
        }
        return OpenSystemLine(*path, err);
    }
};
}  // namespace

std::unique_ptr<SerialLine> OpenSystemLine(const std::string& path, int& err) {
    return WinSerialLine::Open(path, err);
}

std::shared_ptr<LineOpener> SystemLineOpener() {
    return std::make_shared<ComPortOpener>();
}
}  // namespace vantrel
