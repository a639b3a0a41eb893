/*
 * Maps the position chosen in a page's ProtocolSelect list to fixed per-option tables and writes
 * the result into the page through CPageView. RunSelectionScript dispatches on the page's Script.
 * Dune rewrites the heading and shows at most one address block; Eskar rewrites the heading, the
 * value title and units, and the visibility of Clear Totals. The table order has to match the
 * options listed in the page descriptions.
 */
#include "app/pages/PageScripts.h"

#include <array>
#include <cstddef>

#include "app/pages/CPageView.h"

namespace Pages {
namespace {

struct DuneChoice {
    const char* heading;
    const char* shownBlock;  // null: none of the blocks
};

// VT, N2, LonWorks, BACnet, ModBus, DuneBN/MB.
constexpr std::array<DuneChoice, 6> kDuneChoices{{
    {"Model: Dune", nullptr},
    {"Model: DuneN2", "N2Address"},
    {"Model: DuneLW", nullptr},
    {"Model: DuneBN", "BNAddress"},
    {"Model: DuneMB", "MBAddress"},
    {"Model:DuneBN/MB", nullptr},
}};
// The three hideable Extras blocks; RunDune hides every one of them before showing the chosen one.
constexpr std::array<const char*, 3> kDuneBlocks{"N2Address", "BNAddress", "MBAddress"};

struct EskarChoice {
    const char* heading;
    const char* valueTitle;
    const char* valueUnits;
    bool clearTotals;  // only the sensor keeps totals
};

// Sensor, Pulse Receiver, Freq Receiver.
constexpr std::array<EskarChoice, 3> kEskarChoices{{
    {"Model: EskarS", "Volume Total", "Gallons", true},
    {"Model: EskarR", "Volume Total", "Gallons", false},
    {"Model: EskarU", "Output Frequency", "Hz", false},
}};

// Bounds-checked lookup: a negative or too-large position, such as -1, gives null, and the caller
// then stops.
template <typename Table>
const typename Table::value_type* ChoiceAt(const Table& table, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= table.size()) return nullptr;
    return &table[static_cast<std::size_t>(position)];
}

void RunDune(int position, CPageView& page) {
    // Hiding happens before the bounds check, so an out-of-range position still leaves every block
    // hidden while the heading keeps its old text. For example, position 1 shows N2Address and
    // sets the heading to Model: DuneN2.
    for (const char* block : kDuneBlocks) page.SetElementVisible(QString::fromUtf8(block), false);
    const DuneChoice* choice = ChoiceAt(kDuneChoices, position);
    if (!choice) return;
    page.SetElementText(QStringLiteral("modelname"), QString::fromUtf8(choice->heading));
    if (choice->shownBlock) page.SetElementVisible(QString::fromUtf8(choice->shownBlock), true);
}

void RunEskar(int position, CPageView& page) {
    const EskarChoice* choice = ChoiceAt(kEskarChoices, position);
    if (!choice) return;
    page.SetElementText(QStringLiteral("modelname"), QString::fromUtf8(choice->heading));
    page.SetElementMarkup(QStringLiteral("ValueTitle"),
                          QStringLiteral("<b>%1</b>").arg(QString::fromUtf8(choice->valueTitle)));
    // The shown value goes back to --- so that no reading stays next to the new title and units.
    page.SetElementText(QStringLiteral("ValueScaler"), QStringLiteral("---"));
    page.SetElementText(QStringLiteral("ValueUnits"), QString::fromUtf8(choice->valueUnits));
    page.SetElementVisible(QStringLiteral("ButtonClearTotals"), choice->clearTotals);
}

}  // namespace

void RunSelectionScript(Script script, int position, CPageView& page) {
    switch (script) {
        case Script::Dune:
            RunDune(position, page);
            break;
        case Script::Eskar:
            RunEskar(position, page);
            break;
        case Script::None:
            break;
    }
}

}  // namespace Pages
