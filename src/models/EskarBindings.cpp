/*
 * Turns the three Eskar devices into the model table's poll, settings and clear, chosen by the
 * variant's letter: F for the frequency receiver, P for the pulse receiver, and any other letter
 * for the sensor. Each poll builds a driver on the context and reads a full record. On success it
 * stores the record as JSON and fills the page's value, units and version. On failure it sets the
 * failure text and caption and asks for auto-poll to be unchecked. Each settings factory pairs a
 * driver with a record type and a view, whose Check can refuse a record and whose Shown builds the
 * dialog's lines.
 */
#include "models/EskarBindings.h"

#include <iterator>

#include "devices/CEskarFreqReceiverDevice.h"
#include "devices/CEskarReceiverDevice.h"
#include "devices/CEskarSensorDevice.h"
#include "devices/ReadRetry.h"
#include "rules/EskarSettings.h"
#include "rules/NumberText.h"

namespace {

// Shared first half of every poll. It returns true with recordJson set, so the caller goes on to
// fill the page. On false the outcome already carries the failure fields, so the caller just
// returns. Success is judged by outcome.Failed() on the stored result.
template <class Device, class Record>
bool ReadForPoll(const DriverContext& context, PollOutcome& outcome, Record& record) {
    Device device(context);
    // The lambda captures device and record by reference, so whatever the read fills lands in the
    // caller's record.
    outcome.result = ReadWithRetry([&] { return device.ReadAll(record); });
    if (!outcome.Failed()) {
        outcome.recordJson = RecordJson(record);
        return true;
    }
    outcome.failureText = kPollFailedText;
    outcome.failureCaption = kPollFailedCaption;
    outcome.uncheckAutoPoll = true;
    return false;
}

void PollFrequency(const DriverContext& context, PollOutcome& outcome) {
    EskarFreqReceiverRecord record;
    if (!ReadForPoll<CEskarFreqReceiverDevice>(context, outcome, record)) return;
    outcome.Markup("ValueTitle", "Output Frequency");
    outcome.Markup("ValueUnits", "Hz");
    outcome.Markup("ValueScaler", FormatFixed(record.OutputFrequency, 2));
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", record.Version);
}

void PollPulse(const DriverContext& context, PollOutcome& outcome) {
    EskarReceiverRecord record;
    if (!ReadForPoll<CEskarReceiverDevice>(context, outcome, record)) return;
    // The units byte picks the volume unit, and its factor scales the raw total before formatting:
    // a total of 100 with a factor of 0.5 is shown as 50 to two places.
    const EskarVolumeUnit unit = EskarVolumeUnitOf(record.UnitsByte);
    outcome.Markup("ValueTitle", "VolumeTotal");
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", record.Version);
    outcome.Markup("ValueUnits", std::string(unit.name));
    outcome.Markup("ValueScaler", FormatFixed(record.TotalVolume * unit.factor, 2));
}

void PollSensor(const DriverContext& context, PollOutcome& outcome) {
    EskarSensorRecord record;
    if (!ReadForPoll<CEskarSensorDevice>(context, outcome, record)) return;
    outcome.Markup("ValueTitle", "VolumeTotal");
    // The sensor's total goes out as gallons unconverted, unlike the pulse receiver's, which is
    // scaled by its unit factor.
    outcome.Markup("ValueUnits", "Gallons");
    outcome.Markup("ValueScaler", FormatFixed(record.TotalVolume, 2));
    outcome.Text("verlbtext", "Ver");
    outcome.Text("vertext", record.Version);
}

std::string OnOff(bool on) {
    return on ? "on" : "off";
}

// The sensor as its settings record drives it, for the dialog's Send and
// the command line's set alike: every write runs a read on the same driver
// object first, and stops when that read fails, since keyed firmware would
// ignore a write sent without its key (the key needs the firmware version).
class SensorWithFirmwareRead {
public:
    explicit SensorWithFirmwareRead(const DriverContext& context) : device_(context) {}
    int ReadAll(EskarSensorRecord& record) { return device_.ReadAll(record); }
    // The scratch record is discarded, because the read is made only for its effect on device_. A
    // failed read returns its code with the flag set true. A write's own result is returned with
    // that flag left at its default.
    WriteResult Write(const EskarSensorRecord& record) {
        EskarSensorRecord scratch;
        if (const int result = device_.ReadAll(scratch); result != 0) return {result, true};
        return {device_.WriteParameters(record)};
    }
    // Gives SensorView access to the driver's unit-name table.
    const CEskarSensorDevice& Device() const { return device_; }

private:
    CEskarSensorDevice device_;
};

// The Eskar's dialogs try a full read once: a wireless unit that did not
// answer is not asked again at once.
struct SensorView {
    static constexpr int kReadAttempts = 1;
    // The pipe-size test runs first, so a sensor code with neither row reports the pipe-size
    // message.
    static std::optional<std::string> Check(const EskarSensorRecord& r,
                                            const SensorWithFirmwareRead&) {
        if (!EskarPipeSizeRow(r.SensorCode)) return std::string(kEskarNoPipeSize);
        if (!EskarRateUnitRow(r.SensorCode)) return std::string(kEskarNoRateUnit);
        return std::nullopt;
    }
    static std::vector<ShownSetting> Shown(const EskarSensorRecord& r,
                                           const SensorWithFirmwareRead& sensor) {
        const auto pipe = EskarPipeSizeRow(r.SensorCode);
        const auto rate = EskarRateUnitRow(r.SensorCode);
        // Rate rows index this table two places in, so rate row 0 is named by names[2].
        const UnitsTable& names = sensor.Device().UnitNames();
        return {
            {"Firmware Revision", r.Version},
            {"Pipe Size", pipe ? std::string(EskarPipeSizes()[static_cast<std::size_t>(*pipe)].text)
                               : "(none: code " + std::to_string(r.SensorCode) + ")"},
            {"K", FormatFixed(r.KFactor, 6)},
            {"Offset", FormatFixed(r.Offset, 6)},
            {"Rate Unit", rate ? names[static_cast<std::size_t>(*rate) + 2].name : "(none)"},
            {"1 Pulse", EskarPulseGallonsText(r) + " " + EskarPulseVolumeUnitText(r)},
        };
    }
};

struct PulseView {
    static constexpr int kReadAttempts = 1;
    static std::optional<std::string> Check(const EskarReceiverRecord&,
                                            const CEskarReceiverDevice&) {
        return std::nullopt;
    }
    static std::vector<ShownSetting> Shown(const EskarReceiverRecord& r,
                                           const CEskarReceiverDevice&) {
        // A unit row the list lacks is named by its number, not as gallons.
        const int row = (r.UnitsByte >> 4) & 0x0F;
        // The row is the units byte's high nibble: a byte of 0x35 gives row 3.
        const std::string unit = row < static_cast<int>(std::size(kEskarVolumeUnitNames))
                                     ? std::string(kEskarVolumeUnitNames[row])
                                     : EskarUnlistedUnitText(row);
        return {
            {"Firmware Revision", r.Version},
            {"Serial Number", std::to_string(r.SerialNumber)},
            {"Volume Unit", unit},
            {"1 Pulse", SingleText(r.PulseVolume) + " " + unit},
            {"Pulse Width", std::to_string(r.PulseWidth) + " ms"},
            {"Lost Signal Recovery", OnOff(r.LostSignalRecovery)},
        };
    }
};

struct FrequencyView {
    static constexpr int kReadAttempts = 1;
    static std::optional<std::string> Check(const EskarFreqReceiverRecord& r,
                                            const CEskarFreqReceiverDevice&) {
        // A coefficient that EskarFilterAccepted refuses keeps the dialog from showing the record,
        // with kEskarFilterError as the reason.
        if (!EskarFilterAccepted(r.FilterCoefficient)) return std::string(kEskarFilterError);
        return std::nullopt;
    }
    static std::vector<ShownSetting> Shown(const EskarFreqReceiverRecord& r,
                                           const CEskarFreqReceiverDevice&) {
        return {
            {"Firmware Revision", r.Version},
            {"Serial Number", std::to_string(r.SerialNumber)},
            {"K Factor", SingleText(r.KFactor)},
            {"Offset", SingleText(r.Offset)},
            {"Filter Coeff", SingleText(r.FilterCoefficient)},
            {"Lost Signal Recovery", OnOff(r.LostSignalRecovery)},
        };
    }
};

}  // namespace

