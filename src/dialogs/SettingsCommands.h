#pragma once
// The command line's get and set for the flow monitors: the settings as
// their dialogs show them, and changes checked as the dialogs check them,
// written with the same driver and confirmed by reading them back.
#include <iosfwd>
#include <string>
#include <vector>

#include "devices/ModelTable.h"

class CSerialPort;

// Exit codes: 0 done; 1 no answer, a refused change or a setting that did
// not stick; 2 usage (unknown field, bad value, a model without settings).
// The caller holds the port's exchange guard.
int GetFlowMonitorSettings(Model model, CSerialPort& port, bool json, std::ostream& out,
                           std::ostream& err);
int SetFlowMonitorSettings(Model model, CSerialPort& port,
                           const std::vector<std::string>& assignments, std::ostream& out,
                           std::ostream& err);

// Checks FIELD=VALUE arguments before anything is opened or sent; false
// (with the reason in `err`) on a usage error.
bool CheckAssignments(Model model, const std::vector<std::string>& assignments, std::ostream& err);
