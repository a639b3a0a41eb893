// vantrel-cli poll: one poll of an Alder or a Birch, as the main window does
// it (two read attempts, the rate in the instrument's display unit), printed
// as text or as one JSON object.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"
#include "devices/FlowDisplay.h"
#include "devices/ReplyHelpers.h"
#include "dialogs/RecordFields.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli poll --model alder|birch (--port N | --device PATH | --demo) [--json]\n";
constexpr const char* kCommError = "Communication Error, Check Cables & Try Again";

struct PollResult {
    FlowDisplayTexts shown;
    std::string recordJson;
};

// Two attempts, as every caller of a full read makes.
template <typename Device, typename Record>
std::optional<PollResult> PollFlowMonitor(CSerialPort& port) {
    DriverContext context;
    context.port = &port;
    Device device(context);
    Record record;
    if (device.ReadAll(record) != kReadOk && device.ReadAll(record) != kReadOk) return std::nullopt;
    return PollResult{
        MakeFlowDisplay(device.RateUnits(), record.CurrentRate, record.UnitsCode, record.Version),
        RecordJson(record)};
}

void Print(const PollResult& result, bool json) {
    if (!json) {
        std::printf("Flow Rate: %s %s\nVersion: %s\n", result.shown.FlowRate.c_str(),
                    result.shown.FlowRateUnits.c_str(), result.shown.Version.c_str());
        return;
    }
    const std::string out = "{\"FlowRate\": " + JsonQuoted(result.shown.FlowRate) +
                            ", \"FlowRateUnits\": " + JsonQuoted(result.shown.FlowRateUnits) +
                            ", \"Version\": " + JsonQuoted(result.shown.Version) +
                            ", \"record\": " + result.recordJson + "}";
    std::printf("%s\n", out.c_str());
}

}  // namespace

int RunPoll(const CliArgs& args) {
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
    }
    const auto target = ParseTarget(args);
    if (!target) return 2;
    if (!target->rest.empty()) {
        std::fprintf(stderr, "vantrel-cli poll: unknown argument '%s'\n%s",
                     target->rest.front().c_str(), kUsage);
        return 2;
    }
    if (target->model != Model::Alder && target->model != Model::Birch) {
        std::fprintf(stderr, "vantrel-cli poll: polls the alder and the birch\n%s", kUsage);
        return 2;
    }
    CSerialPort port;
    if (!OpenTarget(*target, port)) return 1;
    std::optional<PollResult> result;
    {
        CSerialPort::ExchangeGuard guard(port);
        result = target->model == Model::Alder ? PollFlowMonitor<CAlderDevice, AlderRecord>(port)
                                               : PollFlowMonitor<CBirchDevice, BirchRecord>(port);
    }
    if (!result) {
        std::fprintf(stderr, "%s\n", kCommError);
        return 1;
    }
    Print(*result, target->json);
    return 0;
}