// Letters other than F and P, including an unset one, fall through to the sensor.
PollOutcome PollEskar(const DriverContext& context, const ModelVariant& variant) {
    PollOutcome outcome;
    if (variant.letter == 'F')
        PollFrequency(context, outcome);
    else if (variant.letter == 'P')
        PollPulse(context, outcome);
    else
        PollSensor(context, outcome);
    return outcome;
}

// Each call returns a fresh typed record. Only the sensor's uses the read-before-write wrapper as
// its device; the receivers use their drivers directly.
std::unique_ptr<SettingsRecord> EskarSettingsRecord(const ModelVariant& variant) {
    if (variant.letter == 'F')
        return std::make_unique<TypedSettingsRecord<CEskarFreqReceiverDevice,
                                                    EskarFreqReceiverRecord, FrequencyView>>();
    if (variant.letter == 'P')
        return std::make_unique<
            TypedSettingsRecord<CEskarReceiverDevice, EskarReceiverRecord, PulseView>>();
    return std::make_unique<
        TypedSettingsRecord<SensorWithFirmwareRead, EskarSensorRecord, SensorView>>();
}

int ClearEskarTotals(const DriverContext& context, const ModelVariant&) {
    // The page offers the clear for the sensor only; whatever the list
    // shows, the sensor's driver does it.
    CEskarSensorDevice device(context);
    EskarSensorRecord record;
    // The record read here is thrown away. A failed read's code is returned unchanged and
    // ClearTotals is never called.
    if (const int result = device.ReadAll(record); result != 0) return result;
    return device.ClearTotals();
}
