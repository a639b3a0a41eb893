/*
 * Extends the Dune dialog for the networked BN/MB meter. It builds on the base with `finishSetUp`
 * false, adds a temperature-correction group, a network group and a progress bar, and then
 * finishes the set-up with its own field lists. Overrides of show, check and copy handle the
 * network fields, the corrections and the unit codes on top of the base's work. `ReadRecord` and
 * `WriteRecord` feed the progress bar through `ProgressBarSink`. `WriteRecord` keeps a copy of
 * what was sent in `sent_`, and `AfterReadBack` compares the read-back with it to report the
 * result, which is why load confirmation is off. The RS-485 test and temperature zeroing run from
 * buttons that are greyed out during exchanges.
 */
#include "dialogs/CConfigDuneNetDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <chrono>
#include <iterator>
#include <tuple>

#include "rules/DuneNetSettings.h"
#include "dialogs/FieldText.h"
#include "dialogs/FlowSensorControls.h"
#include "rules/NumberText.h"
#include "dialogs/ProgressBarSink.h"
#include "dialogs/Rs485Test.h"
#include "serial/CSerialPort.h"
#include "ui/MainWindowLink.h"
#include "ui/Services.h"

namespace {

// Replaces the limit the base dialog set on the units-per-pulse field.
constexpr int kUnitsPerPulseLimit = 8;
constexpr int kDeviceNameLimit = static_cast<int>(kDuneNetDeviceNameLength);

QString Latin(const std::string& text) {
    return QString::fromStdString(text);
}

QString Whole(long long value) {
    return QString::number(value);
}

// A whole number as typed; -1 (out of every range) when it is none.
long long TypedWhole(const QString& text) {
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

// Returns the first row whose code matches; nullopt makes `SelectRowOrShowHeld` show the raw code
// instead.
std::optional<int> RowOfCode(const std::vector<DuneCodeRow>& rows, int code) {
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].code == code) return static_cast<int>(row);
    return std::nullopt;
}

// A code no row has, as the list shows it.
QString HeldCode(int code) {
    return QStringLiteral("code ") + QString::number(code);
}

}  // namespace

CConfigDuneNetDlg::CConfigDuneNetDlg(MainWindowLink& main, const QString& status0,
                                     const QString& status1, QWidget* parent)
    : CConfigDuneDlg(main, DuneVariantKind::Net, status0, status1, parent, false) {
    setWindowTitle(QStringLiteral("Vantrel Dune BN/MB Parameters"));
    BuildNetworkControls();
    SetFieldLimit(kUnitsPerPulseId, kUnitsPerPulseLimit);
    SetFieldLimit(kDeviceNameId, kDeviceNameLimit);
    ParameterDialogPolicy policy;
    policy.confirmLoad = false;  // Send says itself how the read-back compares
    SetPolicy(policy);
    NameField(kT1CorrectionId, QStringLiteral("T1 Correction"));
    NameField(kT2CorrectionId, QStringLiteral("T2 Correction"));
    NameField(kAddressId, QStringLiteral("Address"));
    EditsSetting("T1Correction", kT1CorrectionId);
    EditsSetting("T2Correction", kT2CorrectionId);
    EditsSetting("NetworkAddress", kAddressId);
    EditsSetting("BitRateCode", kBitRateId);
    EditsSetting("ModbusMode", kModbusModeId);
    EditsSetting("DeviceName", kDeviceNameId);
    EditsSetting("DeviceId", kDeviceIdId);
    EditsSetting("MaxMaster", kMaxMasterId);
    // The corrections are signed decimals too; the device name takes any key.
    FinishSetUp(
        {.decimal = {kKFactorId, kOffsetId, kUnitsPerPulseId, kT1CorrectionId, kT2CorrectionId},
         .negatable = {kKFactorId, kOffsetId, kT1CorrectionId, kT2CorrectionId},
         .exempt = {kDeviceNameId}});
}

