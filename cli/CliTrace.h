#pragma once
// --trace FILE: the traffic of the command, in the listing the window's
// Traffic Monitor saves, written when the command ends.
#include <string>

#include "cli/Commands.h"
#include "serial/CSerialPort.h"

// Takes "--trace FILE" out of the arguments (any command accepts it).
// False, with the reason printed, when FILE is missing or could not be
// written (a missing folder, a device): found before anything is sent.
bool TakeTraceOption(CliArgs& args);
// Records the traffic of `port` when a trace was asked for.
void TraceCommandPort(CSerialPort& port);
// Writes the trace file when one was asked for. A file that still cannot
// be written is warned about; the command's own exit code stands, since
// what it did to the instrument is done.
int FinishTrace(int exitCode);
