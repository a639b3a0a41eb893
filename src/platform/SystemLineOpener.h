#pragma once
// The opener for real ports: COM number -> device path (port map) -> tty.
#include <memory>

#include "platform/SerialLine.h"

namespace vantrel {
std::shared_ptr<LineOpener> SystemLineOpener();
}
