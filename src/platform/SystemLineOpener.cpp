#include "platform/SystemLineOpener.h"

#include <cerrno>

namespace vantrel {
namespace {
// Placeholder until the port map and the POSIX line are in place.
class NoPortsOpener final : public LineOpener {
public:
    std::unique_ptr<SerialLine> open(int, int& err) override {
        err = ENOENT;
        return nullptr;
    }
};
}  // namespace

std::shared_ptr<LineOpener> SystemLineOpener() { return std::make_shared<NoPortsOpener>(); }
}  // namespace vantrel
