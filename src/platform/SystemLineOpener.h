#pragma once
// The opener for real ports: COM number -> device path (port map) -> tty.
#include <memory>
#include <string>

#include "platform/SerialLine.h"

namespace vantrel {
std::shared_ptr<LineOpener> SystemLineOpener();
// The line of a port named by its path (a tty, or COM<n> on Windows), opened
// as the system opener opens it; for probes that need no number. On failure
// null, with `err` as LineOpener::open sets it.
std::unique_ptr<SerialLine> OpenSystemLine(const std::string& path, int& err);
}  // namespace vantrel
