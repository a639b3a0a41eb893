/*
 * Reads and writes the plain Dune and the Dune BN/MB over their service port, and maps the
 * record's unit factors to rows of its unit tables. Each read sends one command through ReadReply,
 * checks the identity text, then pulls keys through a chain of Take helpers that stops at the
 * first missing key. A write builds one command per WriteOrder field with that field's codec and
 * sends each one paced. The unit tables are built in the constructor. The *UnitsIndex methods
 * search them by factor with a tolerance, while the *UnitsRow methods ask for an exact row.
 */
#include "devices/CDuneDevice.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "devices/ReplyHelpers.h"
#include "serial/CSerialPort.h"

namespace {

constexpr std::string_view kDuneIdentity = "\r\nModel Dune Energy Meter\r\n";
constexpr std::array<std::string_view, 2> kNetworkIdentities{"Model DuneBACnet Energy Meter",
                                                             "Model DuneModBus Energy Meter"};

// One value of the reply by its key; false when it is missing or empty.
bool Take(std::string_view reply, std::string_view key, std::string& value) {
    return ExtractReplyField(key, reply, value) != 0;
}

bool TakeDecimal(std::string_view reply, std::string_view key, double& field) {
    std::string value;
    if (!Take(reply, key, value)) return false;
    // Only the number LeadingDecimal reads from the start of the value is stored.
    field = LeadingDecimal(value);
    return true;
}

bool TakeCharacter(std::string_view reply, std::string_view key, char& field) {
    std::string value;
    if (!Take(reply, key, value)) return false;
    // front() needs a non-empty value, which a true Take guarantees.
    field = value.front();
    return true;
}

bool TakeText(std::string_view reply, std::string_view key, std::string& field) {
    std::string value;
    if (!Take(reply, key, value)) return false;
    field = value;
    return true;
}

template <class Integer>
bool TakeInteger(std::string_view reply, std::string_view key, Integer& field) {
    std::string value;
    if (!Take(reply, key, value)) return false;
    // The parsed integer is narrowed to the field's own type, such as uint8_t for TempRange.
    field = static_cast<Integer>(LeadingInteger(value));
    return true;
}

// The first row whose factor times the tolerance reaches `factor`, trying
// `order`; `fallback` when none does.
int MatchRow(const DuneUnitsTable& table, double factor, std::span<const int> order,
             double (*tolerance)(int row), int fallback) {
    // Rows are tried in `order`, not table order. With tolerance 1.1, a row whose factor is 2.0
    // takes any factor up to 2.2 that no earlier row took.
    for (const int row : order)
        if (factor <= table[static_cast<std::size_t>(row)].factor * tolerance(row)) return row;
    return fallback;
}

}  // namespace

CDuneDevice::CDuneDevice(const DriverContext& context) : context_(context) {
    InitUnits();
}

void CDuneDevice::InitUnits() {
    // Names are copied into owned strings, so the tables hold no views into the definitions.
    auto table = [](std::span<const DuneUnitDef> units) {
        DuneUnitsTable rows;
        rows.reserve(units.size());
        for (const DuneUnitDef& unit : units)
            rows.push_back({std::string(unit.name), unit.factor, unit.unitCode});
        return rows;
    };
    auto codes = [](std::span<const AllowedRow> rows) {
        std::vector<DuneCodeRow> list;
        list.reserve(rows.size());
        for (const AllowedRow& row : rows)
            list.push_back({std::string(row.name), static_cast<std::uint8_t>(row.value)});
        return list;
    };
    rateUnits_ = table(kDuneRateUnits);
    totalUnits_ = table(kDuneTotalUnits);
    energyRateUnits_ = table(kDuneEnergyRateUnits);
    energyTotalUnits_ = table(kDuneEnergyTotalUnits);
    bitRates_ = codes(kDuneBitRateRows);
    modbusModes_ = codes(kDuneModbusModeRows);
}

int CDuneDevice::ReadReply(std::string_view command, std::string& reply) {
    static constexpr int kQuietCount = 0;  // ends 0.5 s after the last byte
    reply.clear();
    if (!context_.port) return kReadNoReply;
    context_.port->Write(command);
    context_.port->Read(reply, kReplyBufferSize, kQuietCount);
    if (reply.empty()) return kReadNoReply;
    // Any "invalid" in the reply counts as a refusal; this is checked before any key is read.
    if (reply.find("invalid") != std::string::npos) return kReadRefused;
    return kReadOk;
}

