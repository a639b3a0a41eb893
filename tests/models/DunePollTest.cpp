// The Dune family's poll by variant against the simulators: which reads run,
// what the page shows (temperatures, "NC", the energy rate's scaling, the
// version and the N2 line) and the two failure texts.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "devices/CDuneDevice.h"
#include "models/DuneBindings.h"
#include "sim/models/DuneN2Simulator.h"
#include "sim/models/DuneSimulator.h"
#include "sim/testing/SimulatedPort.h"

namespace {

using vantrel::sim::DuneN2Simulator;
using vantrel::sim::DuneSimulator;
using vantrel::sim::DuneVariant;
using vantrel::testing::SimulatedPort;

// Looks the variant up by name in the Dune binding; the tests pass only the variant names the
// binding lists.
const ModelVariant& Variant(std::string_view name) {
    return *VariantByName(BindingOf(Model::Dune), name);
}

// Maps each written id to its value. A later write with the same id replaces an earlier one, and
// reading an id never written through operator[] yields an empty string.
std::map<std::string, std::string> Shown(const PollOutcome& outcome) {
    std::map<std::string, std::string> shown;
    for (const PageWrite& w : outcome.writes) shown[w.id] = w.value;
    return shown;
}

struct DunePoll {
    std::shared_ptr<DuneSimulator> sim;
    SimulatedPort port;
    std::uint8_t n2Address = 248;
    explicit DunePoll(std::shared_ptr<DuneSimulator> simulator)
        : sim(simulator), port(Model::Dune, simulator) {}
    PollOutcome Run(std::string_view variant) {
        DriverContext context = port.Context();
        context.n2Address = &n2Address;
        return PollDune(context, Variant(variant));
    }
    // Counts every occurrence of the command in everything sent. The search resumes one character
    // past each hit, so overlapping matches are counted as well.
    std::size_t Sent(std::string_view command) const {
        std::size_t count = 0;
        for (auto at = port.sent.find(command); at != std::string::npos;
             at = port.sent.find(command, at + 1))
            ++count;
        return count;
    }
};

TEST(DunePoll, DiagnosticsByVariantAndVersion) {
    struct Case {
        std::string variant;
        DuneVariant simulated;
        std::string version;
        bool diagnostics;
    };
    const Case cases[] = {
        {"plain", DuneVariant::Plain, "1.90", false},  {"plain", DuneVariant::Plain, "2.10", true},
        {"plain", DuneVariant::Plain, "2.000", false}, {"lw", DuneVariant::LonWorks, "2.10", false},
        {"bn", DuneVariant::Bacnet, "1.00", true},     {"mb", DuneVariant::Modbus, "3.02", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant + " " + c.version);
        DunePoll poll(std::make_shared<DuneSimulator>(c.simulated));
        poll.sim->version = c.version;
        const PollOutcome outcome = poll.Run(c.variant);
        ASSERT_EQ(outcome.result, 0) << outcome.failureText;
        EXPECT_EQ(poll.Sent("diag\r"), c.diagnostics ? 1u : 0u);
        EXPECT_EQ(Shown(outcome)["vertext"], c.version);
    }
}

// Dropping one key from the diagnostics reply makes that read incomplete. The whole poll then
// writes nothing, shows the comm error and unchecks Auto Poll.
TEST(DunePoll, AFailedDiagnosticsReadEndsThePoll) {
    DunePoll poll(std::make_shared<DuneSimulator>(DuneVariant::Plain));
    poll.sim->version = "2.10";
    poll.sim->faults.dropKey = "T2resistance=";
    const PollOutcome outcome = poll.Run("plain");
    EXPECT_EQ(outcome.result, kReadIncomplete);
    EXPECT_TRUE(outcome.writes.empty());
    EXPECT_EQ(outcome.failureText, "Communication Error. Check Cables & Try Again");
    EXPECT_TRUE(outcome.uncheckAutoPoll);
}

// Each failure differs in its text and its status pane. The wrong device leaves the pane empty
// after sending "list" twice, while a silent meter puts Comm Error in the pane and unchecks Auto
// Poll.
TEST(DunePoll, FailureTextsOfTheRead) {
    // The plain meter asked as a BACnet one: the wrong device.
    DunePoll wrong(std::make_shared<DuneSimulator>(DuneVariant::Plain));
    PollOutcome outcome = wrong.Run("bn");
    EXPECT_EQ(outcome.result, kReadWrongIdentity);
    EXPECT_EQ(outcome.failureText,
              "Communication Error. Invalid Device Connected, Check Device Type");
    EXPECT_EQ(outcome.pane0, "");
    EXPECT_EQ(wrong.Sent("list\r"), 2u);

    DunePoll silent(std::make_shared<DuneSimulator>(DuneVariant::Plain));
    silent.sim->faults.silent = true;
    outcome = silent.Run("plain");
    EXPECT_EQ(outcome.failureText, "Communication Error. Check Cables & Try Again");
    EXPECT_EQ(outcome.failureCaption, "Comm Error");
    EXPECT_EQ(outcome.pane0, "Comm Error");
    EXPECT_TRUE(outcome.uncheckAutoPoll);
}

// A meter whose inlet sensor reports a chosen diagnostic count.
class CountingDune : public DuneSimulator {
public:
    // When this is empty, the replies pass through unchanged.
    std::optional<long long> t1Counts;

protected:
    // Only on "diag", and only when the reply holds "\r\nT1+=", is the value after that key
    // replaced, up to the next "\r\n", with the chosen count. Every other reply is returned
    // exactly as the base simulator built it.
    std::string handleCommand(const std::string& command, vantrel::Duration now) override {
        std::string reply = DuneSimulator::handleCommand(command, now);
        const std::string key = "\r\nT1+=";
        const std::size_t at = reply.find(key);
        if (command != "diag" || !t1Counts || at == std::string::npos) return reply;
        const std::size_t start = at + key.size();
        reply.replace(start, reply.find("\r\n", start) - start, std::to_string(*t1Counts));
        return reply;
    }
};

// Worked conversions: 14 °F shows as (14 - 32) × 5/9 = -10.00 °C, and -4 °F is exactly -20 °C, the
// cold limit, so -4.02 °F (-20.01 °C) shows NC. With version 1.90 no diagnostics are read, so an
// open inlet sensor still shows a temperature. Counts: range 0 passes at 1030000 and fails above
// it, and -1, read unsigned, is far above it; ranges 1 and 3 pass at 1000 and fail at 999.
TEST(DunePoll, TemperatureTexts) {
    struct Case {
        char units;
        double inletF;
        bool inletOpen;
        int tempRange;
        std::string version;
        std::string shown;
        std::optional<long long> t1Counts{};
    };
    const Case cases[] = {
        {'F', 140.0, false, 0, "2.10", "140.00 &#176; F"},
        {'F', -3.0, false, 0, "1.90", "-3.00 &#176; F"},
        {'F', -4.5, false, 0, "1.90", "NC"},
        {'C', -13.0, false, 0, "1.90", "NC"},  // -25 °C
        {'C', 14.0, false, 0, "1.90", "-10.00 &#176; C"},
        // After a diagnostics read the sensor counts decide too.
        {'F', 140.0, true, 1, "2.10", "NC"},
        {'F', 140.0, true, 0, "2.10", "NC"},
        {'F', 140.0, false, 3, "2.10", "140.00 &#176; F"},
        {'F', 140.0, true, 1, "1.90", "140.00 &#176; F"},
        {'F', 140.0, true, 3, "2.10", "NC"},
        // Any other sensor type has no count test.
        {'F', 140.0, true, 2, "2.10", "140.00 &#176; F"},
        // The cold limits themselves still show a temperature.
        {'F', -4.0, false, 0, "1.90", "-4.00 &#176; F"},
        {'F', -4.01, false, 0, "1.90", "NC"},
        {'C', -4.0, false, 0, "1.90", "-20.00 &#176; C"},
        {'C', -4.02, false, 0, "1.90", "NC"},  // -20.01 °C
        // The count limits: the thermistor's highest, the RTDs' lowest.
        {'F', 140.0, false, 0, "2.10", "140.00 &#176; F", 1030000},
        {'F', 140.0, false, 0, "2.10", "NC", 1030001},
        {'F', 140.0, false, 0, "2.10", "NC", -1},  // read unsigned
        {'F', 140.0, false, 1, "2.10", "140.00 &#176; F", 1000},
        {'F', 140.0, false, 1, "2.10", "NC", 999},
        {'F', 140.0, false, 3, "2.10", "140.00 &#176; F", 1000},
        {'F', 140.0, false, 3, "2.10", "NC", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + " range " + std::to_string(c.tempRange) + " " +
                     std::to_string(c.inletF) + " counts " +
                     std::to_string(c.t1Counts.value_or(0)));
        // Each case builds a fresh simulator, so no setting carries over from one case to the
        // next.
        auto meter = std::make_shared<CountingDune>();
        meter->t1Counts = c.t1Counts;
        DunePoll poll(meter);
        poll.sim->version = c.version;
        poll.sim->meter.tempUnits = c.units;
        poll.sim->meter.inletF = c.inletF;
        poll.sim->meter.inletSensorOpen = c.inletOpen;
        poll.sim->meter.tempRange = c.tempRange;
        auto shown = Shown(poll.Run("plain"));
        EXPECT_EQ(shown["Temperature1"], c.shown);
    }
}

TEST(DunePoll, EnergyRateScaledForThePlainAndNetworkMeters) {
    // The plain and network meters report thousand Btu per hour, the
    // LonWorks meter its own unit: the page shows the same rate for all.
    for (const auto& [variant, simulated] :
         {std::pair{"plain", DuneVariant::Plain}, std::pair{"mb", DuneVariant::Modbus},
          std::pair{"lw", DuneVariant::LonWorks}}) {
        SCOPED_TRACE(variant);
        DunePoll poll(std::make_shared<DuneSimulator>(simulated));
        poll.sim->meter.energyRateFactor = 0.293071;  // KW
        // A zero swing holds the flow at its mean, which makes the energy rate exact enough to
        // compare as text.
        poll.sim->meter.flowSwing = 0;
        const auto shown = Shown(poll.Run(variant));
        // 500 x 42 gpm x 18 °F = 378 KBtu/hr = 110.78 KW.
        EXPECT_EQ(shown.at("EnergyRate"), "110.78");
        EXPECT_EQ(shown.at("EnergyRateUnits"), "KW");
    }
}

// The N2 poll writes neither version field, so the page keeps what it already shows. It writes the
// target address line with its two links, along with the calculation method and the total units.
TEST(DunePoll, N2KeepsTheVersionAndShowsItsAddress) {
    auto sim = std::make_shared<DuneN2Simulator>();
    sim->address = 5;
    DunePoll poll(sim);
    poll.n2Address = 5;
    const PollOutcome outcome = poll.Run("n2");
    ASSERT_EQ(outcome.result, 0);
    auto shown = Shown(outcome);
    EXPECT_EQ(shown.count("vertext"), 0u);
    EXPECT_EQ(shown.count("verlbtext"), 0u);
    EXPECT_EQ(shown["N2Address"],
              "Target N2 Addr is 5 (<a href=\"#\" id=\"ButtonChangeN2Address\">Change</a>)"
              "&nbsp;&nbsp; <a href=\"#\" id=\"ButtonN2AdvancedSettings\"> N2 Advanced "
              "Settings</a>");
    EXPECT_EQ(shown["CalculationMethod"], "T2<T1");
    EXPECT_EQ(shown["TotalFlowUnits"], "Gallons");

    // The simulator answers only at address 5; the same poll object now asks at 248 and gets no
    // reply.
    poll.n2Address = 248;  // nothing answers there
    EXPECT_EQ(poll.Run("n2").result, kReadNoReply);
}

// The plain meter clears its totals with "totres". The N2 meter sends nothing while the online
// flag is 0, and once the flag is 1 it sends its clear frame with the checksum appended.
TEST(DuneClear, ByVariant) {
    DunePoll plain(std::make_shared<DuneSimulator>(DuneVariant::Plain));
    EXPECT_EQ(ClearDuneTotals(plain.port.Context(), Variant("plain")), 0);
    EXPECT_EQ(plain.port.sent, "totres\r");

    DunePoll n2(std::make_shared<DuneN2Simulator>());
    int online = 0;
    DriverContext context = n2.port.Context();
    context.onlineFlag = &online;
    ClearDuneTotals(context, Variant("n2"));
    EXPECT_EQ(n2.port.sent, "");
    online = 1;
    ClearDuneTotals(context, Variant("n2"));
    EXPECT_EQ(n2.port.sent, AppendN2Checksum(">F872040001"));
}

}  // namespace
