// vantrel-cli report: the parameter dialog's commissioning record as a
// one-page PDF (model, variant, firmware, port, date, every setting as the
// dialog shows it, the live values of one poll).
#include <cstdio>
#include <ctime>
#include <iostream>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "devices/ReadRetry.h"
#include "models/ReportContent.h"
#include "models/SettingsRecordAccess.h"
#include "platform/FileTarget.h"
#include "report/ReportPdf.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli report --model MODEL [--variant V] (--port N | --device PATH | --demo) "
    "--pdf FILE\n"
    "  reads the settings and polls once, then writes a one-page commissioning record\n";

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string PortText(const CliTarget& target, const CSerialPort& port) {
    std::string where = target.demo             ? "demo simulator"
                        : target.device.empty() ? "COM" + std::to_string(port.PortNumber())
                                                : target.device;
    return where + " @ " + std::to_string(InfoOf(*target.model).baud) + "bps";
}

}  // namespace

int RunReport(const CliArgs& given) {
    CliArgs args = given;
    std::string pdfPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--pdf") continue;
        if (i + 1 >= args.size() || args[i + 1].empty()) break;
        pdfPath = args[i + 1];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        break;
    }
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
    {
        CSerialPort::ExchangeGuard guard(port);
        CliDriverState state{.n2Address = target.n2Address};
        const DriverContext context = state.Context(port);
        auto record = binding.settings(*target.variant);
        if (ReadWithRetry([&] { return record->ReadAll(context); }) != 0) {
            std::fprintf(stderr, "Error Communicating to Module, Check Serial and Power Cables\n");
            return 1;
        }
        SettingsRecordAccess access(*record);
        if (const auto version = record->FieldIndex("Version"))
            sheet.firmware = FieldValueText(record->Get(*version));
        AddShownSettings(binding, *target.variant, access, sheet);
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
