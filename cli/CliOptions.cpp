#include "cli/CliOptions.h"

std::optional<CliTarget> ParseTarget(const CliArgs&) { return std::nullopt; }
bool OpenTarget(const CliTarget&, CSerialPort&) { return false; }