void CConfigDuneNetDlg::BuildNetworkControls() {
    // "ms" after the pulse-width list.
    if (auto* grid = qobject_cast<QGridLayout*>(Control(kPulseWidthId)->parentWidget()->layout()))
        grid->addWidget(Add(kPulseWidthUnitId, new QLabel(QStringLiteral("ms"))), 2, 2);

    auto* row = new QHBoxLayout;
    auto* temps = new QGroupBox(QStringLiteral("Temperature Correction"), this);
    auto* tempGrid = new QGridLayout(temps);
    // Labels with a degree sign, which the shared row helper (Latin-1) would garble.
    for (const auto& [id, line, label] : {std::tuple{kT1CorrectionId, 0, "T1 Correction (°C) ="},
                                          std::tuple{kT2CorrectionId, 1, "T2 Correction (°C) ="}}) {
        tempGrid->addWidget(new QLabel(QString::fromUtf8(label), temps), line, 0, Qt::AlignRight);
        tempGrid->addWidget(Add(id, new QLineEdit(temps)), line, 1);
    }
    // The measured temperatures are read-only. Their unit labels are set to °C or °F from the
    // record in `ShowParameters`.
    for (const auto& [id, unitId, line, label] : {std::tuple{kTemp1Id, kTemp1UnitId, 2, "T1 ="},
                                                  std::tuple{kTemp2Id, kTemp2UnitId, 3, "T2 ="}}) {
        auto* field = Add(id, new QLineEdit(temps));
        field->setReadOnly(true);
        AddLabelledRow(tempGrid, line, label, field,
                       Add(unitId, new QLabel(QStringLiteral("°X"), temps)));
    }
    tempGrid->addWidget(Add(kZeroId, new QPushButton(QStringLiteral("Zero Temp. Diff."), temps)), 4,
                        0, 1, 3);
    row->addWidget(temps);

    auto* network = Add(kNetworkGroupId, new QGroupBox(QStringLiteral("Network"), this));
    auto* netGrid = new QGridLayout(network);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(
        Add(kNetworkTypeLabelId, new QLabel(QStringLiteral("Network Type"), network)));
    auto* group = new QButtonGroup(network);
    // The third value is the protocol number each radio stands for, and `ShowNetworkSection` uses
    // it to index its tables.
    for (const auto& [id, caption, protocol] :
         {std::tuple{kBacnetId, "BACnet", 1}, std::tuple{kModbusId, "Modbus", 2},
          std::tuple{kPulseOnlyId, "Pulse Out Only", 0}}) {
        auto* radio = Add(id, new QRadioButton(QString::fromUtf8(caption), network));
        group->addButton(radio);
        typeRow->addWidget(radio);
        // A click stores the protocol in `record_` at once and re-runs `ShowNetworkSection`. That
        // updates which fields are enabled and also rewrites the network fields from `record_`.
        connect(radio, &QRadioButton::clicked, this, [this, protocol = protocol] {
            record_.NetworkProtocol = static_cast<std::uint8_t>(protocol);
            ShowNetworkSection();
        });
    }
    typeRow->addWidget(Add(kRs485TestId, new QPushButton(QStringLiteral("RS-485 Test"), network)));
    netGrid->addLayout(typeRow, 0, 0, 1, 2);
    AddLabelledRow(netGrid, 1, "Address =", Add(kAddressId, new QLineEdit(network)));
    auto* bitRate = Add(kBitRateId, new QComboBox(network));
    for (const DuneCodeRow& rate : tables_.BitRates()) bitRate->addItem(Latin(rate.text));
    AddLabelledRow(netGrid, 2, "Bit Rate =", bitRate);
    auto* mode = Add(kModbusModeId, new QComboBox(network));
    for (const DuneCodeRow& m : tables_.ModbusModes()) mode->addItem(Latin(m.text));
    AddLabelledRow(netGrid, 3, "Modbus Mode =", mode);
    AddLabelledRow(netGrid, 4, "BACnet Device Name =", Add(kDeviceNameId, new QLineEdit(network)));
    AddLabelledRow(netGrid, 5, "BACnet Device ID =", Add(kDeviceIdId, new QLineEdit(network)));
    AddLabelledRow(netGrid, 6, "BACnet Max Master =", Add(kMaxMasterId, new QLineEdit(network)));
    row->addWidget(network);
    Body()->addLayout(row);

    // The bar shows no text and rests at 0 between exchanges.
    auto* bar = Add(kProgressId, new QProgressBar(this));
    bar->setTextVisible(false);
    Body()->addWidget(bar);
    SetProgressPosition(kProgressId, 0);

    connect(ControlAs<QPushButton>(kRs485TestId), &QPushButton::clicked, this,
            [this] { RunRs485Test(); });
    connect(ControlAs<QPushButton>(kZeroId), &QPushButton::clicked, this,
            [this] { ZeroTemperatureDifference(); });
    // Both open a modal box or talk to the instrument: never inside an exchange.
    GreyDuringExchanges(kRs485TestId);
    GreyDuringExchanges(kZeroId);
}

