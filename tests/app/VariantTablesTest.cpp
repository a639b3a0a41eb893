// The variant rows against every table that keys on them: the window rows
// beside them, the pages' device-type lists, the simulators per port and
// the user guides. A variant added to one table and forgotten in another
// is named here, with the table it is missing from.
#include <gtest/gtest.h>

#include <QLatin1String>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/ModelWindowTable.h"
#include "app/UserGuides.h"
#include "app/pages/PageDescriptions.h"
#include "models/ModelBinding.h"
#include "sim/InstrumentFactory.h"
#include "sim/ScriptedInstrument.h"

namespace {

using vantrel::sim::PortRole;

// The first letters of the page's ProtocolSelect options; empty for a page
// without the list.
std::string PageLetters(Model model) {
    const Pages::PageSpec* page = Pages::FindPage(InfoOf(model).page);
    if (!page) return {};
    for (const auto& part : page->parts)
        for (const Pages::ElementSpec& element : part) {
            if (!element.id || std::string_view(element.id) != "ProtocolSelect") continue;
            std::string letters;
            bool start = true;
            for (const char* c = element.content; *c; ++c) {
                if (start) letters += *c;
                start = *c == '|';
            }
            return letters;
        }
    return {};
}

std::string Name(const ModelBinding& binding, const ModelVariant& variant) {
    return std::string(InfoOf(binding.model).cliName) +
           (variant.cliName.empty() ? "" : "/" + std::string(variant.cliName));
}

// Every disagreement between the variant rows and the other tables, one
// line each; empty when they agree.
std::vector<std::string> VariantTableFaults() {
    std::vector<std::string> faults;
    auto fault = [&faults](const std::string& text) { faults.push_back(text); };

    std::set<std::string> guidesOpened;
    std::set<std::tuple<Model, std::string_view, PortRole>> simulated;
    for (const ModelBinding& binding : ModelBindings()) {
        const ModelWindowEntry& window = WindowEntryOf(binding.model);
        const std::string model(InfoOf(binding.model).cliName);
        if (window.variants.size() != binding.variants.size())
            fault(model + ": " + std::to_string(binding.variants.size()) + " variant rows, " +
                  std::to_string(window.variants.size()) + " window rows");

        // The page's list offers the variants in the order of their rows.
        const std::string page = PageLetters(binding.model);
        std::string letters;
        for (const ModelVariant& variant : binding.variants) letters += variant.letter;
        if (!page.empty() && page != letters)
            fault(model + ": the page lists " + page + ", the rows " + letters);

        bool networked = false;
        for (std::size_t i = 0; i < binding.variants.size(); ++i) {
            const ModelVariant& variant = binding.variants[i];
            const std::string name = Name(binding, variant);
            if (i < window.variants.size()) {
                if (window.variants[i].letter != variant.letter)
                    fault(name + ": its window row is out of order");
                if (!window.variants[i].runParameters) fault(name + ": no parameter dialog");
            }
            if (!MakeSimulator(binding, variant)) fault(name + ": no simulator");
            // A Modbus network port is simulated in both framings; no other
            // variant has one.
            const bool modbus = variant.can.networkPort == NetworkPort::Modbus;
            for (const PortRole role : {PortRole::Network, PortRole::NetworkAscii})
                if ((MakeSimulator(binding, variant, role) != nullptr) != modbus)
                    fault(name + (modbus ? ": no simulator of its network port"
                                         : ": a network port simulator but no Modbus port"));
            if (variant.can.portSetup && variant.can.networkPort == NetworkPort::None)
                fault(name + ": port set-up without a network port");
            networked =
                networked || variant.can.n2Address || variant.can.networkPort != NetworkPort::None;
            guidesOpened.insert(GuideOf(binding, variant));
        }
        if (networked != binding.can.networkTools)
            fault(model + ": the page's network tools disagree with the variant rows");
    }

    // Nothing in the simulators' table is left over.
    for (const auto& entry : vantrel::sim::Simulators()) {
        const ModelBinding& binding = BindingOf(entry.model);
        const std::string key =
            std::string(InfoOf(entry.model).cliName) + " '" + std::string(entry.variant) + "'";
        if (!simulated.emplace(entry.model, entry.variant, entry.role).second)
            fault(key + ": simulated twice");
        const bool known =
            entry.variant.empty()
                ? entry.role == PortRole::Service
                : entry.variant.size() == 1 &&
                      VariantByLetter(binding, entry.variant[0]).letter == entry.variant[0];
        if (!known) fault(key + ": a simulator of no variant row");
    }

    // Every guide built is opened by some variant, and every one opened is built.
    std::set<std::string> built;
    for (const UserGuide& guide : AllUserGuides())
        if (!built.insert(guide.file).second) fault(std::string(guide.file) + ": listed twice");
    for (const std::string& file : guidesOpened)
        if (!built.count(file)) fault(file + ": opened but not built");
    for (const std::string& file : built)
        if (!guidesOpened.count(file)) fault(file + ": built but opened by no variant");
    return faults;
}

TEST(VariantTables, EveryVariantRowHasItsPartsInEveryTable) {
    for (const std::string& fault : VariantTableFaults()) ADD_FAILURE() << fault;
}

// The check names a missing row: here the network port simulators of the
// Dune BN/MB and the whole Eskar pulse receiver.
TEST(VariantTables, AMissingSimulatorRowIsNamed) {
    const auto answer = [] {
        return std::shared_ptr<vantrel::sim::Instrument>(
            std::make_shared<vantrel::sim::ScriptedInstrument>());
    };
    std::vector<vantrel::sim::SimulatorEntry> table;
    for (const auto& entry : vantrel::sim::Simulators()) {
        const bool duneNetPort =
            entry.model == Model::Dune && entry.variant == "D" && entry.role == PortRole::Network;
        const bool eskarPulse = entry.model == Model::Eskar && entry.variant == "P";
        if (!duneNetPort && !eskarPulse) table.push_back(entry);
    }
    // And one row that no variant has.
    table.push_back({Model::Alder, "Z", +answer});
    vantrel::sim::ScopedSimulatorTable scoped(table);
    const std::vector<std::string> faults = VariantTableFaults();
    const std::vector<std::string> expected = {
        "dune/net: no simulator of its network port",
        "eskar/pulse: no simulator",
        "alder 'Z': a simulator of no variant row",
    };
    EXPECT_EQ(faults, expected);
}

// What the rows say each variant can do, as the command line and the window
// act on it.
TEST(VariantTables, TheDuneRowsSayWhatEachMeterCanDo) {
    const ModelBinding& dune = BindingOf(Model::Dune);
    struct Case {
        const char* name;
        bool n2;
        NetworkPort port;
        bool portSetup;
        bool zeroing;
        const char* guide;
    } cases[] = {
        {"plain", false, NetworkPort::None, false, false, "Dune-Guide.pdf"},
        {"n2", true, NetworkPort::None, false, false, "DuneN2-Guide.pdf"},
        {"lw", false, NetworkPort::None, false, false, "DuneLW-Guide.pdf"},
        {"bn", false, NetworkPort::Mstp, true, false, "DuneBN-Guide.pdf"},
        {"mb", false, NetworkPort::Modbus, true, false, "DuneMB-Guide.pdf"},
        {"net", false, NetworkPort::Modbus, false, true, "DuneBN-Guide.pdf"},
    };
    for (const Case& c : cases) {
        const ModelVariant* variant = VariantByName(dune, c.name);
        ASSERT_NE(variant, nullptr) << c.name;
        EXPECT_EQ(variant->can.n2Address, c.n2) << c.name;
        EXPECT_EQ(variant->can.networkPort, c.port) << c.name;
        EXPECT_EQ(variant->can.portSetup, c.portSetup) << c.name;
        EXPECT_EQ(variant->can.temperatureZeroing, c.zeroing) << c.name;
        EXPECT_STREQ(GuideOf(dune, *variant), c.guide) << c.name;
        EXPECT_TRUE(HasTotals(dune, *variant)) << c.name;
    }
    // The first variant with each port is what the readbacks default to.
    const auto mstp = [](const VariantCapabilities& can) {
        return can.networkPort == NetworkPort::Mstp;
    };
    const auto modbus = [](const VariantCapabilities& can) {
        return can.networkPort == NetworkPort::Modbus;
    };
    EXPECT_EQ(FirstVariantWith(dune, +mstp)->cliName, "bn");
    EXPECT_EQ(FirstVariantWith(dune, +modbus)->cliName, "mb");
    EXPECT_EQ(FirstVariantWith(BindingOf(Model::Alder), +modbus), nullptr);
    // The Eskar's receivers keep no totals; its sensor does.
    const ModelBinding& eskar = BindingOf(Model::Eskar);
    EXPECT_TRUE(HasTotals(eskar, *VariantByName(eskar, "sensor")));
    EXPECT_FALSE(HasTotals(eskar, *VariantByName(eskar, "pulse")));
    EXPECT_FALSE(HasTotals(eskar, *VariantByName(eskar, "freq")));
}

}  // namespace
