// vantrel-cli poll: one poll of an Alder or a Birch, as the main window does
// it (two read attempts, the rate in the instrument's display unit), printed
// as text or as one JSON object.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"
#include "devices/FlowDisplay.h"
#include "devices/ReplyHelpers.h"

namespace {

constexpr const char* kUsage =
    "usage: vantrel-cli poll --model alder|birch (--port N | --device PATH | --demo) [--json]\n";
constexpr const char* kCommError = "Communication Error, Check Cables & Try Again";

// A JSON object built member by member, in the order given.
class JsonObject {
public:
    void Text(std::string_view name, std::string_view value) { Member(name, Quoted(value)); }
    void Number(std::string_view name, double value) {
        // JSON has no NaN or infinity.
        if (!std::isfinite(value)) return Member(name, "null");
        char text[64];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        Member(name, std::string(text, end));
    }
    void Integer(std::string_view name, std::int64_t value) { Member(name, std::to_string(value)); }
    void Object(std::string_view name, const JsonObject& value) { Member(name, value.Str()); }
    std::string Str() const { return "{" + body_ + "}"; }

private:
    void Member(std::string_view name, const std::string& value) {
        if (!body_.empty()) body_ += ", ";
        body_ += Quoted(name) + ": " + value;
    }
    // Instrument texts are raw bytes: anything outside printable ASCII is
    // escaped, so the output stays valid JSON (and valid UTF-8) whatever the
    // instrument sent.
    static std::string Quoted(std::string_view text) {
        std::string out = "\"";
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20 || byte >= 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
        return out + "\"";
    }
    std::string body_;
};

std::string OneCharacter(char c) {
    return c ? std::string(1, c) : std::string();
}

JsonObject RecordJson(const AlderRecord& r) {
    JsonObject o;
    o.Text("ModelText", r.ModelText);
    o.Text("Version", r.Version);
    o.Integer("ValueZ", r.ValueZ);
    o.Text("InputType", OneCharacter(r.InputType));
    o.Number("KFactor", r.KFactor);
    o.Number("Offset", r.Offset);
    o.Number("Rate20mA", r.Rate20mA);
    o.Number("Rate4mA", r.Rate4mA);
    o.Number("FilterCoefficient", r.FilterCoefficient);
    o.Number("CurrentRate", r.CurrentRate);
    o.Number("ValueI", r.ValueI);
    o.Integer("ValueT", r.ValueT);
    o.Number("Value4n20", r.Value4n20);
    o.Integer("UnitsCode", r.UnitsCode);
    return o;
}

JsonObject RecordJson(const BirchRecord& r) {
    JsonObject o;
    o.Text("ModelText", r.ModelText);
    o.Text("Version", r.Version);
    o.Integer("ValueZ", r.ValueZ);
    o.Text("InputType", OneCharacter(r.InputType));
    o.Number("KFactor", r.KFactor);
    o.Number("Offset", r.Offset);
    o.Number("PulseVolume", r.PulseVolume);
    o.Number("PulseWidth", r.PulseWidth);
    o.Number("ValueN", r.ValueN);
    o.Number("CurrentRate", r.CurrentRate);
    o.Number("ValueI", r.ValueI);
    o.Integer("ValueT", r.ValueT);
    o.Number("ValueY", r.ValueY);
    o.Integer("UnitsCode", r.UnitsCode);
    o.Integer("PulseUnitsCode", r.PulseUnitsCode);
    return o;
}

struct PollResult {
    FlowDisplayTexts shown;
    JsonObject record;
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
    JsonObject out;
    out.Text("FlowRate", result.shown.FlowRate);
    out.Text("FlowRateUnits", result.shown.FlowRateUnits);
    out.Text("Version", result.shown.Version);
    out.Object("record", result.record);
    std::printf("%s\n", out.Str().c_str());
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