// Starts from the shared measurement defaults, then sets everything the base `ApplyDefaults` would
// set differently or does not cover.
void CConfigDuneNetDlg::ApplyDefaults() {
    SetMeasurementDefaults();
    DuneRecord& r = record_;
    // Where the networked meter's factory values differ from the other Dunes'.
    r.PulseSource = "volume";
    r.PulseWidth = 10;
    r.EnergyFilter = 5;
    r.BitRateCode = 0;
    r.NetworkAddress = 1;
    r.MaxMaster = 127;
    r.ModbusMode = 2;
    r.NetworkProtocol = 2;
    r.DeviceId = 52001;
    r.DeviceName = std::string(kDuneNetDefaultName);
    r.T1Correction = 0;
    r.T2Correction = 0;
    r.Temp1 = 0;
    r.Temp2 = 0;
    ShowParameters();
}

// The base runs first; the label it set is then replaced with the networked form that ends in "
// =".
void CConfigDuneNetDlg::ShowParameters() {
    CConfigDuneDlg::ShowParameters();
    const DuneRecord& r = record_;
    SetText(kUnitsPerPulseLabelId, Latin(PulseLabel(tables_, r) + " ="));
    const QString degrees = r.TempUnits == 'C' ? QStringLiteral("°C") : QStringLiteral("°F");
    SetText(kTemp1UnitId, degrees);
    SetText(kTemp2UnitId, degrees);
    ShowNetworkSection();
    SetNumberText(kT1CorrectionId, r.T1Correction, FormatFixed(r.T1Correction, 4));
    SetNumberText(kT2CorrectionId, r.T2Correction, FormatFixed(r.T2Correction, 4));
    ShowTemperatures(r.Temp1, r.Temp2);
}

void CConfigDuneNetDlg::ShowTemperatures(double temp1, double temp2) {
    SetNumberText(kTemp1Id, temp1, FormatFixed(temp1, 4));
    SetNumberText(kTemp2Id, temp2, FormatFixed(temp2, 4));
}

// The row of `kSections` at index `NetworkProtocol` decides which fields accept entries. A
// protocol past the table checks no radio and leaves the enabled state as it was.
void CConfigDuneNetDlg::ShowNetworkSection() {
    const DuneRecord& r = record_;
    struct Section {
        bool address, bitRate, mode, bacnet;
    };
    // By protocol, with its radio button: 0 pulse output only, 1 BACnet,
    // 2 Modbus.
    static constexpr Section kSections[] = {
        {false, false, false, false},
        {true, true, false, true},
        {true, true, true, false},
    };
    static constexpr std::array<int, 3> kRadios{kPulseOnlyId, kBacnetId, kModbusId};
    // Example: protocol 1 (BACnet) enables address, bit rate and the three BACnet fields, and
    // disables Modbus mode.
    if (r.NetworkProtocol < std::size(kSections)) {
        const Section& s = kSections[r.NetworkProtocol];
        CheckOneOf(kRadios, r.NetworkProtocol);
        Enable(kAddressId, s.address);
        Enable(kBitRateId, s.bitRate);
        Enable(kModbusModeId, s.mode);
        for (const int id : {kDeviceNameId, kDeviceIdId, kMaxMasterId}) Enable(id, s.bacnet);
    } else {
        // A protocol no button stands for checks none, and is kept.
        CheckOneOf(kRadios, std::nullopt);
    }
    SetText(kAddressId, Whole(r.NetworkAddress));
    // A code no row has is shown as it is and kept (nothing is selected).
    SelectRowOrShowHeld(kBitRateId, RowOfCode(tables_.BitRates(), r.BitRateCode),
                        HeldCode(r.BitRateCode));
    SelectRowOrShowHeld(kModbusModeId, RowOfCode(tables_.ModbusModes(), r.ModbusMode),
                        HeldCode(r.ModbusMode));
    SetText(kDeviceNameId, InstrumentTextField(r.DeviceName));
    SetText(kDeviceIdId, Whole(r.DeviceId));
    SetText(kMaxMasterId, Whole(r.MaxMaster));
}

std::optional<QString> CConfigDuneNetDlg::CheckEntries() {
    // The bar is set up here for the Send that follows; the read-back hooks step it without
    // setting the range again.
    SetProgressRange(kProgressId, 1, 100);
    SetProgressStep(kProgressId, 6);
    if (auto problem = CConfigDuneDlg::CheckEntries()) return problem;
    // The name is the instrument's bytes; the one it holds goes back as it is.
    const QString name = Text(kDeviceNameId);
    // The name is checked only when it differs from the instrument's own text.
    if (name != InstrumentTextField(record_.DeviceName))
        if (const auto problem = InstrumentTextProblem(name))
            return QStringLiteral("Invalid BACnet Device Name:\n") + Latin(std::string(*problem));
    // Refused rather than cut to the instrument's byte: 300 would become 44.
    // The instrument's own device id goes back as it is, in range or not
    // (4194303 marks one that was never set).
    const long long deviceId = TypedWhole(Text(kDeviceIdId));
    if (auto why = DuneNetEntryRefusal(TypedWhole(Text(kAddressId)), TypedWhole(Text(kMaxMasterId)),
                                       deviceId == record_.DeviceId ? 0 : deviceId))
        return Latin(*why);
    return std::nullopt;
}