int CDuneDevice::ReadCommonKeys(std::string_view r, DuneRecord& d, bool newNames,
                                bool readTempRange) {
    // pick returns the newer key when newNames is set, else the older one; only four keys differ
    // between the two spellings.
    auto pick = [newNames](std::string_view oldKey, std::string_view newKey) {
        return newNames ? newKey : oldKey;
    };
    // The && chain stops at the first missing key. Fields before it are already stored, later ones
    // keep their old values, and the result is kReadIncomplete.
    const bool complete =
        TakeCharacter(r, "\r\nsensor=", d.InputType) && TakeDecimal(r, "\r\nk=", d.KFactor) &&
        TakeDecimal(r, "\r\no=", d.Offset) &&
        TakeDecimal(r, pick("\r\nflow filter coeff=", "\r\nfrequency filter coeff="),
                    d.FlowFilter) &&
        TakeDecimal(r, "\r\nflow rate conversion coeff=", d.FlowRateFactor) &&
        TakeDecimal(r, "\r\nfiltered flow rate=", d.FlowRate) &&
        TakeDecimal(r, "\r\nflow total conversion coeff=", d.FlowTotalFactor) &&
        TakeDecimal(r, "\r\nflow total=", d.FlowTotal) &&
        TakeCharacter(r, "\r\ntemp units=", d.TempUnits) &&
        TakeDecimal(r, pick("\r\ntemp1=", "\r\nInlet temperature="), d.Temp1) &&
        TakeDecimal(r, pick("\r\ntemp2=", "\r\nOutlet temperature="), d.Temp2) &&
        TakeText(r, "\r\nmethod=", d.CalcMethod) &&
        TakeDecimal(r, pick("\r\nenergy filter coeff=", "\r\nTemperature filter coeff="),
                    d.EnergyFilter) &&
        TakeDecimal(r, "\r\nenergy rate conversion coeff=", d.EnergyRateFactor) &&
        TakeDecimal(r, "\r\nfiltered energy rate=", d.EnergyRate) &&
        TakeDecimal(r, "\r\nenergy total conversion coeff=", d.EnergyTotalFactor) &&
        TakeDecimal(r, "\r\nenergy total=", d.EnergyTotal) &&
        TakeText(r, "\r\nspo driving source=", d.PulseSource) &&
        TakeDecimal(r, "\r\nunits/pulse=", d.UnitsPerPulse) &&
        TakeDecimal(r, "\r\npulse width=", d.PulseWidth) &&
        (!readTempRange || TakeInteger(r, "\r\ntemp range=", d.TempRange));
    return complete ? kReadOk : kReadIncomplete;
}

int CDuneDevice::ReadAll(DuneRecord& record) {
    std::string reply;
    if (const int rc = ReadReply("list\r", reply); rc != kReadOk) return rc;
    // A reply without the plain Dune's identity line is rejected before any field is touched.
    if (reply.find(kDuneIdentity) == std::string::npos) return kReadWrongIdentity;
    record.ModelText = "Dune";
    if (!TakeText(reply, "\r\nversion ", record.Version)) return kReadIncomplete;
    // "1.9" uses the old key names and no temp range, "2.0" uses the new names without temp range,
    // and "2.5" uses both.
    const double version = LeadingDecimal(record.Version);
    return ReadCommonKeys(reply, record, version >= 2.0, version > 2.0);
}

int CDuneDevice::ReadAllBacnetModbus(DuneRecord& record) {
    std::string reply;
    if (const int rc = ReadReply("list\r", reply); rc != kReadOk) return rc;
    bool identified = false;
    // Once set, identified stays true: either network identity anywhere in the reply accepts it.
    for (const std::string_view identity : kNetworkIdentities)
        identified = identified || reply.find(identity) != std::string::npos;
    if (!identified) return kReadWrongIdentity;
    if (!TakeText(reply, "\r\nversion ", record.Version)) return kReadIncomplete;
    // Unlike ReadAll, ModelText is left as it was, and the new key names and temp range are always
    // read.
    return ReadCommonKeys(reply, record, true, true);
}

int CDuneDevice::ReadDiagnostics(DuneDiagRecord& g) {
    std::string r;
    if (const int rc = ReadReply("diag\r", r); rc != kReadOk) return rc;
    const bool complete =
        TakeText(r, "\r\nserial num=", g.SerialNumber) &&
        TakeDecimal(r, "\r\ninstant flow rate=", g.InstantFlowRate) &&
        TakeCharacter(r, "\r\ntemp units=", g.TempUnits) &&
        TakeDecimal(r, "\r\nInlet temperature=", g.InletTemp) &&
        TakeDecimal(r, "\r\nOutlet temperature=", g.OutletTemp) &&
        TakeDecimal(r, "\r\ninstant energy rate=", g.InstantEnergyRate) &&
        TakeInteger(r, "\r\nT1+=", g.T1Plus) && TakeInteger(r, "\r\nST1+=", g.ST1Plus) &&
        TakeInteger(r, "\r\nT1-=", g.T1Minus) && TakeInteger(r, "\r\nT2+=", g.T2Plus) &&
        TakeInteger(r, "\r\nST2+=", g.ST2Plus) && TakeInteger(r, "\r\nT2-=", g.T2Minus) &&
        TakeDecimal(r, "\r\nT1resistance=", g.T1Resistance) &&
        TakeDecimal(r, "\r\nT2resistance=", g.T2Resistance);
    return complete ? kReadOk : kReadIncomplete;
}

