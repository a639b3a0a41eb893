// Simulators by (model, variant) from the one table, and the shared rig that
// joins a port to one at its model's line speed.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "devices/CBirchDevice.h"
#include "devices/ReplyHelpers.h"
#include "fuzz/FuzzReplyRig.h"
#include "models/ModelBinding.h"
#include "sim/InstrumentFactory.h"
#include "sim/MsTpFramer.h"
#include "sim/models/AlderSimulator.h"
#include "sim/models/BirchSimulator.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/models/DuneNetSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using namespace std::string_literals;
using vantrel::sim::Instrument;
using vantrel::sim::MakeInstrument;

// These are the kinds of object MakeInstrument can return, so a case can name the class it expects
// instead of comparing pointers.
enum class Made { Nothing, Alder, Birch, Dune, DuneN2, DuneNet, Scripted };

// The casts try DuneN2 and DuneNet before Dune, so neither is reported as plain Dune if it derives
// from DuneSimulator. A null pointer counts as Nothing, and any instrument that matches none of
// the casts counts as Scripted.
Made Kind(const std::shared_ptr<Instrument>& instrument) {
    if (!instrument) return Made::Nothing;
    if (dynamic_cast<vantrel::sim::AlderSimulator*>(instrument.get())) return Made::Alder;
    if (dynamic_cast<vantrel::sim::BirchSimulator*>(instrument.get())) return Made::Birch;
    if (dynamic_cast<vantrel::sim::DuneN2Simulator*>(instrument.get())) return Made::DuneN2;
    if (dynamic_cast<vantrel::sim::DuneNetSimulator*>(instrument.get())) return Made::DuneNet;
    if (dynamic_cast<vantrel::sim::DuneSimulator*>(instrument.get())) return Made::Dune;
    return Made::Scripted;
}

// Each (model, variant) pair is looked up both by Model value and by the model's command-line
// name, and both lookups must give the same kind. A variant the table lacks gives null, including
// "" for the Dune, and so does an unknown name such as "oak".
TEST(SimulatorTableTest, MakesOneSimulatorPerModelAndVariant) {
    struct Case {
        Model model;
        const char* variant;
        Made made;
    } cases[] = {
        {Model::Alder, "", Made::Alder},    {Model::Birch, "", Made::Birch},
        {Model::Birch, "N", Made::Nothing}, {Model::Alder, "alder", Made::Nothing},
        {Model::Dune, "", Made::Nothing},   {Model::Dune, "N", Made::DuneN2},
        {Model::Dune, "V", Made::Dune},     {Model::Dune, "B", Made::Dune},
        {Model::Dune, "D", Made::DuneNet},  {Model::Eskar, "S", Made::Scripted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Kind(MakeInstrument(c.model, c.variant)), c.made)
            << InfoOf(c.model).cliName << "/" << c.variant;
        EXPECT_EQ(Kind(MakeInstrument(InfoOf(c.model).cliName, c.variant)), c.made);
    }
    EXPECT_EQ(MakeInstrument("oak"), nullptr);
    // Each simulator listens at its model's speed, as the table gives it.
    for (const auto& entry : vantrel::sim::Simulators())
        EXPECT_EQ(entry.make()->faults.expectedBaud, InfoOf(entry.model).baud);
}

// The simulators' table against the model bindings: every variant a binding
// has gets its simulator, and every row is the simulator of one port of a
// binding's variant: by its letter, "" for the model's simulator when none
// is named; a network port only for a variant whose row has a Modbus port.
TEST(SimulatorTableTest, CoversEveryBoundVariantWithNothingLeftOver) {
    using vantrel::sim::PortRole;
    // Every variant of every binding must get a simulator; the loop below then checks the table
    // the other way round.
    for (const ModelBinding& binding : ModelBindings())
        for (const ModelVariant& variant : binding.variants)
            EXPECT_NE(MakeSimulator(binding, variant), nullptr)
                << InfoOf(binding.model).cliName << " " << variant.cliName;

    // This set holds the (model, variant, role) keys already met; emplace returns false for a row
    // listed twice.
    std::set<std::tuple<Model, std::string_view, PortRole>> seen;
    for (const auto& entry : vantrel::sim::Simulators()) {
        SCOPED_TRACE(std::string(InfoOf(entry.model).cliName) + " \"" + std::string(entry.variant) +
                     "\" role " + std::to_string(static_cast<int>(entry.role)));
        EXPECT_TRUE(seen.emplace(entry.model, entry.variant, entry.role).second) << "listed twice";
        const ModelBinding& binding = BindingOf(entry.model);
        const std::string_view letter = entry.variant;
        // A row with no letter is the model's own simulator, and it may only serve the service
        // port.
        if (letter.empty()) {
            EXPECT_EQ(entry.role, PortRole::Service);
            continue;
        }
        ASSERT_EQ(letter.size(), 1u);
        // The variant found is compared back to the letter, so a lookup that falls back to some
        // other variant is caught.
        const ModelVariant& variant = VariantByLetter(binding, letter[0]);
        EXPECT_EQ(variant.letter, letter[0]) << "a letter no variant of the binding has";
        // A row for any role other than Service needs a binding with network tools and a variant
        // whose network port is Modbus.
        if (entry.role != PortRole::Service) {
            EXPECT_TRUE(binding.can.networkTools);
            EXPECT_EQ(variant.can.networkPort, NetworkPort::Modbus);
        }
    }
}

