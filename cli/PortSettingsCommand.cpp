// vantrel-cli port-settings: the MS/TP and Modbus set-up dialogs. Assigns
// what is asked for (address, then bit rate, then Modbus framing), then
// prints the settings as the instrument reports them, as the dialog shows
// them. The assignments are not answered: the read afterwards decides.
#include <cstdio>
#include <string>

#include "cli/CliJournal.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/OptionPairs.h"
#include "devices/CDuneDevice.h"
#include "devices/RecordField.h"
#include "models/RecordJournal.h"
#include "rules/NetworkPortView.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli port-settings --model dune --variant bn|mb (--port N | --device PATH |\n"
    "       --demo) [--address 0-255] [--bit-rate 9600|19200|38400|76800]\n"
    "       [--format ASCII|RTU] [--json]\n"
    "  reads (after setting what is given) the network port's address, bit rate and,\n"
    "  for the Modbus meter, its framing; exit 1 when a value cannot be read or the\n"
    "  instrument did not take a setting\n";

// The row of `text` in `rows`, or -1.
template <class Rows>
int RowOf(const Rows& rows, const std::string& text) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text) return static_cast<int>(i);
    return -1;
}

struct Shown {
    const char* label;
    const char* jsonName;
    const char* setting;  // as a refusal names it
    std::string value;
    std::string wanted = {};  // as the read shows it; empty when not set by this run
    std::string asked = {};   // as given, when the read shows it otherwise
};

}  // namespace

int RunPortSettings(const CliArgs& args) {
    const CommandStart start = StartInstrumentCommand(
        args, {"port-settings", kUsage, true,
               [](const ModelBinding& b) { return b.can.networkTools; }, "has no network port"});
    if (!start.target) return start.exitCode;
    const CliTarget& target = *start.target;
    const auto options = ParseOptionPairs(target.rest, {"--address", "--bit-rate", "--format"},
                                          "port-settings", kUsage);
    if (!options) return 2;
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "vantrel-cli port-settings: %s\n%s", why.c_str(), kUsage);
        return 2;
    };
    const bool modbus = target.variant->can.networkPort == NetworkPort::Modbus;
    if (!target.variant->can.portSetup)
        return refuse("the network port is on the BACnet (bn) and Modbus (mb) meters");

    std::optional<int> address;
    int bitRateCode = -1;
    int formatCode = -1;
    if (const auto it = options->find("--address"); it != options->end()) {
        // The range of the instrument's own address setting.
        address = NumberIn(it->second, kDuneNetAddressMin, kDuneNetAddressMax);
        if (!address)
            return refuse("--address takes " + std::to_string(kDuneNetAddressMin) + " to " +
                          std::to_string(kDuneNetAddressMax));
    }
    if (const auto it = options->find("--bit-rate"); it != options->end()) {
        bitRateCode = RowOf(kPortBitRateTexts, it->second);
        if (bitRateCode < 0) return refuse("--bit-rate takes 9600, 19200, 38400 or 76800");
    }
    if (const auto it = options->find("--format"); it != options->end()) {
        if (!modbus) return refuse("--format is for the Modbus meter (--variant mb)");
        formatCode = RowOf(kPortFormatTexts, it->second);
        if (formatCode < 0) return refuse("--format takes ASCII or RTU");
    }

    CSerialPort port;
    if (!OpenTarget(target, port)) return 1;
    CSerialPort::ExchangeGuard guard(port);
    CliDriverState state;
    CDuneDevice device(state.Context(port));
    // A change is journaled: the instrument's identity (from its record) and
    // its port settings as read before the first assignment, then as read
    // after the last.
    const bool changing = address || bitRateCode >= 0 || formatCode >= 0;
    CliJournal journal("port-settings", target, port);
    JournalValues sent;
    if (changing && journal.Enabled()) {
        if (const auto record = BindingOf(*target.model).settings(*target.variant);
            ReadSettings(*record, state.Context(port)) == 0)
            journal.TakeIdentity(record->Json());
        const NetworkPortView found = ReadNetworkPortView(device, modbus);
        journal.Intent().asFound = PortJournalValues(found.address, found.bitRate, found.format);
        if (address) sent.emplace_back("Address", std::to_string(*address));
        if (bitRateCode >= 0)
            sent.emplace_back("BaudRate", kPortBitRateTexts[static_cast<std::size_t>(bitRateCode)]);
        if (formatCode >= 0)
            sent.emplace_back("Format",
                              JsonQuoted(kPortFormatTexts[static_cast<std::size_t>(formatCode)]));
        journal.Intent().sent = sent;
        journal.Begin();
    }
    if (address) device.SetNetworkAddress(*address);
    if (bitRateCode >= 0) device.SetBitRate(bitRateCode);
    if (formatCode >= 0) device.SetModbusMode(formatCode + 1);
    const NetworkPortView view = ReadNetworkPortView(device, modbus);
    if (changing) {
        const JournalValues left = PortJournalValues(view.address, view.bitRate, view.format);
        journal.Finish(ReadBackResult(sent, left), left);
    }

    // The port reads an address of 0 back as 1: that is all its read can
    // confirm of it.
    std::string shownAddress = address ? std::to_string(*address) : "";
    if (address == 0) {
        shownAddress = "1";
        std::fprintf(stderr,
                     "vantrel-cli port-settings: note: the port reads address 0 back as 1, so the "
                     "read cannot tell 0 from 1\n");
    }
    std::vector<Shown> shown{
        {"Current Address", "Address", "address", view.address, shownAddress,
         address ? std::to_string(*address) : ""},
        {"Current Baud Rate", "BaudRate", "bit rate", view.bitRate,
         bitRateCode >= 0 ? std::string(kPortBitRateTexts[static_cast<std::size_t>(bitRateCode)])
                          : ""},
    };
    if (modbus)
        shown.push_back({"Current Format", "Format", "format", view.format,
                         formatCode >= 0
                             ? std::string(kPortFormatTexts[static_cast<std::size_t>(formatCode)])
                             : ""});
    int exitCode = 0;
    std::string json = "{";
    for (const Shown& s : shown) {
        if (target.json)
            json +=
                (json.size() > 1 ? ", " : "") + JsonQuoted(s.jsonName) + ": " + JsonQuoted(s.value);
        else
            std::printf("%s: %s\n", s.label, s.value.c_str());
        if (s.value == kPortReadError) {
            exitCode = 1;
        } else if (!s.wanted.empty() && s.value != s.wanted) {
            std::fprintf(stderr, "vantrel-cli port-settings: the instrument did not take %s %s\n",
                         s.setting, (s.asked.empty() ? s.wanted : s.asked).c_str());
            exitCode = 1;
        }
    }
    if (target.json) std::printf("%s}\n", json.c_str());
    return exitCode;
}