std::vector<std::string> DuneSettingCommands(const DuneRecord& record, bool sendTempRange) {
    std::vector<std::string> commands;
    // Each name is looked up with FindField, and its codec turns the setting key and the field's
    // present value into the command text.
    for (std::string_view name : RecordTraits<DuneRecord>::WriteOrder()) {
        // WriteParameters passes false for versions up to 2.0, which also skip TempRange on read.
        if (name == "TempRange" && !sendTempRange) continue;
        const RecordField<DuneRecord>* field = FindField<DuneRecord>(name);
        commands.push_back(field->codec->command(field->settingKey, field->get(record)));
    }
    return commands;
}

void CDuneDevice::WriteSettings(const DuneRecord& record, bool sendTempRange) {
    if (!context_.port) return;
    // Commands go out one after another in WriteOrder order; nothing is read back.
    for (const std::string& command : DuneSettingCommands(record, sendTempRange))
        SendPaced(*context_.port, command);
}

int CDuneDevice::WriteParameters(const DuneRecord& record) {
    // This uses the same version rule as ReadAll's temp range, so "2.0" gets no TempRange. The
    // result is 0 whatever the port does.
    WriteSettings(record, LeadingDecimal(record.Version) > 2.0);
    return 0;
}

int CDuneDevice::WriteParametersBacnetModbus(const DuneRecord& record) {
    WriteSettings(record, true);
    return 0;
}

void CDuneDevice::ClearTotals() {
    // Without a port nothing is sent.
    if (context_.port) SendPaced(*context_.port, "totres\r");
}

void CDuneDevice::SendPacedFast(std::string_view command) {
    if (!context_.port) return;
    // Each byte goes out alone with 10 ms after it, then 50 ms more after the last; a 7-byte
    // command takes at least 120 ms.
    for (const char c : command) {
        std::size_t length = 1;
        context_.port->Write(&c, length);
        context_.port->Wait(std::chrono::milliseconds(10));
    }
    context_.port->Wait(std::chrono::milliseconds(50));
}

// The rows are tried from the smallest factor up, so a factor between two
// rows maps to the upper one unless it lies within the tolerance above the
// lower one.
int CDuneDevice::RateUnitsIndex(const DuneRecord& record) const {
    static constexpr std::array<int, 10> kOrder{8, 5, 9, 2, 6, 10, 0, 3, 7, 1};
    // Row 4 is not in kOrder, so it is chosen only when the factor passes every tried row.
    return MatchRow(
        rateUnits_, record.FlowRateFactor, kOrder, [](int) { return 1.1; }, 4);
}

int CDuneDevice::TotalUnitsIndex(const DuneRecord& record) const {
    static constexpr std::array<int, 5> kOrder{2, 5, 1, 4, 0};
    // Here the tolerance is 1.2, and fallback row 3 is absent from kOrder.
    return MatchRow(
        totalUnits_, record.FlowTotalFactor, kOrder, [](int) { return 1.2; }, 3);
}

int CDuneDevice::EnergyRateUnitsIndex(const DuneRecord& record) const {
    static constexpr std::array<int, 5> kOrder{3, 0, 5, 2, 4};
    // Here the tolerance is 1.2, and fallback row 1 is absent from kOrder.
    return MatchRow(
        energyRateUnits_, record.EnergyRateFactor, kOrder, [](int) { return 1.2; }, 1);
}

int CDuneDevice::EnergyTotalUnitsIndex(const DuneRecord& record) const {
    static constexpr std::array<int, 6> kOrder{4, 2, 3, 1, 6, 0};
    // Rows 4 and 1 allow only 2 percent over their factor, the others 5 percent. Row 5, absent
    // from kOrder, is the fallback.
    return MatchRow(
        energyTotalUnits_, record.EnergyTotalFactor, kOrder,
        [](int row) { return row == 4 || row == 1 ? 1.02 : 1.05; }, 5);
}

namespace {
std::optional<int> RowOf(std::span<const AllowedRow> rows, double factor) {
    // The row DuneFactorRowOf gives is narrowed to int, and no row stays no row.
    const auto row = DuneFactorRowOf(rows, factor);
    return row ? std::optional<int>(static_cast<int>(*row)) : std::nullopt;
}
}  // namespace

// Unlike RateUnitsIndex, which always gives a row, these return none for a factor no row holds,
// and they search the factor-row lists rather than the built tables.
std::optional<int> CDuneDevice::RateUnitsRow(const DuneRecord& record) const {
    return RowOf(kDuneRateFactorRows, record.FlowRateFactor);
}
std::optional<int> CDuneDevice::TotalUnitsRow(const DuneRecord& record) const {
    return RowOf(kDuneTotalFactorRows, record.FlowTotalFactor);
}
std::optional<int> CDuneDevice::EnergyRateUnitsRow(const DuneRecord& record) const {
    return RowOf(kDuneEnergyRateFactorRows, record.EnergyRateFactor);
}
std::optional<int> CDuneDevice::EnergyTotalUnitsRow(const DuneRecord& record) const {
    return RowOf(kDuneEnergyTotalFactorRows, record.EnergyTotalFactor);
}
