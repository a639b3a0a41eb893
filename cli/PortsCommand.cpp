#include "cli/Commands.h"

int RunPorts(const CliArgs&) { return 1; }