std::vector<DuneTypedEntry> CConfigDuneNetDlg::TypedEntries() const {
    // Adds the two corrections so the base `CheckEntries` holds them to their settings along with
    // K, offset and units per pulse.
    std::vector<DuneTypedEntry> entries = CConfigDuneDlg::TypedEntries();
    entries.push_back(
        {"T1 Correction", "T1Correction", ReadNumber(kT1CorrectionId), record_.T1Correction});
    entries.push_back(
        {"T2 Correction", "T2Correction", ReadNumber(kT2CorrectionId), record_.T2Correction});
    return entries;
}

void CConfigDuneNetDlg::CopyControlsToRecord() {
    // The source is saved first because the base overwrites it with "energy" or "flow".
    const std::string source = record_.PulseSource;
    CConfigDuneDlg::CopyControlsToRecord();
    DuneRecord& r = record_;
    // The meter also drives its output by volume ("P=0"), which the two
    // radios show as Flow: it stays so unless the user moves off Energy.
    if (!IsChecked(kPulseEnergyId) && source.find("energy") == std::string::npos && !source.empty())
        r.PulseSource = source;
    // A unit no row has (nothing selected) has no code: it is not written,
    // and the instrument keeps its own.
    auto code = [this](int id, const DuneUnitsTable& table) {
        const int row = SelectedRow(id);
        return row >= 0 && static_cast<std::size_t>(row) < table.size()
                   ? table[static_cast<std::size_t>(row)].unitCode
                   : kDuneUnitCodeKept;
    };
    r.FlowRateUnitCode = code(kRateUnitsId, tables_.RateUnits());
    r.FlowTotalUnitCode = code(kTotalUnitsId, tables_.TotalUnits());
    r.EnergyRateUnitCode = code(kEnergyRateUnitsId, tables_.EnergyRateUnits());
    r.EnergyTotalUnitCode = code(kEnergyTotalUnitsId, tables_.EnergyTotalUnits());
    r.T1Correction = ReadNumber(kT1CorrectionId);
    r.T2Correction = ReadNumber(kT2CorrectionId);
    // Unlike `code`, a list with no valid row keeps the record's current code.
    auto listCode = [this](int id, const std::vector<DuneCodeRow>& rows, std::uint8_t current) {
        const int row = SelectedRow(id);
        return row >= 0 && static_cast<std::size_t>(row) < rows.size()
                   ? rows[static_cast<std::size_t>(row)].code
                   : current;
    };
    r.BitRateCode = listCode(kBitRateId, tables_.BitRates(), r.BitRateCode);
    r.ModbusMode = listCode(kModbusModeId, tables_.ModbusModes(), r.ModbusMode);
    // CheckEntries has held these to their ranges.
    r.NetworkAddress = static_cast<std::uint8_t>(TypedWhole(Text(kAddressId)));
    r.MaxMaster = static_cast<std::uint8_t>(TypedWhole(Text(kMaxMasterId)));
    r.DeviceId = static_cast<std::int32_t>(TypedWhole(Text(kDeviceIdId)));
    // With no radio checked, the protocol stays as the record holds it.
    if (IsChecked(kPulseOnlyId))
        r.NetworkProtocol = 0;
    else if (IsChecked(kBacnetId))
        r.NetworkProtocol = 1;
    else if (IsChecked(kModbusId))
        r.NetworkProtocol = 2;
    r.DeviceName = InstrumentTextOfField(Text(kDeviceNameId));
}

namespace {
constexpr std::chrono::milliseconds kFullBarPause{100};
}  // namespace

void CConfigDuneNetDlg::BeforeReadBack() {
    // An unset `sent_` means no Send is under way, so this read-back is a Refresh and sets up its
    // own bar. During a Send, the range set in `CheckEntries` carries on.
    if (!sent_) {
        // A Refresh of its own: the bar runs in quarters.
        SetProgressRange(kProgressId, 1, 100);
        SetProgressStep(kProgressId, 25);
    }
    StepProgress(kProgressId);
}