// This line instrument answers every command with "x"; Kind only has to tell it apart from the
// real simulators.
class Scripted final : public vantrel::sim::LineInstrument {
protected:
    std::string handleCommand(const std::string&, vantrel::Duration) override { return "x"; }
};

// While table lives, its single Fern row is the only entry MakeInstrument finds: Fern "Y" and the
// Alder give null, and the model list is just "fern". Once the block ends, Fern has no simulated
// variants again and the Alder's simulator is back.
TEST(SimulatorTableTest, ATestTableStandsInWhileItLives) {
    constexpr vantrel::sim::SimulatorEntry kFernVariants[] = {
        {Model::Fern, "X",
         [] { return std::shared_ptr<Instrument>(std::make_shared<Scripted>()); }},
    };
    EXPECT_FALSE(vantrel::sim::HasSimulatedVariants(Model::Fern));
    {
        vantrel::sim::ScopedSimulatorTable table(kFernVariants);
        EXPECT_TRUE(vantrel::sim::HasSimulatedVariants(Model::Fern));
        EXPECT_EQ(Kind(MakeInstrument(Model::Fern, "X")), Made::Scripted);
        EXPECT_EQ(MakeInstrument(Model::Fern, "Y"), nullptr);
        EXPECT_EQ(MakeInstrument(Model::Alder), nullptr);
        EXPECT_EQ(vantrel::sim::InstrumentModels(), std::vector<std::string>{"fern"});
    }
    EXPECT_FALSE(vantrel::sim::HasSimulatedVariants(Model::Fern));
    EXPECT_EQ(Kind(MakeInstrument(Model::Alder)), Made::Alder);
}

// Each entry of kModels must open with result 0 and run at that model's baud.
TEST(SimulatedPortTest, OpensAtEveryModelsLineSpeed) {
    for (const auto& info : kModels) {
        vantrel::testing::SimulatedPort rig(info.model);
        EXPECT_EQ(rig.openResult, 0) << info.cliName;
        ASSERT_NE(rig.line(), nullptr);
        EXPECT_EQ(rig.line()->baud(), info.baud) << info.cliName;
    }
    // The Birch's own simulator answers a full read; the tap saw the command.
    vantrel::testing::SimulatedPort birch(Model::Birch);
    // A full read from the Birch must succeed against its simulator, with "v\r" as the only bytes
    // sent.
    BirchRecord record;
    EXPECT_EQ(CBirchDevice(birch.Context()).ReadAll(record), kReadOk);
    EXPECT_EQ(birch.sent, "v\r");
}

// wrap gives the framed reply the rig is expected to send back, built by the same MsTpFrame call
// the rig was given.
TEST(FuzzRigTest, AFramedRequestGetsTheInputAsOneFramedReply) {
    const auto wrap = [](std::string_view payload) {
        return vantrel::sim::MsTpFrame(6, 0, 1, payload);
    };
    const std::string request = vantrel::sim::MsTpFrame(5, 1, 0, "\x01\x04\x02\x0D\x0A"s);
    fuzzrig::FramedReplyRig rig(Model::Dune, std::make_unique<vantrel::sim::MsTpFramer>(),
                                "\r\n\x0D", wrap);
    // Half a request gets nothing; the whole one gets the framed input.
    std::string reply;
    // The first six bytes of the request are not a whole frame yet, so the read finds nothing.
    // Writing the whole request afterwards draws exactly one framed copy of the input.
    ASSERT_EQ(rig.port.Write(request.substr(0, 6)), 0);
    ASSERT_EQ(rig.port.Read(reply, 256, 0), 0);
    EXPECT_EQ(reply, "");
    ASSERT_EQ(rig.port.Write(request), 0);
    ASSERT_EQ(rig.port.Read(reply, 256, 0), 0);
    EXPECT_EQ(reply, wrap("\r\n\x0D"));
}

}  // namespace
