/*
 * Holds the static page descriptions: the elements every page shares, a few reusable blocks and
 * each model's own table, tied together in kPages by resource number. FindPage does a linear
 * lookup over those entries. AllPages and CommonElements hand out spans over tables that last for
 * the whole program, so callers can keep them. A page's full element list is the shared elements
 * plus its two part spans, each either a table here or the empty kNone. Row and column are grid
 * positions inside the element's section.
 */
#include "app/pages/PageDescriptions.h"

#include <array>

namespace Pages {
namespace {

using S = Section;
using K = Kind;

// verlbtext and vertext sit in columns 2 and 3 of the Top row, right of the logo at column 0; the
// stretch BuildPage puts on column 1 pushes them to the right edge. The status block starts empty,
// and the version value starts as ---.
constexpr ElementSpec kCommon[] = {
    {S::Top, 0, 2, "verlbtext", K::Markup, "<b><font color=\"#0000ff\">---</font></b>"},
    {S::Top, 0, 3, "vertext", K::Value, "---"},
    {S::Note, 0, 0, nullptr, K::Note,
     "Displayed values may not be current, press 'Poll Now' to Update."},
    {S::Buttons, 0, 0, "ButtonPoll", K::Button, "Poll Now"},
    {S::Buttons, 0, 1, "ButtonParameters", K::Button, "Parameters"},
    {S::Buttons, 0, 3, "CheckboxAutoPoll", K::Checkbox, "Auto Poll"},
    {S::Status, 0, 0, "statusMessage", K::Markup, ""},
    {S::Footer, 0, 0, nullptr, K::Tagline,
     "Vantrel Diagnostic Tool - flow instrument setup and service"},
};

// The flow rate row every page but the Eskar's starts its table with.
constexpr ElementSpec kFlowRateRow[] = {
    {S::Data, 0, 0, nullptr, K::Caption, "Flow Rate"},
    {S::Data, 0, 1, "FlowRate", K::Value, "---"},
    {S::Data, 0, 2, "FlowRateUnits", K::Value, "gpm"},
};

// Cedar's two alarm paragraphs sit in Note rows 1 and 2, below the shared note in row 0. Its alarm
// button takes column 2, the gap between Parameters at 1 and Auto Poll at 3.
constexpr ElementSpec kCedar[] = {
    {S::Note, 1, 0, "HighAlarmText", K::Alarm, ""},
    {S::Note, 2, 0, "LowAlarmText", K::Alarm, ""},
    {S::Buttons, 0, 2, "ButtonAlarms", K::Button, "Alarm Status"},
};

// Grove's DeviceCode line sits under the heading in the Heading section, and its two totals fill
// Data rows 1 and 2 after the flow-rate row at 0. Its total captions are markup cells with ids,
// unlike the fixed Caption cells, so they can be rewritten.
constexpr ElementSpec kGrove[] = {
    {S::Heading, 1, 0, "DeviceCode", K::Value, ""},
    {S::Data, 1, 0, "FlowTotalDescription", K::Markup, "<b>Flow Total A</b>"},
    {S::Data, 1, 1, "FlowTotalA", K::Value, "---"},
    {S::Data, 1, 2, "FlowTotalUnitsA", K::Value, "gallons"},
    {S::Data, 2, 0, "FlowTotalDescriptionB", K::Markup, "<b>Flow Total B</b>"},
    {S::Data, 2, 1, "FlowTotalB", K::Value, "---"},
    {S::Data, 2, 2, "FlowTotalUnitsB", K::Value, "gallons"},
    {S::Note, 1, 0, "DirectionIndicator", K::Indicator, ""},
    {S::Buttons, 0, 2, "ButtonClearTotals", K::Button, "Clear Totals"},
};

// The battery variant keeps a single total in Data row 1 and adds a fixed note in Note row 1.
constexpr ElementSpec kGroveBattery[] = {
    {S::Data, 1, 0, nullptr, K::Caption, "Flow Total"},
    {S::Data, 1, 1, "FlowTotal", K::Value, "---"},
    {S::Data, 1, 2, "FlowTotalUnits", K::Value, "gallons"},
    {S::Note, 1, 0, nullptr, K::Note,
     "Communications with the Battery Grove are slow, please be patient."},
    {S::Buttons, 0, 2, "ButtonClearTotals", K::Button, "Clear Totals"},
};

// The list's option order must match kDuneChoices in PageScripts, which picks the heading and
// block by position. DeviceExtras is a Container naming the whole Extras section, and the three
// address blocks are its rows 0 to 2. Their links carry their own ids, such as
// ButtonChangeN2Address, which PrepareForDisplay turns into click targets. Temps is a second
// framed table, with captions in row 0 and values in row 1.
constexpr ElementSpec kDune[] = {
    {S::Heading, 0, 1, nullptr, K::Caption, "Device Type:"},
    {S::Heading, 0, 2, "ProtocolSelect", K::Select,
     "VT|N2|LonWorks|BACnet\u00AE|ModBus\u00AE|DuneBN/MB"},
    {S::Data, 1, 0, nullptr, K::Caption, "Total Flow"},
    {S::Data, 1, 1, "TotalFlow", K::Value, "---"},
    {S::Data, 1, 2, "TotalFlowUnits", K::Value, "Gallons"},
    {S::Data, 2, 0, nullptr, K::Caption, "Energy Rate"},
    {S::Data, 2, 1, "EnergyRate", K::Value, "---"},
    {S::Data, 2, 2, "EnergyRateUnits", K::Value, "kBtu/min"},
    {S::Data, 3, 0, nullptr, K::Caption, "Total Energy"},
    {S::Data, 3, 1, "TotalEnergy", K::Value, "---"},
    {S::Data, 3, 2, "TotalEnergyUnits", K::Value, "MBtu"},
    {S::Temps, 0, 0, nullptr, K::Caption, "Temp 1"},
    {S::Temps, 0, 1, nullptr, K::Caption, "Mode"},
    {S::Temps, 0, 2, nullptr, K::Caption, "Temp 2"},
    {S::Temps, 1, 0, "Temperature1", K::Value, "---"},
    {S::Temps, 1, 1, "CalculationMethod", K::Value, "---"},
    {S::Temps, 1, 2, "Temperature2", K::Value, "---"},
    {S::Buttons, 0, 2, "ButtonClearTotals", K::Button, "Clear Totals"},
    {S::Extras, 0, 0, "DeviceExtras", K::Container, ""},
    {S::Extras, 0, 0, "N2Address", K::Markup,
     "Target N2 Addr is 248 (<a href=\"#\" id=\"ButtonChangeN2Address\">Change</a>)&nbsp;&nbsp; "
     "<a href=\"#\" id=\"ButtonN2AdvancedSettings\"> N2 Advanced Settings</a>"},
    {S::Extras, 1, 0, "BNAddress", K::Markup,
     "<a href=\"#\" id=\"ButtonConfigureMSTP\">Config MS/TP using ZADaro</a><br>"
     "<a href=\"#\" id=\"ButtonReadBackMSTP\">MS/TP ReadBack</a>"},
    {S::Extras, 2, 0, "MBAddress", K::Markup,
     "<a href=\"#\" id=\"ButtonConfigureModBus\">Config RS485 using ZADaro</a><br>"
     "<a href=\"#\" id=\"ButtonReadBackModBus\">ModBus ReadBack</a>"},
};

// Eskar has no flow-rate row: its table starts with ValueTitle, ValueScaler and ValueUnits in row
// 0, which RunEskar rewrites. The three options follow the order of kEskarChoices.
constexpr ElementSpec kEskar[] = {
    {S::Heading, 0, 1, nullptr, K::Caption, "Device Type:"},
    {S::Heading, 0, 2, "ProtocolSelect", K::Select, "Sensor|Pulse Receiver|Freq Receiver"},
    {S::Data, 0, 0, "ValueTitle", K::Markup, "<b>Volume Total</b>"},
    {S::Data, 0, 1, "ValueScaler", K::Value, "---"},
    {S::Data, 0, 2, "ValueUnits", K::Value, "Gallons"},
    {S::Buttons, 0, 2, "ButtonClearTotals", K::Button, "Clear Totals"},
};

// Fills the second part slot on pages that have only one table of their own.
constexpr std::span<const ElementSpec> kNone{};

// FindPage returns the first match, so each resource number appears once. Only Dune and Eskar have
// a heading id (modelname), the element their scripts rewrite, and only those two have no logo.
constexpr std::array<PageSpec, 8> kPages{{
    {128, "Model: Alder", nullptr, true, {kFlowRateRow, kNone}, Script::None},
    {154, "Model: Birch", nullptr, true, {kFlowRateRow, kNone}, Script::None},
    {155, "Model: Cedar", nullptr, true, {kFlowRateRow, kCedar}, Script::None},
    {4, "Model: Dune", "modelname", false, {kFlowRateRow, kDune}, Script::Dune},
    {176, "Model: EskarS", "modelname", false, {kEskar, kNone}, Script::Eskar},
    {162, "Model: Fern", nullptr, true, {kFlowRateRow, kNone}, Script::None},
    {166, "Model: Grove", nullptr, true, {kFlowRateRow, kGrove}, Script::None},
    {165, "Model: Grove Battery", nullptr, true, {kFlowRateRow, kGroveBattery}, Script::None},
}};

}  // namespace

// BuildPage prepends this only on pages whose logo flag is set, at row 0, column 0 of Top.
const ElementSpec kLogo{S::Top, 0, 0, nullptr, K::Logo, "logo.png"};

// Returns a pointer into kPages that stays valid for the life of the program; a number with no
// entry, such as 5, gives null.
const PageSpec* FindPage(int resource) {
    for (const auto& page : kPages)
        if (page.resource == resource) return &page;
    return nullptr;
}

std::span<const PageSpec> AllPages() {
    return kPages;
}

std::span<const ElementSpec> CommonElements() {
    return kCommon;
}

}  // namespace Pages
