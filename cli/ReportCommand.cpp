// vantrel-cli report: the parameter dialog's commissioning record as a PDF
// (model, variant, firmware, serial number, port, date, the tag and technician, every
// setting as the dialog shows it, the live values of one poll under the
// page's labels).
#include <cstdio>
#include <ctime>
#include <iostream>

#include "cli/CliOptions.h"
#include "cli/OptionPairs.h"
#include "cli/Commands.h"
#include "models/ReportContent.h"
#include "models/SettingsRecord.h"
#include "models/SettingsRecordAccess.h"
#include "platform/CSettingsKey.h"
#include "platform/FileTarget.h"
#include "report/ReportPdf.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli report --model MODEL [--variant V] (--port N | --device PATH | --demo) "
    "--pdf FILE [--tag TEXT] [--technician NAME]\n"
    "  reads the settings and polls once, then writes a commissioning record; the tag\n"
    "  and technician default to the ones the program's last report gave\n";

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string PortText(const CliTarget& target, const CSerialPort& port) {
    const std::string where =
        target.device.empty() ? "COM" + std::to_string(port.PortNumber()) : target.device;
    return ReportPortText(target.demo, where, InfoOf(*target.model).baud);
}

// Takes `--name VALUE` out of the arguments into `value`; a name without its
// value stays where it is, for the usage error that follows.
void TakeOption(CliArgs& args, const std::string& name, std::string& value) {
    std::optional<std::string> taken;
    if (TakeOptionValue(args, name, taken) && taken) value = *taken;
}

// The window's last report gave these; the options replace them.
std::string StoredText(const char* name) {
    CSettingsKey key;
    key.SetRootKey(CSettingsKey::CurrentUser);
    key.SetKey("Software\\Vantrel\\", false);
    return key.ReadString(name, "");
}

}  // namespace

int RunReport(const CliArgs& given) {
    CliArgs args = given;
    std::string pdfPath;
    TakeOption(args, "--pdf", pdfPath);
    std::string tag = StoredText("ReportTag");
    std::string technician = StoredText("ReportTechnician");
    TakeOption(args, "--tag", tag);
    TakeOption(args, "--technician", technician);
    const CommandStart start = StartInstrumentCommand(
        args, {"report", kUsage, false, [](const ModelBinding& b) { return b.settings != nullptr; },
               "has no settings to report yet"});
    if (!start.target) return start.exitCode;
    if (pdfPath.empty()) {
        std::fprintf(stderr, "vantrel-cli report: give --pdf FILE\n%s", kUsage);
        return 2;
    }
    // A file that could not be written is found before the instrument is read.
    if (std::string error; !vantrel::CheckFileTarget(pdfPath, error)) {
        std::fprintf(stderr, "vantrel-cli: cannot write %s: %s\n", pdfPath.c_str(), error.c_str());
        return 2;
    }
    const CliTarget& target = *start.target;
    const ModelBinding& binding = BindingOf(*target.model);
    CSerialPort port;
    if (!OpenTarget(target, port)) return 1;

    ReportSheet sheet;
    sheet.identity = IdentityOf(*target.model, *target.variant);
    sheet.port = PortText(target, port);
    sheet.date = Now();
    sheet.tag = tag;
    sheet.technician = technician;
    {
        CSerialPort::ExchangeGuard guard(port);
        CliDriverState state(target);
        const DriverContext context = state.Context(port);
        auto record = binding.settings(*target.variant);
        if (ReadSettings(*record, context) != 0) {
            std::fprintf(stderr, "Error Communicating to Module, Check Serial and Power Cables\n");
            return 1;
        }
        RecordAccess& access(*record);
        if (const auto version = record->FieldIndex("Version"))
            sheet.firmware = FieldValueText(record->Get(*version));
        AddShownSettings(binding, *target.variant, access, sheet);
        sheet.serialNumber = ReportSerialNumber(binding, *target.variant, context, access, true);
        if (binding.poll) AddLiveValues(binding.poll(context, *target.variant), sheet);
    }
    std::string error;
    if (!WriteReportPdf(sheet, pdfPath, error)) {
        std::fprintf(stderr, "vantrel-cli: cannot write %s: %s\n", pdfPath.c_str(), error.c_str());
        return 1;
    }
    std::printf("Report written to %s\n", pdfPath.c_str());
    return 0;
}
