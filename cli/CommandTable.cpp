// The commands of vantrel-cli, in one table that both dispatches and lists
// them in the usage.
#include <cstdio>

#include "cli/Commands.h"

namespace {

#ifndef VANTREL_HAVE_REPORT
// Stands in for "report" when it is not compiled in, so the command is still listed and
// dispatched, and exits 2.
int RunReportNotBuilt(const CliArgs&) {
    std::fprintf(stderr, "vantrel-cli: report is built with the user interface only\n");
    return 2;
}
#endif

// The order here is the usage order. A summaryColumn of 8 or 16 sets where the summary starts;
// "modbus-readback" has 15 characters against 8, so its summary starts two spaces after the name.
constexpr CliCommand kCommands[] = {
    {"ports", &RunPorts, 8, "list the serial ports by COM number (busy ones marked)"},
    {"poll", &RunPoll, 8, "read the live values of an instrument"},
    {"get", &RunGet, 8, "read an instrument's settings"},
    {"set", &RunSet, 8, "write an instrument's settings"},
    {"clear", &RunClear, 8, "clear an instrument's totals"},
    {"alarms", &RunAlarms, 8, "show the Cedar's alarm status window (--watch: every second)"},
    {"modbus-readback", &RunModbusReadback, 8, "read an energy meter's Modbus port three times"},
#ifdef VANTREL_HAVE_REPORT
    {"report", &RunReport, 8, "write a commissioning record (--pdf FILE)"},
#else
    {"report", &RunReportNotBuilt, 8, "write a commissioning record (--pdf FILE)"},
#endif
    {"mstp-readback", &RunMstpReadback, 8, "read a BACnet energy meter's objects over MS/TP"},
    {"zero-temps", &RunZeroTemps, 8, "zero the Dune BN/MB's temperature difference"},
    {"n2-scan", &RunN2Scan, 16, "list the instruments on an N2 line"},
    {"n2-set-address", &RunN2SetAddress, 16,
     "give an N2 instrument a new address (--from A --to B)"},
    {"port-settings", &RunPortSettings, 16,
     "read or set a network meter's address, bit rate, format"},
    {"history", &RunHistory, 16, "list the changes made to instruments, newest first"},
    {"restore", &RunRestore, 16, "put an instrument back as a journal entry found it"},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const CliCommand> CliCommands() {
    return kCommands;
}

// A linear search that returns the first row whose name matches exactly, or null for an unknown
// name.
const CliCommand* CommandByName(std::string_view name) {
    for (const CliCommand& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}