// Reads through the settings binding with a progress sink instead of the base read, but sets
// `readJustNow_` on `kReadOk` just as the base does.
int CConfigDuneNetDlg::ReadRecord(const DriverContext& context) {
    ProgressBarSink progress(*this, kProgressId);
    const int result = Settings()->ReadAll(context, progress);
    readJustNow_ = result == kReadOk;
    return result;
}

void CConfigDuneNetDlg::AfterReadBack(int result) {
    StepProgress(kProgressId);
    SetProgressPosition(kProgressId, 100);
    // A Refresh of its own shows the full bar a moment before it clears.
    if (!sent_)
        if (CSerialPort* port = Main().MakeDriverContext().port) port->Wait(kFullBarPause);
    if (sent_) {
        // The copy is taken before `reset` so the comparison can still use it. Clearing `sent_`
        // makes the next read-back count as a plain Refresh.
        const DuneRecord sent = *sent_;
        sent_.reset();
        if (result != kReadOk)
            Messages().Show(this, DialogText(kNetSendFailed), QString(), MsgButtons::Ok,
                            MsgIcon::None);
        else
            Messages().Show(
                this, DialogText(SettingsMatch(sent, record_) ? kNetSendMatched : kNetSendMismatch),
                QString(), MsgButtons::Ok, MsgIcon::None);
    }
    SetProgressPosition(kProgressId, 0);
}

WriteResult CConfigDuneNetDlg::WriteRecord(const DriverContext& context) {
    StepProgress(kProgressId);
    // The record is copied before `Write` runs, and `sent_` is set whatever the write returned.
    // `AfterReadBack` then reports failure only through the read result.
    const DuneRecord toWrite = record_;
    ProgressBarSink progress(*this, kProgressId);
    const WriteResult written = Settings()->Write(context, progress);
    sent_ = toWrite;
    return written;
}

void CConfigDuneNetDlg::RunRs485Test() {
    // Returns at once if an exchange is running, in addition to the button being greyed out.
    if (InExchange()) return;
    // The last values read, defaulted or sent; not unsent edits.
    const DuneRecord& r = record_;
    // The reference comes from `record_`, so values typed but not yet sent are not used.
    const vantrel::netproto::ModbusReference reference{r.KFactor, r.Offset, r.FlowFilter,
                                                       r.EnergyFilter};
    Messages().Show(this, DialogText(kRs485Instructions), QString(), MsgButtons::Ok, MsgIcon::None);
    ::RunRs485Test(Main(), QStringLiteral("DuneNet RS-485 Test"), reference);
}

void CConfigDuneNetDlg::ZeroTemperatureDifference() {
    if (InExchange()) return;
    // Only Yes goes on; No, Cancel or closing the box does nothing.
    if (Messages().Show(this, DialogText(kZeroQuestion), QStringLiteral("Zero Temperature Sensors"),
                        MsgButtons::YesNoCancel, MsgIcon::None) != IDYES)
        return;
    // `Operation` spans the whole exchange. `ShowIdle` at the end returns the status line after
    // the message set just below.
    Operation operation(*this);
    SetStatus(QStringLiteral("Calculating Temperature Corrections"));
    SetProgressRange(kProgressId, 1, 100);
    SetProgressStep(kProgressId, 9);
    const DriverContext context = Main().MakeDriverContext();
    auto commError = [this] {
        Messages().Show(this,
                        QStringLiteral("Error Communicating to Module, Check Serial and Power "
                                       "Cables"),
                        QStringLiteral("Comm Error"), MsgButtons::Ok, MsgIcon::None);
    };
    if (!PortAvailable(context)) {
        commError();
    } else {
        // The guard holds the port for this exchange for the whole zeroing, until the end of this
        // block.
        CSerialPort::ExchangeGuard guard(*context.port);
        CDuneDevice device(context);
        ProgressBarSink progress(*this, kProgressId);
        DuneRecord& r = record_;
        const ZeroingOutcome outcome = ::ZeroTemperatureCorrections(device, r, progress);
        // Corrections computed before a failed write stay, unsent.
        if (outcome.computed) {
            SetNumberText(kT1CorrectionId, r.T1Correction, FormatFixed(r.T1Correction, 4));
            SetNumberText(kT2CorrectionId, r.T2Correction, FormatFixed(r.T2Correction, 4));
        }
        // A failure reports a comm error. On success the temperatures that the zeroing left in
        // `record_` are shown.
        if (outcome.result != kReadOk)
            commError();
        else
            ShowTemperatures(r.Temp1, r.Temp2);
    }
    SetProgressPosition(kProgressId, 0);
    ShowIdle();
}
